#pragma once
// The previews' context menu: zoom in and out about the point clicked, 100 %,
// Fit, the pixel views, selecting the layer there and copying the picture.
#include <QPoint>

class QMenu;
class QWidget;

namespace tandrel {

class CMainFrame;

// The menu for a right click at `at` (the preview's own coordinates) over
// canvas point (x, y) of the preview `previewId`; the caller shows it and
// owns it.
QMenu* MakePreviewMenu(CMainFrame& frame, int previewId, QPoint at, int x, int y, QWidget* parent);

}  // namespace tandrel
