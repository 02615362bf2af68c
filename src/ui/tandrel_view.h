#pragma once
// The comparison window's client area: for each side a file-name box with
// its three buttons, a preview and an information strip; below the splitter
// the two layers lists with the marker strip between them. It turns loads,
// swaps, filter changes and preview gestures into the calls that rebuild and
// refresh these panes.
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compare/comparison_options.h"
#include "compare/composite_difference.h"
#include "views/command_states.h"
#include "views/layers_list_pair.h"
#include "views/pane_layout.h"
#include "views/picture_choice.h"
#include "views/pixel_view_model.h"
#include "platform/settings_store.h"

class QKeyEvent;
class QMenu;
class QTimer;
class QToolButton;

namespace tandrel {

class CDataUpdateDlg;
class CLayerAloneDrawer;
class CPSDLayer;
class CLayerItem_Layer;
class CPairLoad;
class CLayersListBox;
class CLayersScroll;
class CNameBox;
class CRender;
class CSplitter;
class CTandrelDoc;

// What the view asks of the window around it.
class IViewHost {
 public:
  virtual ~IViewHost() = default;
  virtual bool OpenSide(int side, const std::string* name) = 0;
  virtual void ChooseFile(int side) = 0;
  virtual void Refresh() = 0;
  // The find box's text as single-byte text (at most 255 bytes).
  virtual std::string GetFindText() const = 0;
  virtual void ShowError(const QString& text, const QString& caption, const QString& detail) = 0;
  // A short note in the status bar that goes away by itself.
  virtual void ShowNote(const QString& text) = 0;
};

class CTandrelView : public QWidget {
  Q_OBJECT
 public:
  CTandrelView(CTandrelDoc& doc, CSettingsStore& settings, QWidget* parent = nullptr);
  ~CTandrelView() override;
  void SetHost(IViewHost* host) { host_ = host; }

  // Shows a finished load whose documents the document now holds: its rows
  // in the lists, its composites in the previews.
  void ShowLoadedPair(CPairLoad& load);
  // The layer rows in view in either list, top to bottom, left list first.
  std::vector<const CLayerItem_Layer*> LayerRowsInView() const;
  // While a load runs, the name boxes and their buttons take no new file.
  void SetLoading(bool loading);
  bool OnSideLoaded(int side, const std::string* name);
  void SwapSides();
  void UpdateInfoStrips();
  // The previews trade their composites, which follow their documents to
  // the other side; the difference between them stays as it is.
  void SwapPreviews();
  void UpdateButtons();
  void LayoutPanes();

  void SetPreviewTool(int tool);
  void SyncPreviewFrom(int previewId);
  void EqualizePreviewScales();
  void StepZoomKey(bool in);
  void SetFilter(uint32_t mask);
  void ExpandAll();
  void CollapseAll();
  void AddToHistory(int side, const std::string& name);
  void SetDrawingEnabled(bool on);

  // Navigation and search.
  void GoToDifference(int step);
  void FindNext();
  void FindPrevious();
  void FindAgain();
  // The find box's text was edited: finds it anew and says when nothing matches.
  void FindTextChanged();
  void OpenInPhotoshop(int side);

  // What the comparison counts (ui/tandrel_view_counting.cpp). Setting it
  // remembers it and applies to the next build; true when there are rows to
  // build again for it to show.
  bool SetCountAppearance(bool on);
  // Whether the rows shown count appearance changes.
  bool CountsAppearance() const;
  const ComparisonOptions& ComparisonOptionsInUse() const;
  // What the next comparison counts (the setting, once the rows are built again).
  const ComparisonOptions& ComparisonOptionsToBuild() const;

  ViewCommandInputs CommandInputs() const;
  uint32_t FilterMask() const { return filterMask_; }

  CRender& Preview(int side) const { return *previews_[side]; }
  CLayersListBox& List(int side) const { return *lists_[side]; }
  CLayersScroll& MarkerStrip() const { return *markerStrip_; }
  CSplitter& Splitter() const { return *splitter_; }
  CDataUpdateDlg& Strip(int side) const { return *strips_[side]; }
  CNameBox& NameBox(int side) const { return *nameBoxes_[side]; }
  QToolButton& LoadButton(int side) const { return *loadButtons_[side]; }
  QToolButton& BrowseButton(int side) const { return *browseButtons_[side]; }
  QToolButton& PhotoshopButton(int side) const { return *photoshopButtons_[side]; }
  QToolButton& ToolButton(int tool) const { return *toolButtons_[tool - 1]; }
  const CLayersNavigator& Navigator() const { return pair_->Navigator(); }
  // The selected row's changes on one line ("rect: moved +1, 0; ..."), the
  // counted ones first; empty without a selection or without changes. Worked
  // out only when the selected row is another than last time.
  QString SelectedRowChanges();
  // The previews' zoom for the status bar ("50%", "50% | 25%"); empty without images.
  QString ZoomText() const;

