#include "ui/main_frame.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "views/command_states.h"
#include "views/command_table.h"
#include "views/layer_row_thumbnails.h"
#include "views/thumbnail_queue.h"
#include "platform/worker_pool.h"
#include "views/dialog_folder.h"
#include "views/key_commands.h"
#include "views/preview_model.h"
#include "views/file_name_text.h"
#include "views/pane_layout.h"
#include "views/window_placement.h"
#include "platform/absolute_name.h"
#include "platform/install_layout.h"
#include "platform/process_start.h"
#include "platform/tandrel_settings.h"
#include "stream/text_encoding.h"
#include "ui/about.h"
#include "ui/artwork.h"
#include "ui/layers_list_box.h"
#include "ui/legend_dialog.h"
#include "ui/lock_indicators.h"
#include "ui/plain_tip.h"
#include "ui/key_stroke.h"
#include "ui/lock_keys.h"
#include "ui/report_saver.h"
#include "ui/tool_control_bar.h"
#include "ui/pixel_mode_controls.h"
#include "ui/preview_menu.h"
#include "ui/render.h"
#include "ui/preview_status.h"

namespace tandrel {
namespace {

constexpr char kLoadingText[] = "Loading...";
constexpr int kProgressPollMs = 50;
constexpr int kThumbnailPollMs = 40;
constexpr int kNoteMs = 4000;
constexpr int kFrameSettleMs = 300;

// Where the manual may lie: beside the program (a build tree) or installed.
QStringList ManualCandidates() {
  QStringList names;
  for (const std::string& name : DataFileCandidates(QCoreApplication::applicationDirPath().toStdString(), "manual.html"))
    names << QString::fromStdString(name);
  return names;
}

QString ManualPath() {
  for (const QString& candidate : ManualCandidates())
    if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
  return {};
}

}  // namespace

CMainFrame::CMainFrame(CSettingsStore& settings, QWidget* parent) : QMainWindow(parent), settings_(settings) {
  setWindowTitle("Tandrel");
  // The installed program icon; in a build tree the toolbar picture stands in.
  setWindowIcon(QIcon::fromTheme("tandrel", ArtworkIcon(Artwork::kSwapSides)));
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  setAcceptDrops(true);

  view_ = new CTandrelView(doc_, settings_, this);
  view_->SetHost(this);
  setCentralWidget(view_);
  connect(view_, &CTandrelView::stateChanged, this, &CMainFrame::UpdateCommandStates);
  connect(view_, &CTandrelView::stateChanged, this, &CMainFrame::ShowSelectedRowChanges);
  for (auto signal : {&CTandrelView::stateChanged, &CTandrelView::previewsChanged})
    connect(view_, signal, this, &CMainFrame::ShowZoom);
  pixelControls_ = new CPixelModeControls(*view_, this);
  connect(view_, &CTandrelView::previewMenuWanted, this, [this](int previewId, QPoint at, int x, int y) {
    QMenu* menu = MakePreviewMenu(*this, previewId, at, x, y, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const CRender& preview = view_->Preview(view_->Preview(0).ControlId() == previewId ? 0 : 1);
    menu->popup(preview.mapToGlobal(at));
  });

  CreateMenus();
  CreateToolBars();
  CreateStatusBar();
  UpdateCommandStates();
  qApp->installEventFilter(this);
  // Said once the window shows, when reading the history found the file unreadable.
  QMetaObject::invokeMethod(this, &CMainFrame::ReportSettingsProblem, Qt::QueuedConnection);
}

void CMainFrame::ReportSettingsProblem() {
  const std::string problem = settings_.TakeProblem();
  if (!problem.empty()) ShowError(QString::fromStdString(problem), "Settings", QString());
}

CMainFrame::~CMainFrame() {
  qApp->removeEventFilter(this);
  // The load and the thumbnails read the documents: they stop first.
  if (load_) load_->Cancel();
  if (loadWorker_.joinable()) loadWorker_.join();
  thumbnails_.reset();
  view_->StopLayerAlone();
  const CSettingsStore::Batch batch(settings_);
  WriteCurrentFile(settings_, 0, nullptr);
  WriteCurrentFile(settings_, 1, nullptr);
}

QAction* CMainFrame::AddCommand(int id) {
  const CommandEntry& entry = *FindCommand(id);
  // A menu item shows its key after a tab; a button names it in its tooltip.
  const bool inMenu = entry.menu != CommandMenu::kNone;
  auto* action = new QAction(QString::fromStdString(inMenu ? MenuTextOf(entry) : std::string(entry.text)), this);
  action->setCheckable(entry.checkable);
  action->setData(id);
  if (!inMenu) action->setToolTip(QString::fromStdString(TooltipOf(entry)));
  connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
  actions_[id] = action;
  return action;
}

QAction* CMainFrame::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::CreateMenus() {
  static constexpr std::pair<CommandMenu, const char*> kMenus[] = {{CommandMenu::kFile, "&File"},
                                                                   {CommandMenu::kSearch, "Search"},
                                                                   {CommandMenu::kView, "View"},
                                                                   {CommandMenu::kPreview, "Preview"},
                                                                   {CommandMenu::kHelp, "&Help"}};
  for (const auto& [place, title] : kMenus) {
    QMenu* menu = menuBar()->addMenu(title);
    for (const CommandEntry& entry : Commands()) {
      if (entry.menu != place) continue;
      if (entry.separatorBefore) menu->addSeparator();
      menu->addAction(AddCommand(entry.id));
    }
  }
}

void CMainFrame::CreateToolBars() {
  // Each button's text, tooltip and rule are its command's (command_table.cpp).
  struct Button {
    int id;
    Artwork art;
  };
  auto makeBar = [this](const char* title, int id, std::initializer_list<Button> buttons) {
    auto* bar = new CExtToolControlBarNoBorder(title, id, this);
    for (const Button& b : buttons) {
      QAction* action = AddCommand(b.id);
      action->setIcon(ArtworkIcon(b.art));
      bar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, bar);
    bars_[id] = bar;
    return bar;
  };
  makeBar("Differences", kDifferenceBar,
          {{kCmdBarNextDifference, Artwork::kNextDifference},
           {kCmdBarPreviousDifference, Artwork::kPreviousDifference}});
  makeBar("Filter", kFilterBar,
          {{kCmdBarFilterAll, Artwork::kFilterAll},
           {kCmdBarFilterDifferences, Artwork::kFilterDifferences},
           {kCmdBarFilterMatches, Artwork::kFilterMatches}});
  CExtToolControlBarNoBorder* viewBar = makeBar("View", kViewBar,
          {{kCmdBarCollapseAll, Artwork::kCollapseAll},
           {kCmdBarExpandAll, Artwork::kExpandAll},
           {kCmdBarRefresh, Artwork::kRefresh},
           {kCmdBarSwapSides, Artwork::kSwapSides}});
  // The view bar has no show/hide command, in whatever menu Qt would offer it.
  viewBar->toggleViewAction()->setEnabled(false);
  viewBar->toggleViewAction()->setVisible(false);
  // Beside the pixel views: the selected layer by itself instead of the composites.
  viewBar->addSeparator();
  Action(kCmdSelectedLayer)->setIconText("Layer");
  viewBar->addAction(Action(kCmdSelectedLayer));
  pixelControls_->AddToBar(*viewBar, {Action(kCmdModeSideBySide), Action(kCmdModeDifference), Action(kCmdModeSwipe),
                                      Action(kCmdModeOnionSkin), Action(kCmdModeBlink)});

  auto* find = new CExtToolControlBarNoBorder("Find", kFindBar, this);
  // The last bar of the row takes the rest of it; the spacer keeps the
  // label, the box and the buttons at its right end.
  auto* spacer = new QWidget(find);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  find->addWidget(spacer);
  auto* label = new QLabel("Find:", find);
  label->setContentsMargins(4, 0, 4, 0);
  find->addWidget(label);
  findBox_ = new QLineEdit(find);
  // 256 pixels where there is room; narrower before the bar has to fold.
  findBox_->setMinimumWidth(120);
  findBox_->setMaximumWidth(256);
  findBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  findBox_->setMaxLength(255);
  findBox_->setToolTip("Text to find in layer names");
  findBox_->setAcceptDrops(false);  // a dropped file opens, its name is not search text
  find->addWidget(findBox_);
  for (const Button& b : {Button{kCmdBarFindNext, Artwork::kFindNext}, Button{kCmdBarFindPrevious, Artwork::kFindPrevious}}) {
    QAction* action = AddCommand(b.id);
    action->setIcon(ArtworkIcon(b.art));
    find->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, find);
  bars_[kFindBar] = find;
  connect(findBox_, &QLineEdit::textChanged, view_, &CTandrelView::FindTextChanged);
}

void CMainFrame::CreateStatusBar() {
  messagePane_ = new QLabel(this);
  messagePane_->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(messagePane_, 1);
  progress_ = new QProgressBar(messagePane_);
  progress_->setTextVisible(false);
  progress_->hide();
  cancelButton_ = new QToolButton(messagePane_);
  cancelButton_->setText("Cancel");
  cancelButton_->setToolTip("Stop loading; the files shown stay (Escape)");
  cancelButton_->setFocusPolicy(Qt::NoFocus);
  cancelButton_->hide();
  connect(cancelButton_, &QToolButton::clicked, this, &CMainFrame::CancelLoad);
  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressPollMs);
  connect(progressTimer_, &QTimer::timeout, this, [this] {
    if (load_) ShowProgressOf(*load_);
  });
  thumbnailTimer_ = new QTimer(this);
  thumbnailTimer_->setInterval(kThumbnailPollMs);
  connect(thumbnailTimer_, &QTimer::timeout, this, &CMainFrame::TakeThumbnails);
  pictureNote_ = new QLabel(this);
  pictureNote_->setTextFormat(Qt::PlainText);
  statusBar()->addPermanentWidget(pictureNote_);
  connect(view_, &CTandrelView::stateChanged, this, [this] { pictureNote_->setText(view_->PictureNote()); });
  zoomPane_ = new QLabel(this);
  zoomPane_->setTextFormat(Qt::PlainText);
  zoomPane_->setToolTip("Zoom of the left and, where it differs, the right image");
  statusBar()->addPermanentWidget(zoomPane_);
  zoomPane_->setText(view_->ZoomText());
  lockIndicators_ = new CLockIndicators(*statusBar(), MakeLockKeyReader());
  pixelControls_->AddToStatusBar(*statusBar());
  new CPreviewStatus(*view_, *statusBar(), this);
}

CExtToolControlBarNoBorder* CMainFrame::Bar(int barId) const {
  const auto it = bars_.find(barId);
  return it == bars_.end() ? nullptr : it->second;
}

QMenu* CMainFrame::createPopupMenu() {
  auto* menu = new QMenu(this);
  for (const int id : {kDifferenceBar, kFilterBar, kFindBar}) {
    // The bar's own toggle: checked exactly while the bar is shown.
    menu->addAction(bars_.at(id)->toggleViewAction());
  }
  return menu;
}

void CMainFrame::PlaceProgressBar() {
  const int textWidth = QFontMetrics(messagePane_->font()).horizontalAdvance(kLoadingText);
  const PaneBox box = tandrel::PlaceProgressBar({0, 0, messagePane_->width(), messagePane_->height()}, textWidth);
  // Cancel at the bar's right end.
  const int cancelWidth = cancelButton_->sizeHint().width();
  const int barWidth = std::max(box.width - cancelWidth - 4, 0);
  progress_->setGeometry(box.x, box.y, barWidth, std::max(box.height, 0));
  cancelButton_->setGeometry(box.x + barWidth + 4, box.y, cancelWidth, std::max(box.height, 0));
}

void CMainFrame::ShowSelectedRowChanges() {
  if (messagePane_ == nullptr) return;  // stateChanged may come before the status bar exists
  if (load_) return;  // the pane says "Loading..." until the load ends
  const QString& changes = view_->SelectedRowChanges();
  shownRowChanges_ =
      QFontMetrics(messagePane_->font()).elidedText(changes, Qt::ElideRight, std::max(messagePane_->width(), 0));
  messagePane_->setText(shownRowChanges_);
  // The whole line where the pane cuts it.
  messagePane_->setToolTip(shownRowChanges_ == changes ? QString() : PlainToolTip(changes));
}

void CMainFrame::UpdateCommandStates() {
  ViewCommandInputs inputs = view_->CommandInputs();
  inputs.loading = load_ != nullptr;
  for (const auto& [id, action] : actions_) {
    const CommandState state = GetCommandState(id, inputs);
    action->setEnabled(state.enabled);
    if (action->isCheckable()) action->setChecked(state.checked);
  }
}

void CMainFrame::Execute(int id) {
  if (load_) {
    // A key may ask for what the load has turned off.
    ViewCommandInputs inputs = view_->CommandInputs();
    inputs.loading = true;
    if (!GetCommandState(id, inputs).enabled) return;
  }
  RunCommand(id);
  UpdateCommandStates();
  ShowSelectedRowChanges();
  // Region steps and the zoom keys set the previews' zoom without a gesture.
  ShowZoom();
}

void CMainFrame::ShowZoom() {
  if (zoomPane_ != nullptr) zoomPane_->setText(view_->ZoomText());
}

void CMainFrame::RunCommand(int id) {
  // A toolbar button runs its menu command.
  const CommandEntry* entry = FindCommand(id);
  const int command = entry ? entry->RunsId() : id;
  switch (command) {
    case kCmdSelectLeftFile: ChooseFile(0); break;
    case kCmdSelectRightFile: ChooseFile(1); break;
    case kCmdRefresh: Refresh(); break;
    case kCmdSaveReport: SaveReport(); break;
    case kCmdExit: close(); break;
    case kCmdNextDifference: view_->GoToDifference(+1); break;
    case kCmdPreviousDifference: view_->GoToDifference(-1); break;
    case kCmdFindText:
      FocusFindBox();
      view_->FindAgain();
      break;
    case kCmdFindNext: view_->FindNext(); break;
    case kCmdFindPrevious: view_->FindPrevious(); break;
    case kCmdCollapseAll: view_->CollapseAll(); break;
    case kCmdExpandAll: view_->ExpandAll(); break;
    case kCmdSwapSides: view_->SwapSides(); break;
    case kCmdFilterAll: view_->SetFilter(kFilterAll); break;
    case kCmdFilterDifferences: view_->SetFilter(kFilterDifferences); break;
    case kCmdFilterMatches: view_->SetFilter(kFilterMatches); break;
    case kKeyZoomInStep:
    case kKeyZoomOutStep:
      view_->SetPreviewTool(command == kKeyZoomInStep ? kPreviewToolZoomIn : kPreviewToolZoomOut);
      view_->StepZoomKey(command == kKeyZoomInStep);
      break;
    case kCmdCountAppearance:
      if (view_->SetCountAppearance(!view_->CommandInputs().countAppearance)) StartLoad({}, true);
      break;
    case kCmdModeSideBySide:
    case kCmdModeDifference:
    case kCmdModeSwipe:
    case kCmdModeOnionSkin:
    case kCmdModeBlink: view_->SetPixelMode(PixelViewMode(command - kCmdModeSideBySide + 1)); break;
    case kCmdNextRegion: view_->StepRegion(+1); break;
    case kCmdPreviousRegion: view_->StepRegion(-1); break;
    case kCmdCompositeAuto:
    case kCmdCompositeStored:
    case kCmdCompositeLayers: {
      const auto choice = CompositeChoice(command - kCmdCompositeAuto);
      if (choice != view_->CompositeChoiceInUse() && view_->SetCompositeChoice(choice)) StartLoad({}, true, true);
      break;
    }
    case kCmdSelectedLayer: view_->SetLayerAlone(!view_->LayerAlone()); break;
    case kCmdSideBySideOutlines: view_->SetSideBySideOutlines(!view_->PixelView().SideBySideOutlines()); break;
    case kCmdActualPixels: view_->ShowActualPixels(); break;
    case kCmdPreviewRoom: view_->TogglePreviewRoom(); break;
    case kCmdLegend: ShowLegend(this); break;
    case kCmdHelpTopics: ShowHelp(); break;
    case kCmdAbout: ShowAbout(); break;
    default:
      if (command >= kCmdToolDrag && command <= kCmdToolFit) view_->SetPreviewTool(command - kCmdToolDrag + 1);
      break;
  }
}

bool CMainFrame::OpenSide(int side, const std::string* name) {
  if (side != 0 && side != 1) return false;
  std::array<SideRequest, 2> requests;
  requests[side].action = name ? SideRequest::Action::kLoad : SideRequest::Action::kUnload;
  if (name) requests[side].name = *name;
  return StartLoad(std::move(requests));
}

bool CMainFrame::OpenSides(const std::string* left, const std::string* right) {
  std::array<SideRequest, 2> requests;
  const std::string* names[2] = {left, right};
  for (int side = 0; side < 2; ++side) {
    if (names[side] == nullptr) continue;
    requests[side].action = SideRequest::Action::kLoad;
    requests[side].name = *names[side];
  }
  return StartLoad(std::move(requests));
}

bool CMainFrame::StartLoad(std::array<SideRequest, 2> requests, bool rebuild, bool remakeComposites) {
  if (busy_) return false;
  for (int side = 0; side < 2; ++side) {
    SideRequest& request = requests[side];
    loadNames_[side] = request.name;
    if (request.action == SideRequest::Action::kLoad) {
      const std::string fullName = AbsoluteFileName(request.name);
      if (!fullName.empty()) request.name = fullName;  // else the working folder is gone: the name as given
    }
    // Where the load fails, the side keeps the document it has; the load
    // reads it meanwhile, and nothing replaces it before the load ends.
    request.current = doc_.GetSideDocument(side);
  }
  busy_ = true;
  load_ = std::make_shared<CPairLoad>(std::move(requests), view_->ComparisonOptionsToBuild(), rebuild,
                                      view_->CompositeChoiceInUse(), remakeComposites);
  load_->SetDifferenceThreshold(view_->Difference().Threshold());
  ShowLoadProgress(true);
  view_->SetLoading(true);
  UpdateCommandStates();
  if (loadThread_ == LoadThread::kInPlace) {
    if (runLoadWork)
      runLoadWork([this] { load_->Run(); });
    else
      load_->Run();
    return FinishLoad();
  }
  loadWorker_ = std::thread([this, load = load_, run = runLoadWork] {
    if (run)
      run([&load] { load->Run(); });
    else
      load->Run();
    // The destructor joins this thread before the window goes, and a call
    // queued for a window that went is dropped.
    QMetaObject::invokeMethod(this, [this] { FinishLoad(); }, Qt::QueuedConnection);
  });
  return true;
}

bool CMainFrame::FinishLoad() {
  if (loadWorker_.joinable()) loadWorker_.join();
  const std::shared_ptr<CPairLoad> load = std::move(load_);
  if (!load) return false;
  ShowProgressOf(*load);  // the bar ends where the load did
  ShowLoadProgress(false);
  view_->SetLoading(false);
  if (closing_) {
    busy_ = false;
    return false;
  }
  // What the load changes in the settings is written once, at the end.
  const CSettingsStore::Batch batch(settings_);
  if (load->ChangesThePair()) {
    thumbnails_.reset();  // they were rendering rows that go now
    // The old documents go only after the lists let go of the rows pointing into them.
    std::array<std::unique_ptr<CPSDDocument>, 2> previous;
    for (int side = 0; side < 2; ++side) {
      SideOutcome& outcome = load->Side(side);
      if (!outcome.changed) continue;
      const std::string name = outcome.document ? load->Request(side).name : std::string();
      const std::string* shown = outcome.document ? &name : nullptr;
      previous[side] = doc_.SetSide(side, std::move(outcome.document), name);
      view_->OnSideLoaded(side, shown);
      WriteCurrentFile(settings_, side, shown);
    }
    ++rebuildCount_;
    // A side that kept its document keeps its thumbnails: the rows made anew take them over.
    for (int side = 0; side < 2; ++side) {
      const CLayersListModel& shown = view_->List(side).Model();
      if (!load->Side(side).changed && shown.OwnDocument() == load->ResultDocument(side))
        CopyThumbnailsOfSameRecords(shown.AllRows(), load->Rows(side));
    }
    view_->ShowLoadedPair(*load);
    StartThumbnails();
    // The lists are what a new pair is read in first (the keys of the
    // differences and the filters count there, not in a name box).
    view_->List(doc_.GetSideDocument(0) != nullptr || doc_.GetSideDocument(1) == nullptr ? 0 : 1)
        .setFocus(Qt::OtherFocusReason);
  }
  bool all = true;
  for (int side = 0; side < 2 && !load->Cancelled(); ++side) {
    const std::string& error = load->Side(side).error;
    if (load->Request(side).action != SideRequest::Action::kLoad || load->Side(side).changed) continue;
    all = false;
    if (error.empty()) continue;
    const QString shown = QString::fromStdString(loadNames_[side]);
    const QString text = QString::asprintf("Unable to open \n'%s'", shown.toUtf8().constData());
    ShowError(text, "Open file", QString::fromStdString(error));
  }
  busy_ = false;
  ShowSelectedRowChanges();
  UpdateCommandStates();
  // After the batch above has written (or failed to write) the settings.
  QMetaObject::invokeMethod(this, &CMainFrame::ReportSettingsProblem, Qt::QueuedConnection);
  emit workEnded();
  return all && !load->Cancelled();
}

void CMainFrame::CancelLoad() {
  if (load_) load_->Cancel();
}

void CMainFrame::ShowLoadProgress(bool on) {
  if (!on) {
    progressTimer_->stop();
    progress_->hide();
    cancelButton_->hide();
    messagePane_->clear();
    return;
  }
  PlaceProgressBar();
  progress_->setRange(0, 0);  // no total until the files are read
  progress_->show();
  cancelButton_->show();
  messagePane_->setToolTip(QString());
  messagePane_->setText(kLoadingText);
  progressTimer_->start();
}

void CMainFrame::ShowProgressOf(const CPairLoad& load) {
  const int total = load.ProgressTotal();
  if (total <= 0) return;
  if (progress_->maximum() != total) progress_->setRange(0, total);
  progress_->setValue(std::min(load.ProgressDone(), total));
}

void CMainFrame::StartThumbnails() {
  std::vector<CThumbnailQueue::Job> jobs;
  for (int side = 0; side < 2; ++side) {
    const CLayersListModel& model = view_->List(side).Model();
    for (const std::unique_ptr<CLayerItem>& row : model.AllRows()) {
      if (row->kind != CLayerItem::kKindLayer) continue;
      auto& layerRow = static_cast<CLayerItem_Layer&>(*row);
      if (layerRow.thumbnailsPending) jobs.push_back({model.OwnDocument(), &layerRow});
    }
  }
  if (jobs.empty()) return;
  thumbnails_ = std::make_unique<CThumbnailQueue>();
  thumbnails_->Start(std::move(jobs), WorkerThreadCount(), view_->LayerRowsInView());
  thumbnailTimer_->start();
}

void CMainFrame::TakeThumbnails() {
  if (!thumbnails_) {
    thumbnailTimer_->stop();
    return;
  }
  // Scrolled rows are next.
  thumbnails_->MoveForward(view_->LayerRowsInView());
  if (thumbnails_->TakeFinished() > 0) {
    view_->List(0).viewport()->update();
    view_->List(1).viewport()->update();
  }
  if (thumbnails_->Done()) {
    thumbnails_.reset();
    thumbnailTimer_->stop();
  }
}

bool CMainFrame::ThumbnailsPending() const { return thumbnails_ != nullptr; }

void CMainFrame::BringToFront() {
  // Activation only: a window the user minimised stays minimised.
  raise();
  activateWindow();
}

void CMainFrame::Refresh() {
  if (busy_) return;
  std::string paths[2];
  const std::string* changed[2] = {};
  for (int side = 0; side < 2; ++side)
    if (doc_.HasSideChanged(side) != 0 && doc_.GetSidePath(side, paths[side])) changed[side] = &paths[side];
  if (changed[0] || changed[1]) {
    std::array<SideRequest, 2> requests;
    for (int side = 0; side < 2; ++side) {
      if (changed[side] == nullptr) continue;
      requests[side].action = SideRequest::Action::kLoad;
      requests[side].name = *changed[side];
    }
    // The comparison is made again even where a file no longer reads (its
    // side keeps the document it had).
    StartLoad(std::move(requests), true);
  }
  // A deleted file has no time to compare: said here, not taken for unchanged.
  for (int side = 0; side < 2; ++side) {
    if (!doc_.SideFileGone(side) || !doc_.GetSidePath(side, paths[side])) continue;
    const QString text = QString("The %1 file is no longer there:\n'%2'\nThe window keeps showing it as it was loaded.")
                             .arg(side == 0 ? "left" : "right", QString::fromStdString(paths[side]));
    ShowError(text, "Refresh", QString());
  }
}

void CMainFrame::ChooseFile(int side) {
  std::string current;
  if (!doc_.GetSidePath(side, current)) current.clear();
  const QString start = QString::fromStdString(DialogStartFolder(current, lastDialogFolder_));
  QString name;
  if (chooseFileName) {
    name = chooseFileName(side, start);
  } else {
    name = QFileDialog::getOpenFileName(this, side == 0 ? "Select left file" : "Select right file", start,
                                        "Photoshop documents (*.psd *.psb)");
  }
  if (name.isEmpty()) return;
  // The dialog shows names as text: the file is the one whose bytes show so.
  const std::string file = FileNameFromDisplay(name.toStdString());
  lastDialogFolder_ = FolderOf(file);
  OpenSide(side, &file);
}

std::string CMainFrame::GetFindText() const {
  return Utf8ToCp1251(findBox_->text().toStdString(), CLayersNavigator::kMaxFindTextBytes);
}

void CMainFrame::FocusFindBox() {
  // A find bar the user hid comes back: the box is where the search is typed.
  if (CExtToolControlBarNoBorder* bar = Bar(kFindBar); bar && bar->isHidden()) bar->show();
  findBox_->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::DropFiles(const std::vector<std::string>& paths, int x) {
  if (paths.empty()) return;
  const std::string file = paths.front();
  OpenSide(x > width() / 2 ? 1 : 0, &file);
}

void CMainFrame::ShowAtSavedPlace() {
  std::string text;
  std::optional<WindowPlacement> saved;
  if (settings_.ReadString(kSettingWindowPlacement, text)) saved = ParseWindowPlacement(text);
  // Saved in the screen's pixels: at another scale the window covers as much of the screen.
  if (saved) saved->normal = ScaledBox(saved->normal, 1.0, devicePixelRatioF());
  std::vector<ScreenBox> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    screens.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  const QRect start = geometry();
  const ScreenBox wanted = saved ? saved->normal : ScreenBox{start.x(), start.y(), kDefaultWidth, kDefaultHeight};
  const ScreenBox placed = PlaceOnScreens(wanted, screens, kMinimumWidth, kMinimumHeight);
  // The place is the frame's (title bar included), so a window saved at the
  // screen's top comes back with its title bar on screen.
  resize(placed.width, placed.height);
  if (saved) move(placed.x, placed.y);
  if (saved && saved->maximized)
    showMaximized();
  else
    show();
  // The window manager's frame is known only once the window is mapped: a
  // window as large as the screen then loses the frame's height at its foot.
  if (!(saved && saved->maximized)) QTimer::singleShot(kFrameSettleMs, this, [this] { KeepFrameOnScreen(); });
}

void CMainFrame::KeepFrameOnScreen() {
  if (isMaximized() || isFullScreen()) return;
  const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  const int extraWidth = frame.width() - width(), extraHeight = frame.height() - height();
  const int fitWidth = std::min(width(), area.width() - extraWidth);
  const int fitHeight = std::min(height(), area.height() - extraHeight);
  if (fitWidth != width() || fitHeight != height()) resize(fitWidth, fitHeight);
  const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - fitWidth - extraWidth));
  const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - fitHeight - extraHeight));
  if (x != frame.x() || y != frame.y()) move(x, y);
}

