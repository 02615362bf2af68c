/*
 * Builds a fresh context menu for a preview: zoom and 100 % actions tied to the click point, the
 * window's own Fit and mode actions, layer picking, and copying the picture of the side under the
 * click. The picture actions are disabled when that side has no image.
 */
#include "ui/preview_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "ui/main_frame.h"
#include "ui/render.h"
#include "ui/tandrel_view.h"
#include "views/command_states.h"

namespace tandrel {

QMenu* MakePreviewMenu(CMainFrame& frame, int previewId, QPoint at, int x, int y, QWidget* parent) {
  CTandrelView& view = frame.View();
  // The side is fixed when the menu is built; the lambdas capture it, previewId, at, x and y by
  // value.
  const int side = view.SideShownAt(previewId, at);
  const bool picture = !view.Preview(side).Image().isNull();
  auto* menu = new QMenu(parent);
  QAction* zoomIn = menu->addAction("Zoom &in", &view, [&view, previewId, at] { view.ZoomPreviewStep(previewId, at, true); });
  QAction* zoomOut =
      menu->addAction("Zoom &out", &view, [&view, previewId, at] { view.ZoomPreviewStep(previewId, at, false); });
  QAction* actual =
      menu->addAction("&Actual pixels (100 %)", &view, [&view, previewId, x, y] { view.ShowActualPixels(previewId, x, y); });
  for (QAction* action : {zoomIn, zoomOut, actual}) action->setEnabled(picture);
  // The window's own commands, with their keys and checks.
  if (QAction* fit = frame.Action(kCmdToolFit)) menu->addAction(fit);
  QMenu* modes = menu->addMenu("&Pixel view");
  for (const int id : {kCmdModeSideBySide, kCmdModeDifference, kCmdModeSwipe, kCmdModeOnionSkin, kCmdModeBlink})
    if (QAction* mode = frame.Action(id)) modes->addAction(mode);
  menu->addSeparator();
  QAction* pick = menu->addAction("&Select the layer here\tCtrl+Click", &view,
                                  [&view, side, x, y] { view.PickLayerAt(side, x, y); });
  pick->setEnabled(picture);
  QAction* copy = menu->addAction(side == 0 ? "&Copy left picture" : "&Copy right picture", &view, [&view, side] {
    const QImage image = view.SidePicture(side);
    if (!image.isNull()) QApplication::clipboard()->setImage(image);
  });
  copy->setEnabled(picture);
  return menu;
}

}  // namespace tandrel