  // ---- Room and zoom in one move (ui/tandrel_view_room.cpp) ----
  // Both previews at 100 % about the leading preview's centre; Fit gives way to Drag.
  void ShowActualPixels();
  // The splitter bar to two thirds of the height and back.
  void TogglePreviewRoom();
  // While Space is held the previews take the drag tool; letting go gives
  // the tool chosen before back.
  void BeginSpacePan();
  void EndSpacePan();

  // ---- The rows' context menu (ui/row_context_menu.cpp) ----
  // Copy name, copy changes, show in the file manager, open in the image
  // editor, for visible row i of a side's list; the caller shows it and owns it.
  QMenu* MakeRowMenu(int side, int visibleIndex);
  // The folder of a side's file in the file manager (tests replace it).
  std::function<bool(const std::string& folder)> showFolder;

  // ---- Pixel views (ui/tandrel_view_pixels.cpp) ----
  // The mode, remembered in the settings; its settings; stepping through the
  // changed regions (centred in both previews, filling about half the view).
  void SetPixelMode(PixelViewMode mode);
  // Whether Side by side outlines the changed regions (remembered).
  void SetSideBySideOutlines(bool on);
  void SetDifferenceThreshold(int threshold);
  void SetOnionOpacity(int percent);
  void SetBlinkRate(int perSecond);
  void StepRegion(int step);
  const CPixelViewModel& PixelView() const { return pixelView_; }
  const CCompositeDifference& Difference() const { return difference_; }
  // "Pixels identical", "N regions, x.xx % of pixels differ", or empty;
  // or that a canvas was too large for the memory there is to show it.
  QString PixelStatus() const;
  // Both documents' pixel at canvas point (x, y) and their difference, for
  // the status bar; empty where neither composite reaches.
  QString PixelReadout(int x, int y) const;

  // ---- Picking in the previews (ui/tandrel_view_picking.cpp) ----
  // The document a preview shows at one of its points (0 left, 1 right):
  // in the one-preview modes the side shown there.
  int SideShownAt(int previewId, QPoint at) const;
  // Selects, in both lists, the row of the top-most visible layer of that
  // side with a pixel at image point (x, y); says so when there is none or
  // the filter hides it.
  void PickLayerAt(int side, int x, int y);
  // One zoom step in or out about a point of a preview, both previews in
  // step (Fit left for the zoom tool, as Ctrl+wheel does).
  void ZoomPreviewStep(int previewId, QPoint at, bool in);
  // 100 %: one image pixel to one screen pixel, centred on image pixel (x, y).
  void ShowActualPixels(int previewId, int x, int y);
  // A side's composite as it was read, straight colour; null without one.
  QImage SidePicture(int side) const;

  // ---- What the previews show (ui/tandrel_view_layer_alone.cpp) ----
  // The composite the next load makes, remembered; true when a pair is
  // loaded to make them again for.
  bool SetCompositeChoice(CompositeChoice choice);
  CompositeChoice CompositeChoiceInUse() const { return compositeChoice_; }
  // Each preview shows the selected row's layer (or group) by itself, and
  // every pixel view works on those pictures; off: the composites again.
  void SetLayerAlone(bool on);
  bool LayerAlone() const { return layerAlone_; }
  // A drawing of the selected layers is under way.
  bool DrawingLayerAlone() const;
  // Stops the drawing under way and waits for it: the documents may go.
  void StopLayerAlone();
  // "Selected layer", "Left drawn from layers (without ...)", ...
  QString PictureNote() const;

