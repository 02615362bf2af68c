/*
 * Builds and lays out the comparison window's body. For each side it has a name box with load,
 * browse and editor buttons, a preview, an info strip and a layer list, and it adds the shared
 * tool buttons, marker strip and splitter. CTandrelDoc owns the documents and the list pair owns
 * the row models. The view keeps the widgets in step with both: ShowLoadedPair and SwapSides carry
 * a load or a swap through the lists, strips, previews and buttons. Preview and list signals come
 * back through SyncPreviewFrom and OnListSelectionChanged. Requests to open files and to show
 * errors or notes go through host_, which may be null.
 */
#include "ui/tandrel_view.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QToolTip>
#include <new>

#include "views/command_table.h"
#include "views/row_change_lines.h"
#include "views/pane_layout.h"
#include "views/preview_hint.h"
#include "views/preview_pairing.h"
#include "views/preview_wheel.h"
#include "views/splitter_model.h"
#include "platform/file_history.h"
#include "platform/file_time.h"
#include "platform/image_editor.h"
#include "platform/tandrel_settings.h"
#include "ui/artwork.h"
#include "ui/data_update_dlg.h"
#include "ui/plain_tip.h"
#include "ui/layers_list_box.h"
#include "ui/layers_scroll.h"
#include "ui/name_box.h"
#include "ui/render.h"
#include "ui/splitter.h"
#include "ui/tandrel_doc.h"
#include "views/layer_alone_drawer.h"
#include "views/pair_load.h"

