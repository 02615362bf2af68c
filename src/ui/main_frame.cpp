#include "ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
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
#include <QThread>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "views/command_states.h"
#include "views/dialog_folder.h"
#include "views/key_commands.h"
#include "views/preview_model.h"
#include "views/file_name_text.h"
#include "views/pane_layout.h"
#include "views/window_placement.h"
#include "platform/absolute_name.h"
#include "platform/process_start.h"
#include "platform/tandrel_settings.h"
#include "psd/text_encoding.h"
#include "ui/about.h"
#include "ui/artwork.h"
#include "ui/lock_indicators.h"
#include "ui/key_stroke.h"
#include "ui/lock_keys.h"
#include "ui/report_saver.h"
#include "ui/tool_control_bar.h"
#include "ui/pixel_mode_controls.h"

namespace tandrel {
namespace {

constexpr char kLoadingText[] = "Loading...";
constexpr int kProgressPaintMs = 40;
constexpr int kNoteMs = 4000;

// What the user does with the mouse and the keyboard (a load ignores it).
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

// Where the manual may lie: beside the program (a build tree) or installed.
QStringList ManualCandidates() {
  const QString dir = QCoreApplication::applicationDirPath();
  return {dir + "/manual.html", QDir::cleanPath(dir + "/../share/doc/tandrel/manual.html")};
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
    connect(view_, signal, this, [this] {
      if (zoomPane_ != nullptr) zoomPane_->setText(view_->ZoomText());
    });
  doc_.SetTaskRunner([this](const std::function<void()>& task) { RunBesideEvents(task); });
  pixelControls_ = new CPixelModeControls(*view_, this);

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
  const CSettingsStore::Batch batch(settings_);
  WriteCurrentFile(settings_, 0, nullptr);
  WriteCurrentFile(settings_, 1, nullptr);
}

QAction* CMainFrame::AddCommand(int id, const QString& text, bool checkable) {
  auto* action = new QAction(text, this);
  action->setCheckable(checkable);
  action->setData(id);
  connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
  actions_[id] = action;
  return action;
}

QAction* CMainFrame::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(AddCommand(kCmdSelectLeftFile, "Select &left file...\tCtrl+L"));
  file->addAction(AddCommand(kCmdSelectRightFile, "Select &right file...\tCtrl+R"));
  file->addAction(AddCommand(kCmdRefresh, "Refresh\tF5"));
  file->addAction("Save &report...", this, &CMainFrame::SaveReport);
  file->addAction(AddCommand(kCmdExit, "E&xit"));

  QMenu* search = menuBar()->addMenu("Search");
  search->addAction(AddCommand(kCmdNextDifference, "&Next difference\tCtrl+N"));
  search->addAction(AddCommand(kCmdPreviousDifference, "&Previous difference\tCtrl+P"));
  search->addSeparator();
  search->addAction(AddCommand(kCmdFindText, "&Find text\tCtrl+F"));
  search->addAction(AddCommand(kCmdFindNext, "Find next\tF3"));
  search->addAction(AddCommand(kCmdFindPrevious, "Find previous\tF4"));

  QMenu* view = menuBar()->addMenu("View");
  view->addAction(AddCommand(kCmdCollapseAll, "C&ollapse all\tCtrl+O"));
  view->addAction(AddCommand(kCmdExpandAll, "&Expand all\tCtrl+E"));
  view->addAction(AddCommand(kCmdSwapSides, "S&wap sides\tCtrl+W"));
  view->addSeparator();
  view->addAction(AddCommand(kCmdFilterAll, "&All\tCtrl+A", true));
  view->addAction(AddCommand(kCmdFilterDifferences, "Only &differences \tCtrl+D", true));
  view->addAction(AddCommand(kCmdFilterMatches, "Only &matches\tCtrl+M", true));
  pixelControls_->AddToMenu(*view);

