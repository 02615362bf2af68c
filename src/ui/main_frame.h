#pragma once
// The program's only top-level window: menus, the four toolbars in one row
// (the find bar at the right), the status bar with the loading progress,
// and the operations that bring a file into a side: the file dialog,
// dropped files, OpenSide and Refresh. Keyboard shortcuts are looked at
// here, before any widget sees them.
#include <QList>
#include <QMainWindow>
#include <QUrl>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings_store.h"
#include "ui/tandrel_doc.h"
#include "ui/tandrel_view.h"
#include "views/pair_load.h"
#include "views/tandrel_app.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTimer;
class QToolButton;

namespace tandrel {

class CPixelModeControls;
class CThumbnailQueue;

class CExtToolControlBarNoBorder;
class CLockIndicators;
class CReportSaver;

class CMainFrame : public QMainWindow, public IViewHost, public IAppFrame {
  Q_OBJECT
 public:
  static constexpr int kMinimumWidth = 666;
  static constexpr int kMinimumHeight = 333;
  static constexpr int kDefaultWidth = 1100;
  static constexpr int kDefaultHeight = 760;
  // The toolbars, by the identifiers that are also their show/hide commands.
  static constexpr int kDifferenceBar = 158;
  static constexpr int kViewBar = 178;
  static constexpr int kFilterBar = 179;
  static constexpr int kFindBar = 125;