namespace tandrel {
namespace {

// The previews' control ids come back in their signals, so SyncPreviewFrom can tell which preview
// moved.
constexpr int kLeftPreviewId = 110;
constexpr int kRightPreviewId = 111;

// A view button: its tooltip is its command's text in the command table,
// with the keys of its menu twin. Tab reaches it; a click leaves the focus
// where it was.
QToolButton* MakeButton(QWidget* parent, Artwork art, int id) {
  auto* button = new QToolButton(parent);
  button->setIcon(ArtworkIcon(art));
  button->setIconSize(QSize(kArtworkWidth, kArtworkHeight));
  // The command is dereferenced without a check, so every id passed here must be in the command
  // table.
  button->setToolTip(QString::fromStdString(TooltipOf(*FindCommand(id))));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  button->setProperty("commandId", id);
  button->resize(kToolButtonWidth, kToolButtonHeight);
  return button;
}

// Negative sizes from the layout are clamped to 0 before they reach setGeometry.
void Place(QWidget* w, const PaneBox& b) { w->setGeometry(b.x, b.y, std::max(b.width, 0), std::max(b.height, 0)); }

}  // namespace

CTandrelView::CTandrelView(CTandrelDoc& doc, CSettingsStore& settings, QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  setMinimumSize(200, 200);

  for (int side = 0; side < 2; ++side) {
    previews_[side] = new CRender(side == 0 ? kLeftPreviewId : kRightPreviewId, this);
    // Each preview starts at Fit, to match the Fit button checked further down.
    previews_[side]->SetTool(kPreviewToolFit);
    // Tab reaches the previews (the arrows then move the image); the strip
    // below a preview shows that it has the focus.
    previews_[side]->setFocusPolicy(Qt::StrongFocus);
    // The previews' events reach the view's eventFilter before the previews themselves.
    previews_[side]->installEventFilter(this);
    // A user's zoom or scroll in one preview is copied to the other. Copying does not loop back,
    // because a preview sends changed() only for the user's own changes.
    connect(previews_[side], &CRender::changed, this, [this](int id) {
      SyncPreviewFrom(id);
      emit previewsChanged();
    });
    // At Fit, Ctrl+wheel first switches both previews to the zoom-in or zoom-out tool, through the
    // buttons, before the preview zooms.
    connect(previews_[side], &CRender::leaveFitWanted, this,
            [this](bool in) { SetPreviewTool(in ? kPreviewToolZoomIn : kPreviewToolZoomOut); });
  }
  UpdateEmptyHints();
  InitPixelView();
  InitLayerAlone();
  markerStrip_ = new CLayersScroll(this);
  pair_ = std::make_unique<CLayersListPair>();
  for (int side = 0; side < 2; ++side) {
    lists_[side] = new CLayersListBox(pair_->List(side), this);
    lists_[side]->setObjectName(side == 0 ? "leftList" : "rightList");
    connect(lists_[side], &CLayersListBox::SelectionChanged, this, [this] { OnListSelectionChanged(); });
    // Each right click builds a new menu, which deletes itself once it closes.
    connect(lists_[side], &CLayersListBox::RowMenuWanted, this, [this, side](int index, QPoint at) {
      QMenu* menu = MakeRowMenu(side, index);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(at);
    });
  }
  // Whatever changed the rows (filter, folding, collapse or expand all, a
  // rebuild), the commands that depend on them follow once it is done.
  connect(lists_[0], &CLayersListBox::RowsChanged, this, &CTandrelView::OnListSelectionChanged,
          Qt::QueuedConnection);
  lists_[0]->SetMarkerStrip(markerStrip_);
  connect(markerStrip_, &CLayersScroll::differenceClicked, this, [this](int visibleIndex) {
    // The strip reports a visible index of the left list. It is turned into an index over all rows
    // before the navigator reveals and selects the aligned rows.
    const int32_t index = lists_[0]->Model().AllRowsIndex(visibleIndex);
    pair_->Navigator().RevealAligned(index);
    pair_->Navigator().SelectAligned(index);
    // Called by hand, because selecting through the navigator does not raise the lists'
    // SelectionChanged.
    OnListSelectionChanged();
  });
  // Between loading a file and the rebuild the rows still point into the
  // document it replaced.
  for (CLayersListBox* list : lists_) list->canExplain = [this] { return ListsShowCurrentDocuments(); };
  InitComparisonOptions();

  for (int side = 0; side < 2; ++side) {
    strips_[side] = new CDataUpdateDlg(this);
    strips_[side]->show();
  }

  static constexpr Artwork kTools[5] = {Artwork::kToolDrag, Artwork::kToolZoomArea, Artwork::kToolZoomIn,
                                        Artwork::kToolZoomOut, Artwork::kToolFit};
  // Button i runs tool i + 1, so the tools are 1 to 5 and Fit is 5. Command ids run in the same
  // order from kCmdToolDragButton.
  for (int i = 0; i < 5; ++i) {
    toolButtons_[i] = MakeButton(this, kTools[i], kCmdToolDragButton + i);
    toolButtons_[i]->setCheckable(true);
    connect(toolButtons_[i], &QToolButton::clicked, this, [this, i] { SetPreviewTool(i + 1); });
  }
  // Index 4 is Fit, the tool the previews were given above.
  toolButtons_[4]->setChecked(true);

  for (int side = 0; side < 2; ++side) CreateSide(side);

  // Index 0 (no image) and index 5 (Fit) get the arrow; tools 1 to 4 get their own cursors.
  CRender::SetCursorTable({QCursor(Qt::ArrowCursor), PreviewToolCursor(1), PreviewToolCursor(2), PreviewToolCursor(3),
                           PreviewToolCursor(4), QCursor(Qt::ArrowCursor)});

  splitter_ = new CSplitter(this);
  splitter_->SetLimits(CSplitterModel::kViewMinimumTop, CSplitterModel::kViewMinimumBottom);
  float fraction = 0.0f;
  // When no position can be read, the fraction falls back to 0.
  if (!ReadSplitterPos(settings_, fraction)) fraction = 0.0f;
  splitter_->SetFraction(fraction);
  connect(splitter_, &CSplitter::moved, this, [this] { LayoutPanes(); });
  UpdateButtons();
}

CTandrelView::~CTandrelView() {
  StopLayerAlone();  // its worker reads the documents
  // Saved here while the splitter still exists. It is a child, deleted by the QWidget destructor
  // after this body.
  WriteSplitterPos(settings_, splitter_->Fraction());
  // The lists show the pair's models: they go before the pair.
  for (CLayersListBox*& list : lists_) {
    delete list;
    list = nullptr;
  }
}

void CTandrelView::CreateSide(int side) {
  CNameBox* box = nameBoxes_[side] = new CNameBox(this);
  box->setFont(QFont());
  box->setToolTip(side == 0 ? "Left file" : "Right file");
  // The history fills the drop-down, but the box starts blank until a file is loaded.
  box->SetNames(LoadHistory(settings_, side));
  box->setCurrentIndex(-1);
  box->setEditText(QString());
  connect(box, &QComboBox::activated, this, [this, side](int index) {
    const std::string name = nameBoxes_[side]->NameAt(index);
    // Choosing a remembered name opens it at once, and the focus then returns to the view.
    if (host_) host_->OpenSide(side, &name);
    setFocus(Qt::OtherFocusReason);
  });
  connect(box, &CNameBox::nameEntered, this, [this, side] { LoadFromNameBox(side); });
  connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, side] {
    // Typing marks the box as edited, which enables Load unless a load is running.
    nameTyped_[side] = true;
    loadButtons_[side]->setEnabled(!loading_);
  });
  // Leaving the drop-down without a choice shows the loaded file's name again; nothing happens for
  // an empty side.
  connect(box, &CNameBox::choiceAbandoned, this, [this, side] { RestoreLoadedName(side); });

  loadButtons_[side] = MakeButton(this, Artwork::kLoadFile, side == 0 ? kCmdLoadFileLeft : kCmdLoadFileRight);
  // Load starts disabled: only typing enables it.
  loadButtons_[side]->setEnabled(false);
  connect(loadButtons_[side], &QToolButton::clicked, this, [this, side] { LoadFromNameBox(side); });
  browseButtons_[side] = MakeButton(this, Artwork::kBrowse, side == 0 ? kCmdBrowseLeft : kCmdBrowseRight);
  connect(browseButtons_[side], &QToolButton::clicked, this, [this, side] {
    if (host_) host_->ChooseFile(side);
  });
  photoshopButtons_[side] =
      MakeButton(this, Artwork::kOpenInPhotoshop, side == 0 ? kCmdPhotoshopLeft : kCmdPhotoshopRight);
  connect(photoshopButtons_[side], &QToolButton::clicked, this, [this, side] { OpenInPhotoshop(side); });
}

