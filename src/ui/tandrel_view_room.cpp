// The view's one-move commands (actual pixels, the previews' room, Space
// to pan) and the previews' focus shown on their strips.
#include <QEvent>
#include <utility>

#include "ui/data_update_dlg.h"
#include "ui/render.h"
#include "ui/splitter.h"
#include "ui/tandrel_view.h"
#include "views/preview_model.h"

namespace tandrel {

// Zooms to 100% about the image point at the view's centre, so that point stays in place. It uses
// the first loaded side that has an image, and the other preview follows.
void CTandrelView::ShowActualPixels() {
  const int side = SideLoaded(0) && previews_[0]->Model().HasImage()   ? 0
                   : SideLoaded(1) && previews_[1]->Model().HasImage() ? 1
                                                                       : -1;
  if (side < 0) return;
  // Fit would undo the zoom at once.
  if (previews_[side]->Model().Tool() == kPreviewToolFit) SetPreviewTool(kPreviewToolDrag);
  const CPreviewModel& model = previews_[side]->Model();
  const PreviewPoint centre = model.ImageAt(model.ViewWidth() / 2, model.ViewHeight() / 2);
  previews_[side]->ZoomTo(1.0f, centre);
  SyncPreviewFrom(previews_[side]->ControlId());
  emit previewsChanged();
}

void CTandrelView::TogglePreviewRoom() { splitter_->ToggleRoom(); }

bool CTandrelView::eventFilter(QObject* watched, QEvent* event) {
  // Only focus changes of the two previews light their strips; the event is always passed on to
  // QWidget.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
    for (int side = 0; side < 2; ++side)
      if (watched == previews_[side] && strips_[side] != nullptr)
        strips_[side]->SetPreviewFocused(event->type() == QEvent::FocusIn);
  return QWidget::eventFilter(watched, event);
}

void CTandrelView::BeginSpacePan() {
  const int tool = previews_[0]->Model().Tool();
  // spacePanTool_ is 0 while no pan runs, so a repeated Space press keeps the first tool. If the
  // drag tool is already in use, there is nothing to restore.
  if (spacePanTool_ != 0 || tool == kPreviewToolDrag) return;
  spacePanTool_ = tool;
  SetPreviewTool(kPreviewToolDrag);
}

void CTandrelView::EndSpacePan() {
  // exchange resets the pan to 0 before the saved tool comes back.
  const int tool = std::exchange(spacePanTool_, 0);
  if (tool != 0) SetPreviewTool(tool);
}

}  // namespace tandrel
