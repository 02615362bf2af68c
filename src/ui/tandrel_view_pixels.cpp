// The view's pixel modes: the composites' difference, the one-preview
// layout, the blink timer and stepping through the changed regions. The
// decisions are CPixelViewModel's; this file carries them out on the widgets.
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <utility>

#include "compare/layer_item.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"
#include "ui/data_update_dlg.h"
#include "ui/layers_list_box.h"
#include "ui/render.h"
#include "ui/tandrel_doc.h"
#include "ui/tandrel_view.h"
#include "views/layers_list_pair.h"
#include "views/pair_load.h"
#include "views/pixel_readout.h"

namespace tandrel {

// Both previews share pixelView_ and difference_, and only the left one is handed the right
// preview. The blink timer belongs to the view. Each tick advances the blink side and repaints the
// left preview alone, which is the preview SideShownAt takes the blink side from.
void CTandrelView::InitPixelView() {
  pixelView_.LoadMode(settings_);
  previews_[0]->SetPixelView(&pixelView_, &difference_, previews_[1]);
  previews_[1]->SetPixelView(&pixelView_, &difference_, nullptr);
  blinkTimer_ = new QTimer(this);
  connect(blinkTimer_, &QTimer::timeout, this, [this] {
    pixelView_.BlinkTick();
    previews_[0]->PixelViewChanged();
  });
  // The timer runs from the start only when the saved mode is blink; after that, SetPixelMode
  // starts and stops it.
  if (pixelView_.Mode() == PixelViewMode::kBlink) blinkTimer_->start(pixelView_.BlinkIntervalMs());
  for (CRender* preview : previews_) {
    connect(preview, &CRender::pointerOverPixel, this,
            [this](int, int x, int y, bool over) { emit pointerOverPixel(x, y, over); });
    // A pick maps the preview's id and click point to a document side through SideShownAt, since
    // one preview can show either document.
    connect(preview, &CRender::layerPickWanted, this,
            [this](int id, QPoint at, int x, int y) { PickLayerAt(SideShownAt(id, at), x, y); });
    connect(preview, &CRender::contextMenuWanted, this,
            [this](int id, QPoint at, int x, int y) { emit previewMenuWanted(id, at, x, y); });
  }
}

// Takes the difference by move, leaving the caller's object emptied. The threshold in force is
// read first, so the user's setting outlives the swap.
void CTandrelView::AdoptPixelDifference(CCompositeDifference& difference) {
  const int threshold = difference_.Threshold();
  difference_ = std::move(difference);
  // Empty when a side has no composite or memory ran out: the previews then
  // show without changes marked.
  pixelsCompared_ = !difference_.IsEmpty();
  // For example, with 10 in force and a difference made at another threshold, SetThreshold(10)
  // recomputes it; if that fails, the changes stay unmarked.
  if (difference_.Threshold() != threshold && !difference_.SetThreshold(threshold)) pixelsCompared_ = false;
  pixelView_.SetRegions(difference_.Regions());
  for (CRender* preview : previews_) preview->PixelViewChanged();
  emit stateChanged();
}

void CTandrelView::SetPixelMode(PixelViewMode mode) {
  pixelView_.SetMode(mode);
  pixelView_.SaveMode(settings_);
  if (mode == PixelViewMode::kBlink)
    blinkTimer_->start(pixelView_.BlinkIntervalMs());
  else
    blinkTimer_->stop();
  // The one-preview modes hide the right preview, so the panes are placed again. The previews are
  // then given equal scales, and the right one follows the left one's place.
  LayoutPanes();
  EqualizePreviewScales();
  SyncPreviewFrom(previews_[0]->ControlId());
  for (CRender* preview : previews_) preview->PixelViewChanged();
  emit stateChanged();
}

void CTandrelView::SetSideBySideOutlines(bool on) {
  pixelView_.SetSideBySideOutlines(on);
  pixelView_.SaveMode(settings_);
  for (CRender* preview : previews_) preview->PixelViewChanged();
  emit stateChanged();
}

void CTandrelView::SetDifferenceThreshold(int threshold) {
  // An unchanged threshold skips the recompute, and a failed recompute leaves the changes
  // unmarked.
  if (threshold == difference_.Threshold()) return;
  if (!difference_.SetThreshold(threshold)) pixelsCompared_ = false;
  pixelView_.SetRegions(difference_.Regions());
  for (CRender* preview : previews_) preview->PixelViewChanged();
  emit stateChanged();
}

void CTandrelView::SetOnionOpacity(int percent) {
  pixelView_.SetOnionOpacity(percent);
  // Only the left preview repaints, because the onion skin is drawn in that one preview.
  previews_[0]->PixelViewChanged();
}

void CTandrelView::SetBlinkRate(int perSecond) {
  pixelView_.SetBlinkRate(perSecond);
  // A new interval takes effect at once only while the timer runs, that is, while blinking;
  // otherwise it applies at the next start.
  if (blinkTimer_->isActive()) blinkTimer_->start(pixelView_.BlinkIntervalMs());
}

void CTandrelView::StepRegion(int step) {
  // The left side is preferred when it is loaded. The model's StepRegion returns false when there
  // is no region to go to, and then nothing moves.
  const int side = SideLoaded(0) ? 0 : SideLoaded(1) ? 1 : -1;
  if (side < 0 || !pixelView_.StepRegion(step)) return;
  // Fit would undo the zoom at once.
  if (previews_[side]->Model().Tool() == kPreviewToolFit) SetPreviewTool(kPreviewToolDrag);
  const CPreviewModel& model = previews_[side]->Model();
  // The model picks the zoom and image centre that frame the current region in this preview's view
  // size, and the other preview follows.
  const RegionView view = pixelView_.CurrentRegionView(model.ViewWidth(), model.ViewHeight());
  previews_[side]->ZoomTo(view.zoom, {view.centerX, view.centerY});
  SyncPreviewFrom(previews_[side]->ControlId());
  for (CRender* preview : previews_) preview->PixelViewChanged();
  emit stateChanged();  // the status names the region now shown
}

void CTandrelView::NoteCompositesTooLarge(const CPairLoad& load) {
  // Cleared first so that a load without trouble drops an old note. When both sides run out of
  // memory, the right side's note is the one kept.
  tooLargeCanvas_.clear();
  for (int side = 0; side < 2; ++side) {
    const CPSDDocument* document = load.ResultDocument(side);
    if (!document || !load.CompositeOutOfMemory(side)) continue;
    // Four bytes a pixel: a 10000 x 8000 canvas makes 320,000,000 bytes, shown as 305 MB with no
    // decimals.
    const double megabytes = double(document->Width()) * double(document->Height()) * 4 / (1024.0 * 1024.0);
    tooLargeCanvas_ = QString("%1 x %2 canvas too large for the memory available (%3 MB a picture): "
                              "pictures not shown")
                          .arg(document->Width())
                          .arg(document->Height())
                          .arg(megabytes, 0, 'f', 0);
  }
}

QString CTandrelView::PixelStatus() const {
  if (!tooLargeCanvas_.isEmpty()) return tooLargeCanvas_;
  return QString::fromStdString(CPixelViewModel::StatusText(pixelsCompared_, difference_.ChangedCount(),
                                                            difference_.ChangedShare(), difference_.Regions().size(),
                                                            difference_.Threshold(), pixelView_.CurrentRegion()));
}

QString CTandrelView::PixelReadout(int x, int y) const {
  std::array<std::optional<ReadoutPixel>, 2> pixels;
  for (int side = 0; side < 2; ++side) {
    const QImage& image = previews_[side]->Image();
    // x and y are image coordinates, checked against each side separately because the two pictures
    // may differ in size. The format flag tells ReadoutPixelOf whether the stored colour is
    // premultiplied.
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
      pixels[side] = ReadoutPixelOf(image.pixel(x, y), image.format() == QImage::Format_ARGB32_Premultiplied);
  }
  if (!pixels[0] && !pixels[1]) return {};
  return QString::fromStdString(
      PixelReadoutText(x, y, pixels[0], pixels[1], pixelsCompared_ ? &difference_ : nullptr));
}

void CTandrelView::PlacePixelPreviews(const ComparisonPanes& panes) {
  const bool one = pixelView_.OnePreview();
  // In one-preview modes, the left preview and strip take the joined boxes, with negative sizes
  // clamped to zero, and the tool buttons move. The right preview is hidden, and shown again in
  // the other modes.
  if (one) {
    const OnePreviewPanes joined = LayoutOnePreview(panes);
    for (const auto& [widget, box] : {std::pair<QWidget*, PaneBox>{previews_[0], joined.preview},
                                      std::pair<QWidget*, PaneBox>{strips_[0], joined.leftStrip}})
      widget->setGeometry(box.x, box.y, std::max(box.width, 0), std::max(box.height, 0));
    for (size_t i = 0; i < toolButtons_.size(); ++i)
      toolButtons_[i]->move(joined.toolButtons[i].x, joined.toolButtons[i].y);
  }
  previews_[1]->setVisible(!one);
}

void CTandrelView::OutlineSelectedLayers() {
  // Each side outlines its layer in the selected visible row. Placeholders, non-layer rows and
  // rows without a record give an empty rectangle, which clears that outline.
  const int32_t selected = pair_->SelectedVisibleRow();
  const bool current = ListsShowCurrentDocuments();
  std::array<PsdRect, 2> rects;
  std::array<const void*, 2> rows{};
  for (int side = 0; side < 2; ++side) {
    const CLayerItem* row = current && selected >= 0 ? lists_[side]->Model().GetVisibleRow(selected) : nullptr;
    const bool layer = row && !row->IsPlaceholder() && row->kind == CLayerItem::kKindLayer && row->ownRecord;
    rects[side] = layer ? row->ownRecord->rect : PsdRect{};
    rows[side] = row;
    previews_[side]->SetLayerOutline(rects[side]);
  }
  // The left preview draws the right side's outline only while it shows both documents.
  previews_[0]->SetOtherLayerOutline(rects[1]);
  // Folding and filtering keep the selection: the user's own scrolling stays.
  if (rows == revealedRows_) return;
  // revealedRows_ holds row addresses, and PickLayerAt fills it with its picked rows ahead of time
  // for the check above.
  revealedRows_ = rows;
  RevealLayerRects(rects);
}

void CTandrelView::RevealLayerRects(const std::array<PsdRect, 2>& rects) {
  // The first side is the left unless its rectangle is empty. For example, a layer only on the
  // right gives first = 1, and the empty left rectangle then reveals nothing.
  const int first = rects[0].IsEmpty() ? 1 : 0;
  if (rects[first].IsEmpty()) return;
  bool moved = previews_[first]->RevealRect(rects[first]);
  if (moved) SyncPreviewFrom(previews_[first]->ControlId());
  const int second = 1 - first;
  const float zoom = previews_[second]->Model().Zoom();
  if (!rects[second].IsEmpty() && previews_[second]->RevealRect(rects[second])) {
    moved = true;
    // The second rectangle needed a smaller zoom: both take it, and the
    // first side shows its own rectangle again at that zoom.
    if (previews_[second]->Model().Zoom() != zoom) {
      SyncPreviewFrom(previews_[second]->ControlId());
      previews_[first]->RevealRect(rects[first]);
    }
  }
  if (moved) emit previewsChanged();
}

}  // namespace tandrel