void CMainFrame::SavePlacement() {
  const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  if (normal.isEmpty()) return;
  // Saved: where the frame begins (as move() takes it) and the inside's size.
  const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
  const QPoint frame = normal.topLeft() - frameOffset;
  const WindowPlacement placement{
      ScaledBox({frame.x(), frame.y(), normal.width(), normal.height()}, devicePixelRatioF(), 1.0), isMaximized()};
  settings_.WriteString(kSettingWindowPlacement, FormatWindowPlacement(placement));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  SavePlacement();
  if (load_) {
    closing_ = true;
    load_->Cancel();
  }
  QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // While a pair loads, a dropped file would not open: the drop is refused.
  if (!busy_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (!DropUrls(event->mimeData()->urls(), event->position().toPoint().x())) return;
  event->acceptProposedAction();
}

bool CMainFrame::DropUrls(const QList<QUrl>& urls, int x) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls) {
    // The path's bytes as the URL encodes them: a name that is not UTF-8
    // stays itself, where toLocalFile() would make it text.
    if (url.isLocalFile())
      paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  if (paths.empty()) return false;
  // Drops on any child (the name boxes, the find box) arrive here: the side
  // is the half of the window under the pointer.
  DropFiles(paths, x);
  return true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == messagePane_ && event->type() == QEvent::Resize) {
    PlaceProgressBar();
    // The cut depends on the pane's width; a loading message stays.
    if (messagePane_->text() == shownRowChanges_) ShowSelectedRowChanges();
  }
  // A Space let go while another window had the keys never arrives here.
  if (watched == this && event->type() == QEvent::WindowDeactivate) view_->EndSpacePan();
  if (event->type() == QEvent::KeyRelease) {
    // Space let go ends a pan that Space began.
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) view_->EndSpacePan();
    return QMainWindow::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  const auto* keyEvent = static_cast<const QKeyEvent*>(event);
  // Enter and Shift+Enter in the find box go to the next and previous match.
  if (widget == findBox_ && (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)) {
    Execute(keyEvent->modifiers() & Qt::ShiftModifier ? kCmdFindPrevious : kCmdFindNext);
    return true;
  }
  // Escape in the window (not in an open menu or dialog) cancels a load.
  if (load_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    load_->Cancel();
    return true;
  }
  if (busy_ && !load_) return false;  // a failure is being shown
  const bool inView = widget == view_ || view_->isAncestorOf(widget);
  const auto* combo = qobject_cast<const QComboBox*>(widget);
  const bool inTextBox = qobject_cast<const QLineEdit*>(widget) != nullptr || (combo && combo->isEditable());
  // Space held pans the previews with the drag tool, whatever tool is chosen;
  // in a text box it is typed and on a focused button it presses the button.
  if (keyEvent->key() == Qt::Key_Space && keyEvent->modifiers() == Qt::NoModifier && !inTextBox &&
      qobject_cast<const QAbstractButton*>(widget) == nullptr && qobject_cast<const QAbstractSlider*>(widget) == nullptr) {
    if (!keyEvent->isAutoRepeat()) view_->BeginSpacePan();
    return true;
  }
  const std::optional<int32_t> command =
      CommandForKey(ToKeyStroke(static_cast<const QKeyEvent&>(*event)), inView, inTextBox);
  if (!command) return false;
  Execute(*command);
  return true;
}