bool CTandrelView::SideLoaded(int side) const { return doc_.GetSideDocument(side) != nullptr; }

void CTandrelView::SetDrawingEnabled(bool on) { pair_->EnableDrawing(on); }

void CTandrelView::ShowLoadedPair(CPairLoad& load) {
  QToolTip::hideText();  // it explained a row of the old pair
  StopLayerAlone();  // it may be drawing from a document that goes now
  layerAloneAskedAny_ = false;
  // Only a load that made composites replaces the previews, the stash and the pixel difference.
  // Otherwise the images shown stay, and the lists get the new rows.
  if (load.MadeComposites()) {
    // The load's composites take the previews over, the stashed ones go.
    layerAloneShown_ = false;
    stash_ = {};
    stashedDifference_.Clear();
    for (int side = 0; side < 2; ++side) compositeSources_[side] = load.SourceOf(side);
  }
  // The rows are moved out of the load and paired with the documents now in the doc.
  pair_->SetComparison(doc_.GetSideDocument(0), doc_.GetSideDocument(1), std::move(load.Rows(0)),
                       std::move(load.Rows(1)));
  UpdateInfoStrips();
  UpdateEmptyHints();
  if (load.MadeComposites()) {
    NoteCompositesTooLarge(load);
    AdoptPixelDifference(load.Difference());
    for (int side = 0; side < 2; ++side) {
      // The preview takes the load's pixels over: no copy, nothing to convert.
      const CPSDDocument* document = doc_.GetSideDocument(side);
      CByteBlock& pixels = load.Composite(side);
      // A missing document or an empty composite clears the preview, so no older image stays on
      // that side.
      if (document == nullptr || pixels.empty())
        previews_[side]->SetImage(0, 0, 32, nullptr);
      else
        previews_[side]->AdoptImage(document->Width(), document->Height(), std::move(pixels),
                                    load.CompositeTranslucent(side));
    }
    // Called once, after both images are set, so that the scales are evened out with both fit
    // zooms known.
    PreviewsChanged();
  }
  pair_->SetLinked(true);
  RefindText();
  UpdateButtons();
  pair_->Navigator().UpdateDifferenceNeighbours();
  RedrawLayerAlone();
  emit stateChanged();
}

