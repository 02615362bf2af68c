#pragma once
// The program's only top-level window: menus, the four toolbars in one row
// (the find bar at the right), the status bar with the loading progress,
// and the operations that bring a file into a side: the file dialog,
// dropped files, OpenSide and Refresh. Keyboard shortcuts are looked at
// here, before any widget sees them.
#include <QList>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "ui/tandrel_doc.h"
#include "ui/tandrel_view.h"
#include "views/tandrel_app.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;

namespace tandrel {

class CPixelModeControls;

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

  // Loads name into side (nullptr unloads it) and rebuilds the comparison;
  // a file that cannot be read is reported and the side keeps what it had.
  bool OpenSide(int side, const std::string* name) override;
  // Loads the sides given a name (none: the side stays as it is), then
  // rebuilds the comparison once; false when a file could not be opened.
  bool OpenSides(const std::string* left, const std::string* right) override;
  // Loading or comparing: OpenSide and OpenSides refuse until workEnded.
  bool IsBusy() const override { return busy_; }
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
  void StepProgress();
  void FocusFindBox();
  // Opens the first of the dropped files on the side under x.
  void DropFiles(const std::vector<std::string>& paths, int x);
  // The local files of dropped URLs, as bytes, to DropFiles; false for none.
  bool DropUrls(const QList<QUrl>& urls, int x);
  // Runs a menu or toolbar command.
  void Execute(int commandId);
  void UpdateCommandStates();
  // The selected row's changes in the message pane, cut to its width.
  void ShowSelectedRowChanges();

  CTandrelDoc& Doc() { return doc_; }
  CTandrelView& View() const { return *view_; }
  QAction* Action(int commandId) const;
  QLineEdit& FindBox() const { return *findBox_; }
  QProgressBar& Progress() const { return *progress_; }
  QLabel& MessagePane() const { return *messagePane_; }
  CLockIndicators& LockIndicators() const { return *lockIndicators_; }
  QLabel& ZoomPane() const { return *zoomPane_; }
  CExtToolControlBarNoBorder* Bar(int barId) const;
  // The toolbar area's context menu: show/hide toggles for the difference,
  // filter and find bars only; the view bar and the menu bar always stay.
  QMenu* createPopupMenu() override;
  // Comparisons built so far (each load, unload or refresh that rebuilds).
  int RebuildCount() const { return rebuildCount_; }

  // How failures reach the user (a message box unless replaced) and how a
  // file is chosen (the file dialog unless replaced); tests replace both.
  std::function<void(const QString& text, const QString& caption, const QString& detail)> showError;
  std::function<QString(int side, const QString& startFolder)> chooseFileName;

 signals:
  // A load or comparison finished; the window takes new work again.
  void workEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing during a load stops the load and closes at once.
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  QAction* AddCommand(int id, const QString& text, bool checkable = false);
  bool LoadAndRecord(int side, const std::string* name);
  void RebuildWithProgress();
  void PlaceProgressBar();
  void ShowHelp();
  // File > Save report...: asks for a file, then tandrel-diff writes it.
  void SaveReport();
  void ShowAbout();
  // Ends the application once the work in hand has returned to its loop.
  void QuitAfterClose();
  // Tells the user, once, that the settings file cannot be read.
  void ReportSettingsProblem();
  void SavePlacement();
  // Runs a task on a worker while this window keeps painting and can be
  // closed; Escape cancels the load.
  void RunBesideEvents(const std::function<void()>& task);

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
  std::string lastDialogFolder_;  // where the last file chosen in a dialog lay
  QString shownRowChanges_;  // the pane's text as ShowSelectedRowChanges set it
  QProgressBar* progress_ = nullptr;
  CLockIndicators* lockIndicators_ = nullptr;
  bool busy_ = false;
  bool closing_ = false;  // closed while busy: the work in hand stops short
  bool loading_ = false;  // a file is being read on a worker
  int rebuildCount_ = 0;
  qint64 lastProgressPaint_ = 0;
};

}  // namespace tandrel