  QMenu* preview = menuBar()->addMenu("Preview");
  preview->addAction(AddCommand(kCmdToolDrag, "Drag\tCtrl+H", true));
  preview->addAction(AddCommand(kCmdToolZoomArea, "Zoom area\tCtrl+Shift+I", true));
  preview->addAction(AddCommand(kCmdToolZoomIn, "Zoom in\tCtrl+ +", true));
  preview->addAction(AddCommand(kCmdToolZoomOut, "Zoom out\tCtrl+ -", true));
  preview->addAction(AddCommand(kCmdToolFit, "Fit image\tCtrl+0", true));

  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(AddCommand(kCmdHelpTopics, "Help topics..."));
  help->addAction(AddCommand(kCmdAbout, "About Tandrel..."));
}

void CMainFrame::CreateToolBars() {
  struct Button {
    int id;
    Artwork art;
    const char* tooltip;
    bool checkable;
  };
  auto makeBar = [this](const char* title, int id, std::initializer_list<Button> buttons) {
    auto* bar = new CExtToolControlBarNoBorder(title, id, this);
    for (const Button& b : buttons) {
      QAction* action = AddCommand(b.id, b.tooltip, b.checkable);
      action->setIcon(ArtworkIcon(b.art));
      action->setToolTip(b.tooltip);
      bar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, bar);
    bars_[id] = bar;
    return bar;
  };
  makeBar("Differences", kDifferenceBar,
          {{kCmdBarNextDifference, Artwork::kNextDifference, "Go to the next difference", false},
           {kCmdBarPreviousDifference, Artwork::kPreviousDifference, "Go to the previous difference", false}});
  makeBar("Filter", kFilterBar,
          {{kCmdBarFilterAll, Artwork::kFilterAll, "Show both differences and matches", true},
           {kCmdBarFilterDifferences, Artwork::kFilterDifferences, "Show differences only", true},
           {kCmdBarFilterMatches, Artwork::kFilterMatches, "Show matches only", true}});
  CExtToolControlBarNoBorder* viewBar = makeBar("View", kViewBar,
          {{kCmdBarCollapseAll, Artwork::kCollapseAll, "Collapse all folders and effects", false},
           {kCmdBarExpandAll, Artwork::kExpandAll, "Expand all folders and effects", false},
           {kCmdBarRefresh, Artwork::kRefresh, "Refresh view", false},
           {kCmdBarSwapSides, Artwork::kSwapSides, "Swap sides", false}});
  // The view bar has no show/hide command, in whatever menu Qt would offer it.
  viewBar->toggleViewAction()->setEnabled(false);
  viewBar->toggleViewAction()->setVisible(false);
  pixelControls_->AddToBar(*viewBar);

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
  findBox_->setFixedWidth(256);
  findBox_->setMaxLength(255);
  findBox_->setToolTip("Text to find in layer names");
  findBox_->setAcceptDrops(false);  // a dropped file opens, its name is not search text
  find->addWidget(findBox_);
  for (const Button& b : {Button{kCmdBarFindNext, Artwork::kFindNext, "Find next", false},
                          Button{kCmdBarFindPrevious, Artwork::kFindPrevious, "Find previous", false}}) {
    QAction* action = AddCommand(b.id, b.tooltip);
    action->setIcon(ArtworkIcon(b.art));
    action->setToolTip(b.tooltip);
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
  zoomPane_ = new QLabel(this);
  zoomPane_->setTextFormat(Qt::PlainText);
  zoomPane_->setToolTip("Zoom of the left and, where it differs, the right image");
  statusBar()->addPermanentWidget(zoomPane_);
  zoomPane_->setText(view_->ZoomText());
  lockIndicators_ = new CLockIndicators(*statusBar(), MakeLockKeyReader());
  pixelControls_->AddToStatusBar(*statusBar());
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
  progress_->setGeometry(box.x, box.y, std::max(box.width, 0), std::max(box.height, 0));
}

void CMainFrame::ShowSelectedRowChanges() {
  if (messagePane_ == nullptr) return;  // stateChanged may come before the status bar exists
  const QString& changes = view_->SelectedRowChanges();
  shownRowChanges_ =
      QFontMetrics(messagePane_->font()).elidedText(changes, Qt::ElideRight, std::max(messagePane_->width(), 0));
  messagePane_->setText(shownRowChanges_);
  // The whole line where the pane cuts it.
  messagePane_->setToolTip(shownRowChanges_ == changes ? QString() : changes);
}

void CMainFrame::UpdateCommandStates() {
  const ViewCommandInputs inputs = view_->CommandInputs();
  for (const auto& [id, action] : actions_) {
    const CommandState state = GetCommandState(id, inputs);
    action->setEnabled(state.enabled);
    if (action->isCheckable()) action->setChecked(state.checked);
  }
}

void CMainFrame::Execute(int id) {
  switch (id) {
    case kCmdSelectLeftFile: ChooseFile(0); break;
    case kCmdSelectRightFile: ChooseFile(1); break;
    case kCmdRefresh:
    case kCmdBarRefresh: Refresh(); break;
    case kCmdExit: close(); break;
    case kCmdNextDifference:
    case kCmdBarNextDifference: view_->GoToDifference(+1); break;
    case kCmdPreviousDifference:
    case kCmdBarPreviousDifference: view_->GoToDifference(-1); break;
    case kCmdFindText:
      FocusFindBox();
      view_->FindAgain();
      break;
    case kCmdFindNext:
    case kCmdBarFindNext: view_->FindNext(); break;
    case kCmdFindPrevious:
    case kCmdBarFindPrevious: view_->FindPrevious(); break;
    case kCmdCollapseAll:
    case kCmdBarCollapseAll: view_->CollapseAll(); break;
    case kCmdExpandAll:
    case kCmdBarExpandAll: view_->ExpandAll(); break;
    case kCmdSwapSides:
    case kCmdBarSwapSides: view_->SwapSides(); break;
    case kCmdFilterAll:
    case kCmdBarFilterAll: view_->SetFilter(kFilterAll); break;
    case kCmdFilterDifferences:
    case kCmdBarFilterDifferences: view_->SetFilter(kFilterDifferences); break;
    case kCmdFilterMatches:
    case kCmdBarFilterMatches: view_->SetFilter(kFilterMatches); break;
    case kKeyZoomInStep:
    case kKeyZoomOutStep:
      view_->SetPreviewTool(id == kKeyZoomInStep ? kPreviewToolZoomIn : kPreviewToolZoomOut);
      view_->StepZoomKey(id == kKeyZoomInStep);
      break;
    case kCmdHelpTopics: ShowHelp(); break;
    case kCmdAbout: ShowAbout(); break;
    default:
      if (id >= kCmdToolDrag && id <= kCmdToolFit) view_->SetPreviewTool(id - kCmdToolDrag + 1);
      break;
  }
  UpdateCommandStates();
  ShowSelectedRowChanges();
}

void CMainFrame::RunBesideEvents(const std::function<void()>& task) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    task();
    done = true;
  });
  // Every event is handled meanwhile, so that the window manager's close
  // arrives; the user's clicks and keys stop in eventFilter, Escape cancels.
  loading_ = true;
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!done) QThread::msleep(10);
  }
  loading_ = false;
  worker.join();
}