std::vector<const CLayerItem_Layer*> CTandrelView::LayerRowsInView() const {
  std::vector<const CLayerItem_Layer*> rows;
  for (const CLayersListBox* list : lists_) {
    const CLayersListModel& model = list->Model();
    const int32_t top = model.Window().TopIndex();
    // The rows on screen run from the top row through one page plus one, to cover a partly shown
    // last row. For example, top 10 with 20 rows per page and 100 rows gives end 31, so rows 10 to
    // 30.
    const int32_t end = std::min(model.VisibleCount(), top + model.RowsPerPage(list->viewport()->height()) + 1);
    for (int32_t i = std::max(top, 0); i < end; ++i)
      if (const CLayerItem* row = model.GetVisibleRow(i); row && row->kind == CLayerItem::kKindLayer)
        rows.push_back(static_cast<const CLayerItem_Layer*>(row));
  }
  return rows;
}

void CTandrelView::SetLoading(bool loading) {
  loading_ = loading;
  // Locked, not disabled: a name typed into a box and the keyboard focus stay.
  for (int side = 0; side < 2; ++side) nameBoxes_[side]->SetLocked(loading);
  UpdateButtons();
}

bool CTandrelView::OnSideLoaded(int side, const std::string* name) {
  // A loaded name goes to the history; without one the box is blanked.
  if (name != nullptr && !name->empty()) {
    AddToHistory(side, *name);
  } else {
    nameBoxes_[side]->setCurrentIndex(-1);
    nameBoxes_[side]->setEditText(QString());
  }
  nameTyped_[side] = false;
  loadButtons_[side]->setEnabled(false);
  return true;
}

void CTandrelView::SwapSides() {
  // One settings batch covers the history and current-file writes below.
  const CSettingsStore::Batch batch(settings_);
  QToolTip::hideText();
  // Drawing and linking stay off while the documents and rows change sides, and are turned back on
  // only at the end.
  SetDrawingEnabled(false);
  pair_->SetLinked(false);
  StopLayerAlone();
  layerAloneAskedAny_ = false;
  // Each per-side member is swapped along with the documents, so it stays with its file.
  std::swap(stash_[0], stash_[1]);
  std::swap(compositeSources_[0], compositeSources_[1]);
  std::swap(layerLeftOut_[0], layerLeftOut_[1]);
  doc_.SwapSides();
  for (int side = 0; side < 2; ++side) {
    std::string path;
    const bool loaded = doc_.GetSidePath(side, path);
    // Each name box, and the stored current file, follow the document now on that side.
    OnSideLoaded(side, loaded ? &path : nullptr);
    WriteCurrentFile(settings_, side, loaded ? &path : nullptr);
  }
  // The rows change lists as they are: no second comparison, so statuses,
  // folding and the place in the lists stay.
  pair_->SwapRows();
  UpdateInfoStrips();
  SwapPreviews();
  pair_->SetLinked(true);
  RefindText();
  UpdateButtons();
  SetDrawingEnabled(true);  // repaints both lists
  pair_->Navigator().UpdateDifferenceNeighbours();
  RedrawLayerAlone();
  emit stateChanged();
}

void CTandrelView::UpdateInfoStrips() {
  for (int side = 0; side < 2; ++side) {
    std::string path;
    SystemTime time;
    // GetSideTime succeeds for any valid side, so the path alone decides: an empty side gets a
    // blank strip.
    if (doc_.GetSidePath(side, path) && doc_.GetSideTime(side, time)) {
      strips_[side]->Show(QString::fromStdString(FileTitle(path)), QString::fromStdString(FormatLastUpdated(time)));
      strips_[side]->SetTimeTooltip(QString::fromStdString(LastUpdatedExplained(time)));
    } else {
      strips_[side]->Show(QString(), QString());
      strips_[side]->SetTimeTooltip(QString());
    }
  }
}

