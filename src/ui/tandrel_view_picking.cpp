// What a click in a preview asks for beyond its tool: Ctrl+click selects the
// layer under the pointer in the lists; the context menu's zoom and copy.
#include <QImage>

#include "compare/layer_item.h"
#include "imaging/layer_under_point.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"
#include "ui/layers_list_box.h"
#include "ui/render.h"
#include "ui/tandrel_doc.h"
#include "ui/tandrel_view.h"
#include "views/layers_list_pair.h"

namespace tandrel {

int CTandrelView::SideShownAt(int previewId, QPoint at) const {
  if (previewId != previews_[0]->ControlId()) return 1;
  if (!pixelView_.OnePreview()) return 0;
  switch (pixelView_.Mode()) {
    case PixelViewMode::kSwipe:
      // The preview's picture area starts inside its one-pixel edge.
      return at.x() - 1 < pixelView_.SwipeColumn(previews_[0]->Model().ViewWidth()) ? 0 : 1;
    case PixelViewMode::kBlink: return pixelView_.BlinkSide();
    default: return 0;  // onion skin: the left document lies under the right one's veil
  }
}

void CTandrelView::PickLayerAt(int side, int x, int y) {
  const CPSDDocument* document = doc_.GetSideDocument(side);
  if (!document || !ListsShowCurrentDocuments()) return;
  const char* sideName = side == 0 ? "left" : "right";
  const CPSDLayer* layer = LayerUnderPoint(*document, x, y);
  if (!layer) {
    if (host_) host_->ShowNote(QString("No layer of the %1 document has a pixel there").arg(sideName));
    return;
  }
  const LayerItemList& rows = lists_[side]->Model().AllRows();
  int32_t index = -1;
  for (int32_t k = 0; k < static_cast<int32_t>(rows.size()) && index < 0; ++k) {
    const CLayerItem* row = rows[size_t(k)].get();
    if (row && row->kind == CLayerItem::kKindLayer && !row->IsPlaceholder() && row->ownRecord == layer) index = k;
  }
  if (index < 0) return;
  CLayersNavigator& navigator = pair_->Navigator();
  navigator.RevealAligned(index);
  if (lists_[side]->Model().VisibleIndexOf(index) < 0) {
    if (host_)
      host_->ShowNote(QString("The layer there, \"%1\", is hidden by the filter")
                          .arg(QString::fromStdString(layer->Name())));
    return;
  }
  navigator.SelectAligned(index);
  navigator.UpdateDifferenceNeighbours();
  // The layer is where the user clicked: the previews stay where they are.
  for (int s = 0; s < 2; ++s) revealedRows_[s] = lists_[s]->Model().GetRow(index);
  ShowStep(NavigationResult::kMoved, +1, false);
}

void CTandrelView::ZoomPreviewStep(int previewId, QPoint at, bool in) {
  CRender& preview = *previews_[previewId == previews_[0]->ControlId() ? 0 : 1];
  if (!preview.Model().HasImage()) return;
  if (preview.Model().Tool() == kPreviewToolFit) SetPreviewTool(in ? kPreviewToolZoomIn : kPreviewToolZoomOut);
  // The preview tells the view through changed(): the other follows.
  preview.StepZoomAt(at, in);
}

void CTandrelView::ShowActualPixels(int previewId, int x, int y) {
  CRender& preview = *previews_[previewId == previews_[0]->ControlId() ? 0 : 1];
  if (!preview.Model().HasImage()) return;
  // Fit would undo the zoom at once.
  if (preview.Model().Tool() == kPreviewToolFit) SetPreviewTool(kPreviewToolDrag);
  preview.ZoomTo(1.0f, {x, y});
  SyncPreviewFrom(preview.ControlId());
  emit previewsChanged();
}

QImage CTandrelView::SidePicture(int side) const {
  const QImage& image = previews_[side]->Image();
  if (image.isNull()) return {};
  // The preview's image lies over pixels it owns and frees with the next
  // pair: the copy must hold its own.
  if (image.format() == QImage::Format_ARGB32_Premultiplied) return image.convertToFormat(QImage::Format_ARGB32);
  return image.copy();
}

}  // namespace tandrel