bool CMainFrame::LoadAndRecord(int side, const std::string* name) {
  std::string fullName;
  if (name != nullptr) {
    fullName = AbsoluteFileName(*name);
    if (fullName.empty()) fullName = *name;  // the working folder is gone: the name as given
  }
  messagePane_->setText(kLoadingText);
  const bool loaded = doc_.LoadSide(side, name ? &fullName : nullptr);
  messagePane_->clear();
  if (!loaded && doc_.LastLoadCancelled()) return false;  // asked for: nothing to report
  if (loaded) {
    view_->OnSideLoaded(side, name ? &fullName : nullptr);
    WriteCurrentFile(settings_, side, name ? &fullName : nullptr);
  } else {
    const QString shown = QString::fromStdString(name ? *name : std::string());
    const QString text = QString::asprintf("Unable to open \n'%s'", shown.toUtf8().constData());
    ShowError(text, "Open file", QString::fromStdString(doc_.LastError()));
  }
  return loaded;
}

bool CMainFrame::OpenSide(int side, const std::string* name) {
  if (busy_ || (side != 0 && side != 1)) return false;
  busy_ = true;
  // What the opening changes in the settings is written once, at the end.
  const CSettingsStore::Batch batch(settings_);
  view_->SetDrawingEnabled(false);
  const bool loaded = LoadAndRecord(side, name);
  if (loaded && !closing_) RebuildWithProgress();
  view_->SetDrawingEnabled(true);
  busy_ = false;
  if (closing_) QuitAfterClose();
  UpdateCommandStates();
  ReportSettingsProblem();
  emit workEnded();
  return loaded;
}