void CTandrelView::SwapPreviews() {
  // The images trade places without copying; the pixel-view layers of both previews are drawn anew
  // at the next paint.
  previews_[0]->SwapImage(*previews_[1]);
  for (CRender* preview : previews_) preview->PixelViewChanged();
  PreviewsChanged();
}

void CTandrelView::UpdateEmptyHints() {
  // The keys of Select left / right file, as the command table has them.
  const std::string leftKey = FindCommand(kCmdSelectLeftFile)->keys.front().name;
  const std::string rightKey = FindCommand(kCmdSelectRightFile)->keys.front().name;
  for (int side = 0; side < 2; ++side)
    previews_[side]->SetEmptyHint(
        QString::fromStdString(EmptyPreviewHint(doc_.GetSideDocument(side), leftKey, rightKey)));
}

void CTandrelView::PreviewsChanged() {
  UpdateEmptyHints();
  EqualizePreviewScales();
  // The left preview leads when it has a document, otherwise the right, and its view state is
  // copied to the other.
  SyncPreviewFrom(SideLoaded(0) ? kLeftPreviewId : kRightPreviewId);
  previews_[0]->Redraw();
  previews_[1]->Redraw();
  emit previewsChanged();
}

void CTandrelView::EqualizePreviewScales() {
  // A side given no factor keeps the scale it has.
  const std::array<std::optional<float>, 2> factors =
      PairedScaleFactors({SideLoaded(0), SideLoaded(1)}, {previews_[0]->GetFitZoom(), previews_[1]->GetFitZoom()});
  for (int side = 0; side < 2; ++side)
    if (factors[side]) previews_[side]->SetScaleFactor(*factors[side]);
}

void CTandrelView::SyncPreviewFrom(int previewId) {
  CRender& from = *previews_[previewId == kLeftPreviewId ? 0 : 1];
  CRender& to = *previews_[previewId == kLeftPreviewId ? 1 : 0];
  CPreviewViewState state;
  // Nothing is redrawn when the state cannot be read from one preview or applied to the other.
  if (from.GetViewState(state) && to.ApplyViewState(state)) to.Redraw();
}

void CTandrelView::SetPreviewTool(int tool) {
  // Only tools 1 to 5 can be chosen; 0 stands for no image.
  if (tool < 1 || tool > 5) return;
  for (int i = 0; i < 5; ++i) toolButtons_[i]->setChecked(i + 1 == tool);
  previews_[0]->SetTool(tool);
  previews_[1]->SetTool(tool);
  // Fit is not synced: each preview fits its own image. The other tools start from the leading
  // preview's view.
  if (tool != kPreviewToolFit) SyncPreviewFrom(SideLoaded(0) ? kLeftPreviewId : kRightPreviewId);
  emit stateChanged();
}

void CTandrelView::StepZoomKey(bool in) {
  // The left preview zooms when it is loaded, else the right; with neither loaded nothing happens.
  const int side = SideLoaded(0) ? 0 : SideLoaded(1) ? 1 : -1;
  if (side < 0) return;
  previews_[side]->StepZoom(in);
  previews_[side]->Redraw();
  // A zoom made by the program sends no changed(), so the other preview is synced here by hand.
  SyncPreviewFrom(previews_[side]->ControlId());
  emit previewsChanged();
}

QString CTandrelView::ZoomText() const {
  std::array<std::optional<float>, 2> zoom;
  for (int side = 0; side < 2; ++side)
    if (previews_[side]->Model().HasImage()) zoom[side] = previews_[side]->Model().Zoom();
  return QString::fromStdString(ZoomStatusText(zoom[0], zoom[1]));
}

void CTandrelView::SetFilter(uint32_t mask) {
  filterMask_ = mask;
  QToolTip::hideText();  // the row under the pointer may be another now
  // Both lists get the same mask through the pair.
  pair_->ChangeBoth([mask](CLayersListModel& list) { list.SetFilter(mask); });
  emit stateChanged();
}