  explicit CMainFrame(CSettingsStore& settings, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Loads name into side (nullptr unloads it) and shows the new comparison;
  // a file that cannot be read is reported and the pair stays as it was.
  // With loads on a worker (the default) the pair shown stays until the new
  // one is ready, and the return says only whether the load started.
  bool OpenSide(int side, const std::string* name) override;
  // Loads the sides given a name (none: the side stays as it is), then shows
  // the comparison once; a side that cannot be opened keeps its document and
  // is reported, and false is returned.
  bool OpenSides(const std::string* left, const std::string* right) override;
  // Loading, or showing a failure: OpenSide and OpenSides refuse until workEnded.
  bool IsBusy() const override { return busy_; }
  // Where a load's work runs: on a thread of its own while the window
  // answers (the default), or in place, OpenSide returning once the new pair
  // shows and with what it did.
  enum class LoadThread { kWorker, kInPlace };
  void SetLoadThread(LoadThread where) { loadThread_ = where; }
  // Runs a load's work on its worker; by default it simply calls it. Tests
  // make loads slow with it.
  std::function<void(const std::function<void()>& work)> runLoadWork;
  // Stops the load in hand; the pair shown stays as it is.
  void CancelLoad();
  bool IsLoading() const { return load_ != nullptr; }
  // Rows still waiting for their thumbnails.
  bool ThumbnailsPending() const;
  void BringToFront() override;
  // Shows the window with the size, place and maximised state it was last
  // closed with, brought onto the screens there are now; 1100 x 760 the
  // first time.
  void ShowAtSavedPlace();
  void ChooseFile(int side) override;
  // Reloads the sides whose files changed on disk, then rebuilds once.
  void Refresh() override;
  std::string GetFindText() const override;
  // Through showError when set, else a message box.
  void ShowError(const QString& text, const QString& caption, const QString& detail) override;
  // A note in the status bar for a few seconds.
  void ShowNote(const QString& text) override;
  void FocusFindBox();
  // Opens the first of the dropped files on the side under x.
  void DropFiles(const std::vector<std::string>& paths, int x);
  // The local files of dropped URLs, as bytes, to DropFiles; false for none.
  bool DropUrls(const QList<QUrl>& urls, int x);
  // Runs a command of the command table (a menu item, a toolbar button or a
  // key), unless a load in hand has turned it off.
  void Execute(int commandId);
  void UpdateCommandStates();
  // The previews' zoom in the status bar.
  void ShowZoom();
  // The selected row's changes in the message pane, cut to its width.
  void ShowSelectedRowChanges();

  CTandrelDoc& Doc() { return doc_; }
  CTandrelView& View() const { return *view_; }
  QAction* Action(int commandId) const;
  QLineEdit& FindBox() const { return *findBox_; }
  QProgressBar& Progress() const { return *progress_; }
  QToolButton& CancelButton() const { return *cancelButton_; }
  QLabel& MessagePane() const { return *messagePane_; }
  CLockIndicators& LockIndicators() const { return *lockIndicators_; }
  QLabel& ZoomPane() const { return *zoomPane_; }
  CPixelModeControls& PixelControls() const { return *pixelControls_; }
  CExtToolControlBarNoBorder* Bar(int barId) const;
  // The toolbar area's context menu: show/hide toggles for the difference,
  // filter and find bars only; the view bar and the menu bar always stay.
  QMenu* createPopupMenu() override;
  // Comparisons shown so far (each load, unload or refresh that changed the pair).
  int RebuildCount() const { return rebuildCount_; }

  // How failures reach the user (a message box unless replaced) and how a
  // file is chosen (the file dialog unless replaced); tests replace both.
  std::function<void(const QString& text, const QString& caption, const QString& detail)> showError;
  std::function<QString(int side, const QString& startFolder)> chooseFileName;

 signals:
  // A load finished or was cancelled; the window takes new work again.
  void workEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing during a load cancels it and closes at once.
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  // The action of a command of the command table, with its text, key and check.
  QAction* AddCommand(int id);
  // The handler of each command (a toolbar button runs its menu command).
  void RunCommand(int id);
  // Starts a load of the sides asked for; see OpenSides. With `rebuild`, the
  // lists are made again even where no side is loaded (the counting changed).
  bool StartLoad(std::array<SideRequest, 2> requests, bool rebuild = false, bool remakeComposites = false);
  // Takes a finished load over: shows its pair or its failures; see OpenSides.
  bool FinishLoad();
  void ShowLoadProgress(bool on);
  void ShowProgressOf(const CPairLoad& load);
  void PlaceProgressBar();
  // Renders the new pair's thumbnails in the background, the rows in view first.
  void StartThumbnails();
  void TakeThumbnails();
  void ShowHelp();
  // File > Save report...: asks for a file, then tandrel-diff writes it.
  void SaveReport();
  void ShowAbout();
  // Tells the user, once, that the settings file cannot be read.
  void ReportSettingsProblem();
  void SavePlacement();
  // Shrinks and moves the window so that its frame, title bar included, lies
  // on the screen it is on.
  void KeepFrameOnScreen();

  CSettingsStore& settings_;
  CTandrelDoc doc_;
  CTandrelView* view_ = nullptr;
  CPixelModeControls* pixelControls_ = nullptr;
  std::map<int, QAction*> actions_;
  std::map<int, CExtToolControlBarNoBorder*> bars_;
  QLineEdit* findBox_ = nullptr;
  QLabel* messagePane_ = nullptr;
  CReportSaver* reportSaver_ = nullptr;
  QLabel* zoomPane_ = nullptr;
  QLabel* pictureNote_ = nullptr;  // what the previews show, when not the stored composites
  std::string lastDialogFolder_;  // where the last file chosen in a dialog lay
  QString shownRowChanges_;  // the pane's text as ShowSelectedRowChanges set it
  QProgressBar* progress_ = nullptr;
  CLockIndicators* lockIndicators_ = nullptr;
  QToolButton* cancelButton_ = nullptr;
  bool busy_ = false;
  bool closing_ = false;  // closed while loading: the load's result is dropped
  int rebuildCount_ = 0;
  LoadThread loadThread_ = LoadThread::kWorker;
  std::shared_ptr<CPairLoad> load_;  // the load in hand
  std::thread loadWorker_;
  std::array<std::string, 2> loadNames_;  // each side's name as asked for, for messages
  QTimer* progressTimer_ = nullptr;
  std::unique_ptr<CThumbnailQueue> thumbnails_;
  QTimer* thumbnailTimer_ = nullptr;
};

}  // namespace tandrel