 signals:
  // Something the command states depend on changed.
  void stateChanged();
  // A preview's zoom or place changed (ZoomText may read otherwise).
  void previewsChanged();
  // The pointer is over canvas point (x, y) of the previews; `over` false:
  // over no picture.
  void pointerOverPixel(int x, int y, bool over);
  // A preview's context menu, at a point of that preview, over canvas point (x, y).
  void previewMenuWanted(int previewId, QPoint at, int x, int y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A preview's focus shows on the information strip below it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateSide(int side);
  // Finds the find box's text anew after the rows changed, silently.
  void RefindText();
  // Tells the host how a navigation step went (nothing for a plain move).
  void ReportNavigation(NavigationResult result, int step, bool searchingText);
  // After any difference or find step: its note, the previews' outlines, the commands.
  void ShowStep(NavigationResult result, int step, bool searchingText);
  void LoadFromNameBox(int side);
  void RestoreLoadedName(int side);
  void OnListSelectionChanged();
  bool SideLoaded(int side) const;
  // False while a side holds a document the lists were not built from.
  bool ListsShowCurrentDocuments() const;
  void InitPixelView();
  void InitLayerAlone();
  // The selected row's layers drawn anew (Selected layer on): after the
  // selection, the pair or the sides changed. The previews keep what they
  // show until the drawing is ready.
  void RedrawLayerAlone();
  // Shows the drawing the worker finished.
  void TakeLayerAlone();
  // The composites and their difference back in the previews.
  void RestoreComposites();
  void InitComparisonOptions();
  // Notes which side of a new pair had no memory for its composite.
  void NoteCompositesTooLarge(const CPairLoad& load);
  // Takes over the difference of the composites a load made, counted again
  // where the threshold changed meanwhile.
  void AdoptPixelDifference(CCompositeDifference& difference);
  // What each empty preview says, from its side's document.
  void UpdateEmptyHints();
  // The previews' images changed: scales, places and paints them anew.
  void PreviewsChanged();
  // In the one-preview modes the left preview takes both panes, the tool
  // buttons at its left.
  void PlacePixelPreviews(const ComparisonPanes& panes);
  // Each preview outlines the selected row's layer of its side and, when the
  // selection moved to another row, scrolls it into view.
  void OutlineSelectedLayers();
  // Each side shows its own rectangle (empty: that side follows the other).
  void RevealLayerRects(const std::array<PsdRect, 2>& rects);

  CTandrelDoc& doc_;
  CSettingsStore& settings_;
  IViewHost* host_ = nullptr;
  std::array<CRender*, 2> previews_{};
  std::array<CLayersListBox*, 2> lists_{};
  CLayersScroll* markerStrip_ = nullptr;
  CSplitter* splitter_ = nullptr;
  std::array<CDataUpdateDlg*, 2> strips_{};
  std::array<QToolButton*, 5> toolButtons_{};
  std::array<CNameBox*, 2> nameBoxes_{};
  std::array<QToolButton*, 2> loadButtons_{};
  // A name was typed into the side's box and not yet loaded: its Load button
  // is enabled whenever no load runs.
  std::array<bool, 2> nameTyped_{};
  std::array<QToolButton*, 2> browseButtons_{};
  std::array<QToolButton*, 2> photoshopButtons_{};
  uint32_t filterMask_ = 31;
  int spacePanTool_ = 0;  // the tool before Space took the drag tool; 0: Space is not held
  bool loading_ = false;
  CPixelViewModel pixelView_;
  CCompositeDifference difference_;
  bool pixelsCompared_ = false;
  // Said in the pixel status while the pair shown has a composite that did
  // not fit in memory; empty otherwise.
  QString tooLargeCanvas_;
  QTimer* blinkTimer_ = nullptr;
  std::array<const void*, 2> revealedRows_{};  // the rows whose layers were last scrolled to
  // Both lists' models, their link, the navigator, the comparison options and
  // the selected row's explanation.
  std::unique_ptr<CLayersListPair> pair_;

  // What the previews show instead of the composites: while the selected
  // layers are shown, the composites and their difference wait here.
  struct StashedPicture {
    int32_t width = 0, height = 0;
    CByteBlock pixels;
    bool translucent = false;
  };
  CompositeChoice compositeChoice_ = CompositeChoice::kAuto;
  std::array<CompositeSource, 2> compositeSources_;
  bool layerAlone_ = false;
  bool layerAloneShown_ = false;  // the previews show layer pictures; the composites are stashed
  std::array<StashedPicture, 2> stash_;
  CCompositeDifference stashedDifference_;
  bool stashedCompared_ = false;
  std::array<std::vector<std::string>, 2> layerLeftOut_;
  std::array<const CPSDLayer*, 2> layerAloneAsked_{};  // the layers last asked for
  bool layerAloneAskedAny_ = false;  // some drawing was asked for since the pair came
  std::unique_ptr<CLayerAloneDrawer> layerDrawer_;
};

}  // namespace tandrel