void CTandrelView::ExpandAll() {
  QToolTip::hideText();
  pair_->ChangeBoth([](CLayersListModel& list) { list.ExpandAll(); });
}

void CTandrelView::CollapseAll() {
  QToolTip::hideText();
  pair_->ChangeBoth([](CLayersListModel& list) { list.CollapseAll(); });
}

void CTandrelView::AddToHistory(int side, const std::string& name) {
  CNameBox& box = *nameBoxes_[side];
  std::vector<std::string> entries = box.Names();
  tandrel::AddToHistory(entries, name);
  // Signals are blocked while the entries are replaced, so refilling the box does not reach the
  // handlers connected in CreateSide.
  const QSignalBlocker block(box);
  box.SetNames(entries);
  SaveHistory(settings_, side, entries);
}

void CTandrelView::LoadFromNameBox(int side) {
  const std::string text = nameBoxes_[side]->TypedName();
  // While a load runs nothing happens: the typed text and the typed state stay for later.
  if (loading_) return;
  // An empty box passes null to the host instead of an empty name.
  if (host_) host_->OpenSide(side, text.empty() ? nullptr : &text);
  nameTyped_[side] = false;
  loadButtons_[side]->setEnabled(false);
}

void CTandrelView::RestoreLoadedName(int side) {
  std::string path;
  if (doc_.GetSidePath(side, path)) nameBoxes_[side]->ShowName(path);
}

void CTandrelView::UpdateButtons() {
  const ViewCommandInputs inputs = CommandInputs();
  // Tool button i is enabled by command kCmdToolDragButton + i.
  for (int i = 0; i < 5; ++i) toolButtons_[i]->setEnabled(GetCommandState(kCmdToolDragButton + i, inputs).enabled);
  // The editor is looked for again each time: the user may set one meanwhile.
  const std::optional<ImageEditor> editor = ChooseImageEditor(settings_, DesktopFolders::FromEnvironment());
  const QString tip = QString::fromStdString(EditorButtonTip(editor, settings_.Path()));
  for (int side = 0; side < 2; ++side) {
    // Load needs typed text and no load running; Browse needs only that no load is running.
    loadButtons_[side]->setEnabled(nameTyped_[side] && !loading_);
    browseButtons_[side]->setEnabled(!loading_);
    const int command = side == 0 ? kCmdPhotoshopLeft : kCmdPhotoshopRight;
    // The editor button needs both its command enabled and an editor found.
    photoshopButtons_[side]->setEnabled(GetCommandState(command, inputs).enabled && editor.has_value());
    photoshopButtons_[side]->setToolTip(PlainToolTip(tip));
  }
}

void CTandrelView::OnListSelectionChanged() {
  pair_->Navigator().UpdateDifferenceNeighbours();
  OutlineSelectedLayers();
  RedrawLayerAlone();
  emit stateChanged();
}

bool CTandrelView::ListsShowCurrentDocuments() const {
  // False between a load and the rebuild, while the lists still hold the documents that were
  // replaced.
  return pair_->Shows(doc_.GetSideDocument(0), doc_.GetSideDocument(1));
}

QString CTandrelView::SelectedRowChanges() {
  return QString::fromStdString(pair_->SelectedRowChanges(doc_.GetSideDocument(0), doc_.GetSideDocument(1)));
}

void CTandrelView::ReportNavigation(NavigationResult result, int step, bool searchingText) {
  const std::string note = NavigationNote(result, step, searchingText);
  // A result with no note text shows nothing, and without a host the note is dropped.
  if (!note.empty() && host_) host_->ShowNote(QString::fromStdString(note));
}

void CTandrelView::ShowStep(NavigationResult result, int step, bool searchingText) {
  ReportNavigation(result, step, searchingText);
  OutlineSelectedLayers();  // the steps select without the lists' own signal
  emit stateChanged();
}