bool CMainFrame::OpenSides(const std::string* left, const std::string* right) {
  if (busy_) return false;
  busy_ = true;
  const CSettingsStore::Batch batch(settings_);
  view_->SetDrawingEnabled(false);
  const std::string* names[2] = {left, right};
  bool all = true;
  for (int side = 0; side < 2 && !closing_; ++side)
    if (names[side] && !LoadAndRecord(side, names[side])) all = false;
  // Also after a failed load: the side keeps its document, the lists are made anew.
  if (!closing_) RebuildWithProgress();
  view_->SetDrawingEnabled(true);
  busy_ = false;
  if (closing_) QuitAfterClose();
  UpdateCommandStates();
  ReportSettingsProblem();
  emit workEnded();
  return all;
}

void CMainFrame::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void CMainFrame::Refresh() {
  if (busy_) return;
  std::string paths[2];
  const std::string* changed[2] = {};
  for (int side = 0; side < 2; ++side)
    if (doc_.HasSideChanged(side) != 0 && doc_.GetSidePath(side, paths[side])) changed[side] = &paths[side];
  if (changed[0] || changed[1]) OpenSides(changed[0], changed[1]);
  // A deleted file has no time to compare: said here, not taken for unchanged.
  for (int side = 0; side < 2; ++side) {
    if (!doc_.SideFileGone(side) || !doc_.GetSidePath(side, paths[side])) continue;
    const QString text = QString("The %1 file is no longer there:\n'%2'\nThe window keeps showing it as it was loaded.")
                             .arg(side == 0 ? "left" : "right", QString::fromStdString(paths[side]));
    ShowError(text, "Refresh", QString());
  }
}

void CMainFrame::RebuildWithProgress() {
  int total = 0;
  for (int side = 0; side < 2; ++side)
    if (const CPSDDocument* d = doc_.GetSideDocument(side)) total += d->CountLayersWithoutGroupEnds();
  if (total <= 0) total = 1;
  PlaceProgressBar();
  progress_->setRange(0, total);
  progress_->setValue(0);
  progress_->show();
  messagePane_->setText(kLoadingText);
  lastProgressPaint_ = 0;
  ++rebuildCount_;
  view_->RebuildComparison([this] { StepProgress(); });
  progress_->hide();
  ShowSelectedRowChanges();
}

void CMainFrame::StepProgress() {
  progress_->setValue(progress_->value() + 1);
  // Long rebuilds keep the window painting.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now - lastProgressPaint_ >= kProgressPaintMs) {
    lastProgressPaint_ = now;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
                                        "PSD File (*.psd)");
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
  std::vector<ScreenBox> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    screens.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  const QRect start = geometry();
  const ScreenBox wanted = saved ? saved->normal : ScreenBox{start.x(), start.y(), kDefaultWidth, kDefaultHeight};
  const ScreenBox placed = PlaceOnScreens(wanted, screens, kMinimumWidth, kMinimumHeight);
  if (saved)
    setGeometry(placed.x, placed.y, placed.width, placed.height);
  else
    resize(placed.width, placed.height);
  if (saved && saved->maximized)
    showMaximized();
  else
    show();
}

void CMainFrame::SavePlacement() {
  const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  if (normal.isEmpty()) return;
  const WindowPlacement placement{{normal.x(), normal.y(), normal.width(), normal.height()}, isMaximized()};
  settings_.WriteString(kSettingWindowPlacement, FormatWindowPlacement(placement));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  SavePlacement();
  if (busy_ && !closing_) {
    closing_ = true;
    doc_.CancelLoad();
  }
  QMainWindow::closeEvent(event);
}

void CMainFrame::QuitAfterClose() {
  // Queued for the application's own loop: closed during a load at start-up,
  // the window's last-window quit came before that loop ran and went unheard.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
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
  if (loading_ && IsUserInput(event->type())) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      doc_.CancelLoad();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this || busy_) return false;
  const bool inView = widget == view_ || view_->isAncestorOf(widget);
  const auto* combo = qobject_cast<const QComboBox*>(widget);
  const bool inTextBox = qobject_cast<const QLineEdit*>(widget) != nullptr || (combo && combo->isEditable());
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
  reportSaver_->Start(file, left, right, [this](bool saved, const QString& message, const QString& detail) {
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
