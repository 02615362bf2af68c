// What the previews show: the composites as the View menu chooses them, or
// the selected row's layer by itself on each side. The layer pictures are
// drawn on a worker; when they arrive, the composites and their difference
// step aside (stashed) and every pixel view works on the pictures, until the
// view is turned off or a load brings new composites.
#include <QMetaObject>
#include <utility>

#include "compare/layer_item.h"
#include "pipeline/layer_alone.h"
#include "ui/layers_list_box.h"
#include "ui/render.h"
#include "ui/tandrel_doc.h"
#include "ui/tandrel_view.h"
#include "views/layer_alone_drawer.h"
#include "views/layers_list_pair.h"
#include "views/row_signs.h"

namespace tandrel {

void CTandrelView::InitLayerAlone() {
  compositeChoice_ = LoadCompositeChoice(settings_);
  layerDrawer_ = std::make_unique<CLayerAloneDrawer>();
}

bool CTandrelView::SetCompositeChoice(CompositeChoice choice) {
  compositeChoice_ = choice;
  SaveCompositeChoice(settings_, choice);
  return SideLoaded(0) || SideLoaded(1);
}

bool CTandrelView::DrawingLayerAlone() const { return layerDrawer_ && layerDrawer_->Busy(); }

void CTandrelView::SetLayerAlone(bool on) {
  if (on == layerAlone_) return;
  layerAlone_ = on;
  if (on) {
    layerAloneAskedAny_ = false;
    RedrawLayerAlone();
  } else {
    StopLayerAlone();
    RestoreComposites();
  }
  emit stateChanged();
}

void CTandrelView::StopLayerAlone() {
  if (layerDrawer_) layerDrawer_->Stop();
}

void CTandrelView::RedrawLayerAlone() {
  if (!layerAlone_) return;
  const int32_t selected = pair_->SelectedVisibleRow();
  const bool current = ListsShowCurrentDocuments();
  std::array<const CPSDDocument*, 2> documents{};
  std::array<const CPSDLayer*, 2> layers{};
  bool any = false;
  for (int side = 0; side < 2; ++side) {
    documents[side] = doc_.GetSideDocument(side);
    const CLayerItem* row = current && selected >= 0 ? lists_[side]->Model().GetVisibleRow(selected) : nullptr;
    layers[side] = row ? LayerOfRow(*row) : nullptr;
    // A moved layer is shown against itself at its other place, not
    // against the gap left there.
    if (row && row->IsPlaceholder() && row->status == RowStatus::Moved) {
      const int32_t partner = MovedPartnerRow(lists_[side]->Model(), selected);
      const CLayerItem* moved = partner >= 0 ? lists_[side]->Model().GetVisibleRow(partner) : nullptr;
      if (moved) layers[side] = LayerOfRow(*moved);
    }
    any = any || layers[side];
  }
  // Folding and filtering keep the selection: nothing to draw anew.
  if (layerAloneAskedAny_ && layers == layerAloneAsked_) return;
  layerAloneAsked_ = layers;
  layerAloneAskedAny_ = true;
  if (!any) {
    // No row: the composites, until a row is selected.
    StopLayerAlone();
    RestoreComposites();
    emit stateChanged();
    return;
  }
  layerDrawer_->Start(documents, layers, difference_.Threshold(), [this] {
    // The drawer goes with the view, and stops its worker first.
    QMetaObject::invokeMethod(this, [this] { TakeLayerAlone(); }, Qt::QueuedConnection);
  });
  emit stateChanged();
}

void CTandrelView::TakeLayerAlone() {
  LayerAloneDrawing drawing;
  if (!layerAlone_ || !layerDrawer_->Take(drawing)) return;
  if (drawing.result != LayerAloneResult::kDrawn) {
    if (host_) host_->ShowNote("Not enough memory to draw the selected layer");
    emit stateChanged();
    return;
  }
  for (int side = 0; side < 2; ++side) {
    CRender& preview = *previews_[side];
    // The same canvas as before: the place and zoom stay.
    CPreviewViewState state;
    const bool kept = preview.GetViewState(state);
    if (!layerAloneShown_) {
      // The composites wait, untouched, until the view is turned off.
      StashedPicture& stash = stash_[side];
      stash.width = preview.Image().width();
      stash.height = preview.Image().height();
      stash.translucent = preview.Image().hasAlphaChannel();
      stash.pixels = preview.TakeImage();
    }
    preview.AdoptImage(drawing.pictures.width[side], drawing.pictures.height[side],
                       std::move(drawing.pictures.pixels[side]), drawing.translucent[side]);
    if (kept) preview.ApplyViewState(state);
    layerLeftOut_[side] = std::move(drawing.pictures.leftOut[side]);
  }
  if (!layerAloneShown_) {
    stashedDifference_ = std::move(difference_);
    stashedCompared_ = pixelsCompared_;
    layerAloneShown_ = true;
  }
  AdoptPixelDifference(drawing.pictures.difference);
  PreviewsChanged();
}

void CTandrelView::RestoreComposites() {
  if (!layerAloneShown_) return;
  layerAloneShown_ = false;
  for (int side = 0; side < 2; ++side) {
    StashedPicture& stash = stash_[side];
    CPreviewViewState state;
    const bool kept = previews_[side]->GetViewState(state);
    previews_[side]->AdoptImage(stash.width, stash.height, std::move(stash.pixels), stash.translucent);
    if (kept) previews_[side]->ApplyViewState(state);
    stash = StashedPicture();
    layerLeftOut_[side].clear();
  }
  const bool compared = stashedCompared_;
  AdoptPixelDifference(stashedDifference_);
  if (!compared) pixelsCompared_ = false;
  PreviewsChanged();
}

QString CTandrelView::PictureNote() const {
  PictureState state;
  state.layerAlone = layerAlone_;
  state.hasLayers = layerAloneShown_;
  for (int side = 0; side < 2; ++side) {
    state.loaded[side] = SideLoaded(side);
    if (layerAlone_)
      state.sides[side].leftOut = layerLeftOut_[side];
    else
      state.sides[side] = compositeSources_[side];
  }
  QString note = QString::fromStdString(tandrel::PictureNote(state));
  if (layerAlone_ && DrawingLayerAlone()) note += " (drawing...)";
  return note;
}

}  // namespace tandrel