void CTandrelView::GoToDifference(int step) { ShowStep(pair_->Navigator().GoToDifference(step), step, false); }

void CTandrelView::FindNext() { ShowStep(pair_->Navigator().FindNext(), +1, true); }

void CTandrelView::FindPrevious() { ShowStep(pair_->Navigator().FindPrevious(), -1, true); }

void CTandrelView::FindAgain() { ShowStep(pair_->Navigator().FindAgain(), +1, true); }

void CTandrelView::FindTextChanged() {
  const NavigationResult result = pair_->Navigator().FindTextChanged(host_ ? host_->GetFindText() : std::string());
  // While typing only "not found" is worth a note.
  ShowStep(result == NavigationResult::kNone ? result : NavigationResult::kIdle, +1, true);
}

void CTandrelView::RefindText() {
  // The search runs again for the current text after the rows changed, without showing a note.
  pair_->Navigator().FindTextChanged(host_ ? host_->GetFindText() : std::string());
  emit stateChanged();
}

void CTandrelView::OpenInPhotoshop(int side) {
  std::string path;
  // Nothing happens for an empty side.
  if (!doc_.GetSidePath(side, path)) return;
  const EditorStart start = tandrel::OpenInPhotoshop(settings_, DesktopFolders::FromEnvironment(), path);
  // Only a failed start is reported here.
  if (start.outcome == EditorStart::Outcome::kFailed && host_)
    host_->ShowError(QString::fromStdString(start.message), "Open file in Photoshop", QString());
}

ViewCommandInputs CTandrelView::CommandInputs() const {
  ViewCommandInputs v;
  v.loaded[0] = SideLoaded(0);
  v.loaded[1] = SideLoaded(1);
  v.filterMask = filterMask_;
  const CLayersNavigator& navigator = pair_->Navigator();
  // The navigator gives a negative index when there is no difference in that direction.
  v.hasNextDifference = navigator.NextDifference() >= 0;
  v.hasPreviousDifference = navigator.PreviousDifference() >= 0;
  v.hasNextMatch = !navigator.NextMatch().IsNone();
  v.hasPreviousMatch = !navigator.PreviousMatch().IsNone();
  v.leftPreviewTool = previews_[0]->Model().Tool();
  v.countAppearance = pair_->ComparisonOptionsToBuild().countAppearance;
  v.sideBySideOutlines = pixelView_.SideBySideOutlines();
  v.pixelMode = static_cast<int32_t>(pixelView_.Mode());
  v.hasRegions = !pixelView_.Regions().empty();
  v.composite = static_cast<int32_t>(compositeChoice_);
  v.layerAlone = layerAlone_;
  return v;
}

void CTandrelView::resizeEvent(QResizeEvent*) {
  // The bar is placed first, because LayoutPanes reads its geometry.
  splitter_->Reposition();
  LayoutPanes();
}

void CTandrelView::LayoutPanes() {
  const QRect bar = splitter_->geometry();
  // The panes are fitted around the bar's top and bottom edges.
  const ComparisonPanes p = tandrel::LayoutPanes(width(), height(), bar.top(), bar.top() + bar.height());
  for (int side = 0; side < 2; ++side) {
    const SidePanes& s = p.side[side];
    Place(nameBoxes_[side], s.nameBox);
    Place(loadButtons_[side], s.loadButton);
    Place(browseButtons_[side], s.browseButton);
    Place(photoshopButtons_[side], s.photoshopButton);
    Place(previews_[side], s.preview);
    Place(strips_[side], s.strip);
    Place(lists_[side], s.list);
  }
  Place(markerStrip_, p.markerStrip);
  // The tool buttons are only moved; they keep the size MakeButton gave them.
  for (int i = 0; i < 5; ++i) toolButtons_[i]->move(p.toolButtons[i].x, p.toolButtons[i].y);
  PlacePixelPreviews(p);
  // Scheduled, not painted now: a preview that was resized has its paint
  // scheduled already, and Qt makes one of the two.
  previews_[0]->update();
  previews_[1]->update();
  emit previewsChanged();  // Fit follows the size
}

}  // namespace tandrel