void CMainFrame::ShowError(const QString& text, const QString& caption, const QString& detail) {
  if (showError) {
    showError(text, caption, detail);
    return;
  }
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);  // the text names files and quotes them
  if (!detail.isEmpty()) box.setDetailedText(detail);
  box.exec();
}

void CMainFrame::ShowNote(const QString& text) { statusBar()->showMessage(text, kNoteMs); }

void CMainFrame::SaveReport() {
  std::string left, right;
  if (!doc_.GetSidePath(0, left) || !doc_.GetSidePath(1, right)) {
    ShowError("Open a left and a right file first.", "Save report", QString());
    return;
  }
  const QString file = QFileDialog::getSaveFileName(this, "Save report", "report.html", "HTML report (*.html)");
  if (file.isEmpty()) return;
  if (!reportSaver_) reportSaver_ = new CReportSaver(this);
  messagePane_->setText("Saving report...");
  // The report counts as the window does (its threshold and its appearance
  // setting) and shows the pictures the window shows.
  const ReportCounting counting{view_->Difference().Threshold(), view_->CountsAppearance(),
                                CompositeChoiceName(view_->CompositeChoiceInUse())};
  reportSaver_->Start(file, left, right, counting, [this](bool saved, const QString& message, const QString& detail) {
    messagePane_->setText(saved ? message : QString());
    if (!saved) ShowError(message, "Save report", detail);
  });
}

void CMainFrame::ShowHelp() {
  const QString manual = ManualPath();
  if (manual.isEmpty()) {
    ShowError("The manual was not found. It is looked for at:\n" + ManualCandidates().join("\n"), "Help", QString());
    return;
  }
  const auto noBrowser = [this, manual] {
    ShowError("No web browser could be started to show the manual.\nOpen it in a browser yourself:\n" + manual, "Help",
              QString());
  };
  // xdg-open ends with an error when no program takes the page, which Qt's
  // own opening does not pass on: it is run here and its end looked at.
  const std::string opener = FindProgramOnPath("xdg-open");
  if (opener.empty()) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual))) noBrowser();
    return;
  }
  auto* process = new QProcess(this);
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  connect(process, &QProcess::errorOccurred, this, [process, noBrowser](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    noBrowser();
    process->deleteLater();
  });
  connect(process, &QProcess::finished, this, [process, noBrowser](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) noBrowser();
    process->deleteLater();
  });
  process->start(QString::fromStdString(opener), {manual});
}

void CMainFrame::ShowAbout() {
  CAbout about;
  about.DoModal();
}

}  // namespace tandrel
