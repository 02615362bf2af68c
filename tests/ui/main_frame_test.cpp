// The comparison window as a whole: loading, unloading, swapping and
// refreshing sides, drops, shortcuts, the previews kept in step, and the
// commands' texts and states.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "views/command_states.h"
#include "compare/layer_item.h"
#include "fixtures/broken_planes.h"
#include "fixtures/psd_builder.h"
#include "platform/file_time.h"
#include "psd/psd_layer.h"
#include "platform/tandrel_settings.h"
#include "ui/data_update_dlg.h"
#include "ui/layers_list_box.h"
#include "ui/layers_scroll.h"
#include "ui/main_frame.h"
#include "ui/name_box.h"
#include "ui/render.h"
#include "views/marker_strip_hit.h"
#include "views/preview_wheel.h"
#include "test_folder.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

// Two versions of a small design; the right one is twice as large and has
// one more layer and a changed one.
DocumentSpec Design(bool right) {
  const int32_t s = right ? 2 : 1;
  DocumentSpec spec;
  spec.width = 64 * s;
  spec.height = 48 * s;
  spec.layers = {PlainLayer("Background", {0, 0, 64 * s, 48 * s}, 3, 0xE0),
                 PlainLayer("Sky", {0, 0, 64 * s, 20 * s}, 3, 0xA0),
                 PlainLayer("Sun", {40 * s, 4 * s, 56 * s, 20 * s}, 3, right ? 0xF0 : 0xFF),
                 PlainLayer("Hills", {0, 24 * s, 64 * s, 48 * s}, 3, 0x40)};
  if (right) spec.layers.push_back(PlainLayer("Logo", {50, 34, 62, 46}, 3, 0x33));
  return spec;
}

void SetMTime(const std::string& path, int64_t seconds) {
  fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_ui::FreshFolderForThisTest("tandrel_window_");
    left_ = (dir_ / "left.psd").string();
    right_ = (dir_ / "right.psd").string();
    WriteFile(left_, BuildPsd(Design(false)));
    WriteFile(right_, BuildPsd(Design(true)));
    store_ = std::make_unique<CSettingsStore>((dir_ / "settings.conf").string());
    frame_ = std::make_unique<CMainFrame>(*store_);
    // Loads end before OpenSide returns: the tests read the new pair at once.
    frame_->SetLoadThread(CMainFrame::LoadThread::kInPlace);
    frame_->showError = [this](const QString& text, const QString& caption, const QString&) {
      errors_.push_back((caption + "|" + text).toStdString());
    };
    frame_->resize(1000, 700);
    frame_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    frame_.reset();
    fs::remove_all(dir_);
  }

  CTandrelView& View() { return frame_->View(); }
  bool Enabled(int id) { return frame_->Action(id)->isEnabled(); }
  bool Open(int side, const std::string& path) { return frame_->OpenSide(side, &path); }

  fs::path dir_;
  std::string left_, right_;
  std::unique_ptr<CSettingsStore> store_;
  std::unique_ptr<CMainFrame> frame_;
  std::vector<std::string> errors_;
};

TEST_F(WindowTest, LeftFileAloneFillsTheLeftSideAndPlaceholdersOnTheRight) {
  store_->WriteString(kSettingPhotoshopPath, "/bin/true");  // an editor, so that only the side decides
  ASSERT_TRUE(Open(0, left_));
  EXPECT_TRUE(View().Preview(0).Model().HasImage());
  EXPECT_FALSE(View().Preview(1).Model().HasImage());
  EXPECT_EQ(View().Strip(0).Title(), "left.psd");
  EXPECT_TRUE(View().Strip(0).Time().startsWith("last updated: "));
  EXPECT_EQ(View().Strip(1).Title(), "");
  EXPECT_EQ(View().Strip(1).Time(), "");
  const LayerItemList& rows = View().List(1).Model().AllRows();
  ASSERT_EQ(rows.size(), View().List(0).Model().AllRows().size());
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) EXPECT_TRUE(row->IsPlaceholder());
  for (int id : {kCmdFilterAll, kCmdFilterDifferences, kCmdBarFilterMatches, kCmdNextDifference,
                 kCmdBarPreviousDifference})
    EXPECT_FALSE(Enabled(id)) << id;
  for (int id : {kCmdRefresh, kCmdSwapSides, kCmdCollapseAll, kCmdToolDrag}) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_TRUE(View().PhotoshopButton(0).isEnabled());
  EXPECT_FALSE(View().PhotoshopButton(1).isEnabled());
  std::string stored;
  EXPECT_TRUE(store_->ReadString(kSettingLeftName, stored));
  EXPECT_EQ(stored, left_);
  EXPECT_EQ(LoadHistory(*store_, 0), std::vector<std::string>{left_});
  EXPECT_EQ(frame_->windowTitle(), "Tandrel");
}

TEST_F(WindowTest, BothFilesEnableTheFiltersAndTheDifferenceSteps) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  EXPECT_TRUE(Enabled(kCmdFilterDifferences));
  EXPECT_TRUE(frame_->Action(kCmdFilterAll)->isChecked());
  EXPECT_TRUE(Enabled(kCmdNextDifference));
  frame_->Execute(kCmdBarFilterMatches);
  EXPECT_EQ(View().FilterMask(), 1u);
  EXPECT_TRUE(frame_->Action(kCmdFilterMatches)->isChecked());
  EXPECT_FALSE(frame_->Action(kCmdFilterAll)->isChecked());
  EXPECT_FALSE(Enabled(kCmdNextDifference));
  // The progress bar ran during the rebuild and is hidden afterwards.
  EXPECT_FALSE(frame_->Progress().isVisible());
  EXPECT_EQ(frame_->Progress().maximum(), 9);  // 4 + 5 layers
  EXPECT_EQ(frame_->Progress().value(), 9);
}

// After any change of the rows the difference steps are what a navigator
// worked out afresh would say, with no click needed in between.
TEST_F(WindowTest, TheDifferenceStepsFollowEveryChangeOfTheRows) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  // To the last difference, from where the next step wraps to the first.
  const CLayersListModel& left = View().List(0).Model();
  const auto atLast = [&] { return left.SelectedRowIndex() >= 0 && View().Navigator().NextDifference() < left.SelectedRowIndex(); };
  for (int i = 0; i < 20 && !atLast(); ++i) frame_->Execute(kCmdNextDifference);
  ASSERT_TRUE(atLast());
  for (int command : {kCmdFilterMatches, kCmdFilterAll, kCmdFilterDifferences, kCmdCollapseAll, kCmdExpandAll,
                      kCmdFilterAll, kCmdSwapSides}) {
    SCOPED_TRACE(command);
    frame_->Execute(command);
    QApplication::processEvents();
    CLayersNavigator fresh(View().List(0).Model(), View().List(1).Model());
    fresh.UpdateDifferenceNeighbours();
    EXPECT_EQ(Enabled(kCmdNextDifference), fresh.NextDifference() >= 0);
    EXPECT_EQ(Enabled(kCmdPreviousDifference), fresh.PreviousDifference() >= 0);
  }
}

// Whether the preview shows the whole image rectangle r.
bool PreviewShows(const CPreviewModel& m, const PsdRect& r) {
  const double z = m.Zoom();
  const PreviewPoint o = m.Offset();
  return o.x + r.left * z >= 0 && o.x + r.right * z <= m.ViewWidth() && o.y + r.top * z >= 0 &&
         o.y + r.bottom * z <= m.ViewHeight();
}

TEST_F(WindowTest, SelectingARowScrollsEachPreviewToItsOwnLayer) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  View().SetPreviewTool(kPreviewToolDrag);
  for (int i = 0; i < 20; ++i) View().StepZoomKey(true);  // the largest step, centred
  const PsdRect sun[2] = {{40, 4, 56, 20}, {80, 8, 112, 40}};
  ASSERT_FALSE(PreviewShows(View().Preview(0).Model(), sun[0]));
  frame_->FindBox().setText("Sun");  // finding selects the row
  for (int side = 0; side < 2; ++side) EXPECT_TRUE(PreviewShows(View().Preview(side).Model(), sun[side])) << side;
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolDrag) << "zoomed out by steps, not to Fit";
}

TEST_F(WindowTest, UnloadingWithAnEmptyNameBoxRebuilds) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  const int rebuilds = frame_->RebuildCount();
  View().NameBox(0).setEditText("");
  View().LoadButton(0).setEnabled(true);
  QTest::mouseClick(&View().LoadButton(0), Qt::LeftButton);
  EXPECT_EQ(frame_->Doc().GetSideDocument(0), nullptr);
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);
  EXPECT_FALSE(View().LoadButton(0).isEnabled());
  for (const auto& row : View().List(0).Model().AllRows()) EXPECT_TRUE(row->IsPlaceholder());
}

TEST_F(WindowTest, SwapExchangesSidesAndHistories) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  const CPSDDocument* leftDoc = frame_->Doc().GetSideDocument(0);
  const size_t rowCount = View().List(0).Model().AllRows().size();
  View().SwapSides();
  EXPECT_EQ(frame_->Doc().GetSideDocument(1), leftDoc);
  EXPECT_EQ(View().Strip(0).Title(), "right.psd");
  EXPECT_EQ(View().Strip(1).Title(), "left.psd");
  EXPECT_EQ(View().NameBox(0).currentText().toStdString(), right_);
  EXPECT_EQ(LoadHistory(*store_, 0), (std::vector<std::string>{right_, left_}));
  EXPECT_EQ(LoadHistory(*store_, 1), (std::vector<std::string>{left_, right_}));
  EXPECT_EQ(View().List(0).Model().AllRows().size(), rowCount);
  // The left list now shows the right file's records.
  bool logoLeft = false;
  for (const auto& row : View().List(0).Model().AllRows())
    logoLeft |= row->ownRecord && row->ownRecord->name == "Logo";
  EXPECT_TRUE(logoLeft);
  EXPECT_EQ(View().Preview(0).Model().ImageWidth(), 128);
}

// What the two lists show and where: rows by object, folding, top row,
// selection, scroll bars and the marker strip.
struct ListsPicture {
  std::vector<const CLayerItem*> rows[2];
  std::vector<const CLayerItem*> shown[2];
  std::vector<bool> expanded[2];
  int32_t top[2], selection[2];
  int bar[2];
  MarkerStripState strip;

  explicit ListsPicture(CTandrelView& view) {
    for (int side = 0; side < 2; ++side) {
      const CLayersListModel& list = view.List(side).Model();
      for (const auto& row : list.AllRows()) {
        rows[side].push_back(row.get());
        expanded[side].push_back(row->expanded);
      }
      for (int32_t i = 0; i < list.VisibleCount(); ++i) shown[side].push_back(list.GetVisibleRow(i));
      top[side] = list.Window().TopIndex();
      selection[side] = list.Window().CurSel();
      bar[side] = view.List(side).verticalScrollBar()->value();
    }
    strip = view.MarkerStrip().State();
  }
};

TEST_F(WindowTest, SwappingTwiceReturnsToTheSameLists) {
  // A group with a changed layer and enough layers below it to scroll.
  const auto grouped = [](bool right) {
    DocumentSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.layers = {PlainLayer("Background", {0, 0, 64, 48}, 3, 0xE0), GroupEnd(),
                   PlainLayer("Oak", {4, 24, 20, 44}, 3, 0x30),
                   PlainLayer("Pine", {24, 20, 36, 44}, 3, right ? 0x50 : 0x40), GroupLayer("Trees")};
    for (int i = 1; i <= 30; ++i) spec.layers.push_back(PlainLayer("Layer " + std::to_string(i), {i, 0, i + 8, 40}));
    return spec;
  };
  WriteFile(left_, BuildPsd(grouped(false)));
  WriteFile(right_, BuildPsd(grouped(true)));
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  CLayersListBox& leftBox = View().List(0);
  const CLayersListModel& leftList = leftBox.Model();
  int32_t group = -1;
  for (int32_t i = 0; i < leftList.VisibleCount(); ++i)
    if (leftList.GetVisibleRow(i)->kind == CLayerItem::kKindFolder) group = i;
  ASSERT_GE(group, 0);
  ASSERT_TRUE(leftList.GetVisibleRow(group)->expanded);

  // Fold the group by its triangle, scroll a little and pick a row, as a user would.
  leftBox.verticalScrollBar()->setValue(leftList.VisibleCount());
  const QRect item = leftBox.ItemRect(group);
  QTest::mouseClick(leftBox.viewport(), Qt::LeftButton, {}, QPoint(28 + 4, item.top() + item.height() / 2));
  ASSERT_FALSE(leftList.GetVisibleRow(group)->expanded);
  leftBox.verticalScrollBar()->setValue(5);
  ASSERT_EQ(leftList.Window().TopIndex(), 5);
  QTest::mouseClick(leftBox.viewport(), Qt::LeftButton, {}, QPoint(100, leftBox.ItemRect(7).center().y()));
  ASSERT_EQ(leftList.Window().CurSel(), 7);
  const ListsPicture before(View());
  const int rebuilds = frame_->RebuildCount();

  frame_->Execute(kCmdSwapSides);
  const ListsPicture swapped(View());
  EXPECT_EQ(swapped.rows[0], before.rows[1]);
  EXPECT_EQ(swapped.rows[1], before.rows[0]);
  EXPECT_EQ(swapped.shown[0], before.shown[1]) << "the group stays folded";
  EXPECT_EQ(swapped.expanded[0], before.expanded[1]);
  EXPECT_EQ(swapped.top[0], 5);
  EXPECT_EQ(swapped.selection[1], 7);
  EXPECT_EQ(swapped.strip.markers, before.strip.markers);
  EXPECT_EQ(View().Strip(0).Title(), "right.psd");
  EXPECT_EQ(frame_->RebuildCount(), rebuilds);

  frame_->Execute(kCmdSwapSides);
  const ListsPicture back(View());
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(back.rows[side], before.rows[side]) << side;
    EXPECT_EQ(back.shown[side], before.shown[side]) << side;
    EXPECT_EQ(back.expanded[side], before.expanded[side]) << side;
    EXPECT_EQ(back.top[side], before.top[side]) << side;
    EXPECT_EQ(back.selection[side], before.selection[side]) << side;
    EXPECT_EQ(back.bar[side], before.bar[side]) << side;
  }
  EXPECT_EQ(back.strip.markers, before.strip.markers);
  EXPECT_EQ(back.strip.topIndex, before.strip.topIndex);
  EXPECT_EQ(back.strip.selectionIndex, before.strip.selectionIndex);
  EXPECT_EQ(View().Strip(0).Title(), "left.psd");
  EXPECT_EQ(View().NameBox(1).currentText().toStdString(), right_);
  std::string stored;
  ASSERT_TRUE(store_->ReadString(kSettingLeftName, stored));
  EXPECT_EQ(stored, left_);
  EXPECT_EQ(frame_->RebuildCount(), rebuilds);
}

// Start-up and the hand-over open both files before one comparison.
TEST_F(WindowTest, OpeningBothSidesRebuildsOnce) {
  const int rebuilds = frame_->RebuildCount();
  EXPECT_TRUE(frame_->OpenSides(&left_, &right_));
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);
  EXPECT_NE(frame_->Doc().GetSideDocument(0), nullptr);
  EXPECT_NE(frame_->Doc().GetSideDocument(1), nullptr);
  const std::string missing = left_ + ".missing";
  EXPECT_FALSE(frame_->OpenSides(nullptr, &missing));  // the right side keeps its document
  EXPECT_NE(frame_->Doc().GetSideDocument(1), nullptr);
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(WindowTest, RefreshReloadsOnlyChangedSides) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  const int rebuilds = frame_->RebuildCount();
  const CPSDDocument* leftDoc = frame_->Doc().GetSideDocument(0);
  const CPSDDocument* rightDoc = frame_->Doc().GetSideDocument(1);
  frame_->Refresh();  // nothing changed: not even a rebuild
  EXPECT_EQ(frame_->RebuildCount(), rebuilds);

  SetMTime(right_, 30);
  frame_->Refresh();
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);
  EXPECT_EQ(frame_->Doc().GetSideDocument(0), leftDoc);
  EXPECT_NE(frame_->Doc().GetSideDocument(1), rightDoc);
  frame_->Refresh();  // the new time is the stored one now
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);

  EXPECT_TRUE(errors_.empty());
  fs::remove(right_);  // a deleted file is said to be gone; its side stays as it was
  const CPSDDocument* shown = frame_->Doc().GetSideDocument(1);
  frame_->Refresh();
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);
  EXPECT_EQ(frame_->Doc().GetSideDocument(1), shown);
  EXPECT_EQ(errors_, std::vector<std::string>{"Refresh|The right file is no longer there:\n'" + right_ +
                                              "'\nThe window keeps showing it as it was loaded."});
}

TEST_F(WindowTest, AnUnparsableRewriteKeepsTheOldDocumentAndItsLists) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  const CPSDDocument* rightDoc = frame_->Doc().GetSideDocument(1);
  const int rebuilds = frame_->RebuildCount();
  { std::ofstream(right_, std::ios::binary | std::ios::trunc) << "8BPS broken"; }
  SetMTime(right_, 60);
  frame_->Refresh();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Open file|Unable to open \n'" + right_ + "'");
  EXPECT_EQ(frame_->Doc().GetSideDocument(1), rightDoc);
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);  // the comparison is made again all the same
  EXPECT_EQ(View().List(1).Model().OwnDocument(), rightDoc);
  EXPECT_TRUE(View().Preview(1).Model().HasImage());
}

// A ZIP stream broken three quarters of the way in is found only by
// inflating it: the file is reported with the reason a load that checks every
// plane gives, and the side keeps the document it showed, by Refresh or when
// opened with a new file on the other side.
TEST_F(WindowTest, APlaneBrokenDeepInAZipStreamKeepsTheSideShown) {
  std::vector<std::string> details;
  frame_->showError = [&](const QString& text, const QString& caption, const QString& detail) {
    errors_.push_back((caption + "|" + text).toStdString());
    details.push_back(detail.toStdString());
  };
  DocumentSpec broken = Design(true);
  broken.layers.push_back(ZipLayer("Texture", {0, 0, 128, 96}, 7, 1));
  const std::vector<uint8_t> bytes = BuildPsd(broken);
  CPSDDocument checkedAtLoad;
  ASSERT_FALSE(checkedAtLoad.LoadFromMemory(bytes.data(), bytes.size()));
  const std::string expected = checkedAtLoad.LoadError().ToString();
  const std::string newLeft = (dir_ / "new-left.psd").string();
  WriteFile(newLeft, BuildPsd(Design(true)));
  for (const bool withNewLeft : {false, true}) {
    SCOPED_TRACE(withNewLeft ? "opened with a new left file" : "refreshed");
    ASSERT_TRUE(frame_->OpenSides(&left_, &right_));
    const CPSDDocument* shownLeft = frame_->Doc().GetSideDocument(0);
    const CPSDDocument* shownRight = frame_->Doc().GetSideDocument(1);
    const int rebuilds = frame_->RebuildCount();
    errors_.clear();
    details.clear();
    WriteFile(right_, bytes);
    SetMTime(right_, 60);
    if (withNewLeft)
      EXPECT_FALSE(frame_->OpenSides(&newLeft, &right_));
    else
      frame_->Refresh();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Open file|Unable to open \n'" + right_ + "'");
    EXPECT_EQ(details[0], expected);
    EXPECT_EQ(frame_->Doc().GetSideDocument(1), shownRight);
    EXPECT_EQ(frame_->Doc().GetSideDocument(0) != shownLeft, withNewLeft);
    EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);  // a failed refresh makes the comparison again too
    for (const auto& row : View().List(1).Model().AllRows()) {
      if (!row->ownRecord) continue;
      EXPECT_EQ(row->ownRecord->document, shownRight);
    }
    EXPECT_TRUE(View().Preview(1).Model().HasImage());
    WriteFile(right_, BuildPsd(Design(true)));
  }
}

TEST_F(WindowTest, OpeningAMissingFileReportsIt) {
  const std::string missing = (dir_ / "missing.psd").string();
  EXPECT_FALSE(Open(0, missing));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Open file|Unable to open \n'" + missing + "'");
  EXPECT_EQ(frame_->Doc().GetSideDocument(0), nullptr);
  EXPECT_EQ(frame_->RebuildCount(), 0);
}

TEST_F(WindowTest, DropsGoToTheSideUnderThePointFirstFileOnly) {
  frame_->DropFiles({right_}, frame_->width() / 2);
  std::string path;
  ASSERT_TRUE(frame_->Doc().GetSidePath(0, path));
  EXPECT_EQ(path, right_);
  frame_->DropFiles({left_, right_}, frame_->width() / 2 + 1);
  ASSERT_TRUE(frame_->Doc().GetSidePath(1, path));
  EXPECT_EQ(path, left_);
  frame_->DropFiles({}, 10);
  EXPECT_TRUE(frame_->Doc().GetSidePath(0, path) && path == right_);
}

// Runs until the window's load in hand has ended (at most about 10 s).
void WaitUntilTheLoadEnds(const CMainFrame& frame) {
  for (int i = 0; i < 1000 && frame.IsBusy(); ++i) QTest::qWait(10);
  ASSERT_FALSE(frame.IsBusy());
}

// A pipe that never ends holds its load only until Escape or a close: the
// load stops, nothing is reported, the side keeps what it had.
TEST_F(WindowTest, ALoadOfAPipeStopsOnEscapeOrClose) {
  const std::string fifo = (dir_ / "never.psd").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(Open(0, left_));
  frame_->SetLoadThread(CMainFrame::LoadThread::kWorker);
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "Escape");
    ASSERT_TRUE(Open(0, fifo));  // started
    QTest::qWait(100);
    ASSERT_TRUE(frame_->IsLoading());
    if (close) {
      frame_->close();
    } else {
      QTest::keyClick(View().NameBox(0).lineEdit(), Qt::Key_Escape);
    }
    WaitUntilTheLoadEnds(*frame_);
    std::string path;
    ASSERT_TRUE(frame_->Doc().GetSidePath(0, path));
    EXPECT_EQ(path, left_);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(frame_->isVisible(), !close);
  }
}

// Loads on a worker held at a gate the test opens: the load runs for as
// long as the test needs.
class SlowLoadTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(frame_->OpenSides(&left_, &right_));  // the pair shown meanwhile, loaded in place
    frame_->SetLoadThread(CMainFrame::LoadThread::kWorker);
    frame_->runLoadWork = [this](const std::function<void()>& work) {
      while (!gateOpen_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      work();
    };
  }
  void TearDown() override {
    gateOpen_ = true;  // a load still held ends before the window goes
    WindowTest::TearDown();
  }

  // What the user sees of the pair shown.
  struct Shown {
    std::array<const CPSDDocument*, 2> documents;
    std::array<QString, 2> names, titles;
    std::array<size_t, 2> rows;
    int32_t selection, top, rebuilds;
    bool operator==(const Shown&) const = default;
  };
  Shown Look() {
    Shown s{};
    for (int side = 0; side < 2; ++side) {
      s.documents[side] = frame_->Doc().GetSideDocument(side);
      s.names[side] = View().NameBox(side).currentText();
      s.titles[side] = View().Strip(side).Title();
      s.rows[side] = View().List(side).Model().AllRows().size();
    }
    s.selection = View().List(1).Model().Window().CurSel();
    s.top = View().List(1).Model().Window().TopIndex();
    s.rebuilds = frame_->RebuildCount();
    return s;
  }

  std::atomic<bool> gateOpen_{false};
};

// While a pair loads, keys and menu commands act at once on the pair shown;
// what would change the pair waits; the new pair then replaces it whole.
TEST_F(SlowLoadTest, TheWindowAnswersWhileAPairLoads) {
  const CPSDDocument* shownLeft = frame_->Doc().GetSideDocument(0);
  ASSERT_TRUE(frame_->OpenSides(&right_, &left_));
  QTest::qWait(50);
  ASSERT_TRUE(frame_->IsLoading());
  EXPECT_TRUE(frame_->CancelButton().isVisible());
  EXPECT_EQ(frame_->MessagePane().text(), "Loading...");

  View().List(0).setFocus();
  QTest::keyClick(&View().List(0), Qt::Key_D, Qt::ControlModifier);  // Only differences
  EXPECT_EQ(View().FilterMask(), 30u);
  QTest::keyClick(&View().List(0), Qt::Key_Down);
  EXPECT_EQ(View().List(1).Model().Window().CurSel(), 0);
  frame_->Action(kCmdFilterAll)->trigger();
  EXPECT_EQ(View().FilterMask(), 31u);

  for (int id : {kCmdSwapSides, kCmdRefresh, kCmdSelectLeftFile}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(View().BrowseButton(0).isEnabled());
  EXPECT_TRUE(View().NameBox(1).IsLocked());
  QTest::keyClick(&View().List(0), Qt::Key_W, Qt::ControlModifier);  // Swap sides, by its key
  EXPECT_EQ(frame_->Doc().GetSideDocument(0), shownLeft);
  EXPECT_FALSE(frame_->OpenSide(0, &left_));
  EXPECT_TRUE(frame_->IsLoading());

  gateOpen_ = true;
  WaitUntilTheLoadEnds(*frame_);
  std::string path;
  ASSERT_TRUE(frame_->Doc().GetSidePath(0, path));
  EXPECT_EQ(path, right_);
  EXPECT_EQ(View().Strip(0).Title(), "right.psd");
  EXPECT_FALSE(frame_->CancelButton().isVisible());
  EXPECT_TRUE(Enabled(kCmdSwapSides));
  EXPECT_FALSE(View().NameBox(1).IsLocked());
}

// A name typed into one side's box outlives a load of the other side: the
// boxes take no new name meanwhile, but keep their text, the Load button
// comes back, and the keyboard focus stays where it was, also in the box
// whose Enter started the load.
TEST_F(SlowLoadTest, ATypedNameAndTheFocusOutliveALoad) {
  QLineEdit* edit = View().NameBox(0).lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "typed.psd");
  ASSERT_TRUE(View().LoadButton(0).isEnabled());
  SetMTime(right_, 30);
  QTest::keyClick(edit, Qt::Key_F5);  // the name box is in the view: F5 refreshes
  ASSERT_TRUE(frame_->IsLoading());
  QTest::qWait(20);
  EXPECT_TRUE(View().NameBox(0).IsLocked());
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_FALSE(View().LoadButton(0).isEnabled());
  EXPECT_EQ(edit->text(), "typed.psd");
  EXPECT_TRUE(edit->hasFocus());
  QTest::keyClick(edit, Qt::Key_Return);  // refused while the load runs
  gateOpen_ = true;
  WaitUntilTheLoadEnds(*frame_);
  EXPECT_EQ(edit->text(), "typed.psd");
  EXPECT_TRUE(View().LoadButton(0).isEnabled());
  EXPECT_FALSE(edit->isReadOnly());
  std::string path;
  ASSERT_TRUE(frame_->Doc().GetSidePath(0, path));
  EXPECT_EQ(path, left_);

  // A load started from the right box by Enter keeps the focus there.
  gateOpen_ = false;
  QLineEdit* right = View().NameBox(1).lineEdit();
  right->setFocus();
  right->setText(QString::fromStdString(left_));
  QTest::keyClick(right, Qt::Key_Return);
  ASSERT_TRUE(frame_->IsLoading());
  QTest::qWait(20);
  EXPECT_TRUE(right->hasFocus());
  EXPECT_FALSE(frame_->FindBox().hasFocus());
  gateOpen_ = true;
  WaitUntilTheLoadEnds(*frame_);
  EXPECT_EQ(edit->text(), "typed.psd");
}

// Cancel (the button or Escape) and a file that cannot be opened leave the
// pair shown as it was: documents, names, rows, selection and scroll.
TEST_F(SlowLoadTest, CancelAndAFailedLoadKeepThePairShown) {
  frame_->resize(1000, 500);  // the lists scroll
  View().List(0).setFocus();
  QTest::keyClick(&View().List(0), Qt::Key_End);
  const Shown before = Look();
  ASSERT_GT(before.selection, 0);
  const std::string missing = (dir_ / "missing.psd").string();
  enum class How { kCancelButton, kEscape, kMissingFile };
  for (const How how : {How::kCancelButton, How::kEscape, How::kMissingFile}) {
    SCOPED_TRACE(static_cast<int>(how));
    errors_.clear();
    gateOpen_ = how == How::kMissingFile;
    ASSERT_TRUE(frame_->OpenSide(0, how == How::kMissingFile ? &missing : &right_));
    if (how == How::kCancelButton) QTest::mouseClick(&frame_->CancelButton(), Qt::LeftButton);
    if (how == How::kEscape) QTest::keyClick(&View().List(0), Qt::Key_Escape);
    gateOpen_ = true;
    WaitUntilTheLoadEnds(*frame_);
    EXPECT_TRUE(Look() == before);
    EXPECT_EQ(errors_.size(), how == How::kMissingFile ? 1u : 0u);
    EXPECT_TRUE(frame_->MessagePane().text() != "Loading...");
  }
}

// The lists show the new rows before their thumbnails: each layer row draws
// a placeholder, and every one gets its thumbnails in the background.
TEST_F(WindowTest, ThumbnailsFollowThePairPlaceholdersFirst) {
  ASSERT_TRUE(frame_->OpenSides(&left_, &right_));
  CLayersListBox& list = View().List(0);
  int32_t first = -1;  // a top-level layer row of the left file
  for (int32_t i = 0; i < list.Model().VisibleCount() && first < 0; ++i)
    if (const CLayerItem* row = list.Model().GetVisibleRow(i);
        row->kind == CLayerItem::kKindLayer && row->ownRecord && row->depth == 0)
      first = i;
  ASSERT_GE(first, 0);
  const auto& row = static_cast<const CLayerItem_Layer&>(*list.Model().GetVisibleRow(first));
  const QRect item = list.ItemRect(first);
  const QPoint middle(item.left() + 28 + row.thumbnailWidth / 2,
                      item.top() + (item.height() - row.thumbnailHeight) / 2 + row.thumbnailHeight / 2);
  ASSERT_TRUE(row.thumbnailsPending);
  EXPECT_EQ(list.viewport()->grab().toImage().pixel(middle) & 0xFFFFFF, 0xE4E4E4u);

  for (int i = 0; i < 500 && frame_->ThumbnailsPending(); ++i) QTest::qWait(10);
  ASSERT_FALSE(frame_->ThumbnailsPending());
  for (int side = 0; side < 2; ++side)
    for (const auto& r : View().List(side).Model().AllRows()) {
      if (r->kind != CLayerItem::kKindLayer || !r->ownRecord) continue;
      const auto& layerRow = static_cast<const CLayerItem_Layer&>(*r);
      EXPECT_FALSE(layerRow.thumbnailsPending);
      EXPECT_EQ(layerRow.layerThumbnail.size(), size_t(layerRow.thumbnailWidth) * layerRow.thumbnailHeight * 4);
    }
  const uint8_t* bgra =
      row.layerThumbnail.data() + (size_t(row.thumbnailHeight / 2) * row.thumbnailWidth + row.thumbnailWidth / 2) * 4;
  EXPECT_EQ(list.viewport()->grab().toImage().pixel(middle) & 0xFFFFFF, qRgb(bgra[2], bgra[1], bgra[0]) & 0xFFFFFFu);
}

// Rows made again over a document that stayed take its thumbnails over at
// once: the kept side of a one-sided load, both sides of a rebuild, whose
// previews keep their images.
TEST_F(WindowTest, ASideThatKeepsItsDocumentKeepsItsThumbnails) {
  ASSERT_TRUE(frame_->OpenSides(&left_, &right_));
  for (int i = 0; i < 500 && frame_->ThumbnailsPending(); ++i) QTest::qWait(10);
  ASSERT_FALSE(frame_->ThumbnailsPending());
  auto thumbnails = [this](int side) {
    std::vector<std::pair<bool, std::vector<uint8_t>>> rows;
    for (const auto& r : View().List(side).Model().AllRows())
      if (r->kind == CLayerItem::kKindLayer && r->ownRecord) {
        const auto& row = static_cast<const CLayerItem_Layer&>(*r);
        rows.emplace_back(row.thumbnailsPending, row.layerThumbnail);
      }
    return rows;
  };
  const auto left = thumbnails(0), right = thumbnails(1);
  ASSERT_FALSE(left.empty());
  ASSERT_TRUE(Open(1, right_));  // the left side keeps its document
  EXPECT_EQ(thumbnails(0), left);
  bool rightWaits = false;
  for (const auto& row : thumbnails(1)) rightWaits = rightWaits || row.first;
  EXPECT_TRUE(rightWaits);  // a file read again is a new document
  for (int i = 0; i < 500 && frame_->ThumbnailsPending(); ++i) QTest::qWait(10);
  ASSERT_EQ(thumbnails(1), right);
  // Both sides keep their documents, and the previews the images they show.
  const uchar* shown[2] = {View().Preview(0).Image().constBits(), View().Preview(1).Image().constBits()};
  ASSERT_TRUE(shown[0] && shown[1]);
  frame_->Action(kCmdCountAppearance)->trigger();
  EXPECT_FALSE(frame_->ThumbnailsPending());
  EXPECT_EQ(thumbnails(0), left);
  EXPECT_EQ(thumbnails(1), right);
  EXPECT_EQ(View().Preview(0).Image().constBits(), shown[0]);
  EXPECT_EQ(View().Preview(1).Image().constBits(), shown[1]);
}

// A name that is not UTF-8 opens as its bytes from every route: the box's
// list, its edit field, the history in the settings, the dialog and a drop.
TEST_F(WindowTest, NamesThatAreNotUtf8OpenAsTheirBytes) {
  const std::string latin = (dir_ / "caf\xe9.psd").string();
  WriteFile(latin, BuildPsd(Design(true)));
  const QString shown = QString::fromStdString((dir_ / "caf\xEF\xBF\xBD.psd").string());
  std::string path;

  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(0, latin));
  EXPECT_EQ(View().NameBox(0).currentText(), shown);
  EXPECT_EQ(LoadHistory(*store_, 0), (std::vector<std::string>{latin, left_}));
  ASSERT_TRUE(Open(0, left_));
  emit View().NameBox(0).activated(1);  // picked from the list
  ASSERT_TRUE(frame_->Doc().GetSidePath(0, path));
  EXPECT_EQ(path, latin);

  ASSERT_TRUE(Open(0, left_));
  View().NameBox(0).setEditText(shown);  // typed (or left) in the edit field
  QTest::keyClick(View().NameBox(0).lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(frame_->Doc().GetSidePath(0, path));
  EXPECT_EQ(path, latin);

  frame_->chooseFileName = [&](int, const QString&) { return shown; };
  frame_->ChooseFile(1);
  ASSERT_TRUE(frame_->Doc().GetSidePath(1, path));
  EXPECT_EQ(path, latin);

  ASSERT_TRUE(Open(1, right_));
  QMimeData mime;  // as a file manager drops it: a URI list
  mime.setData("text/uri-list", QByteArray::fromStdString("file://" + (dir_ / "caf%E9.psd").string() + "\r\n"));
  ASSERT_TRUE(frame_->DropUrls(mime.urls(), frame_->width() - 10));
  ASSERT_TRUE(frame_->Doc().GetSidePath(1, path));
  EXPECT_EQ(path, latin);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A box changes files only on an explicit choice: no wheel notch picks a
// recent file, Enter opens exactly what was typed (letter case and all,
// listed or not), and a dropped file is not typed into it.
TEST_F(WindowTest, TheNameBoxOpensOnlyWhatIsChosen) {
  const std::string upper = (dir_ / "LEFT.psd").string();
  WriteFile(upper, BuildPsd(Design(true)));
  ASSERT_TRUE(Open(0, right_));
  ASSERT_TRUE(Open(0, left_));
  const int rebuilds = frame_->RebuildCount();
  QWheelEvent wheel(QPointF(5, 5), View().NameBox(0).mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&View().NameBox(0), &wheel);
  EXPECT_EQ(frame_->RebuildCount(), rebuilds) << "a wheel notch loads nothing";

  std::string path;
  for (const std::string& typed : {upper, right_}) {
    View().NameBox(0).setEditText(QString::fromStdString(typed));
    QTest::keyClick(View().NameBox(0).lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(frame_->Doc().GetSidePath(0, path));
    EXPECT_EQ(path, typed);
  }
  EXPECT_FALSE(View().NameBox(0).lineEdit()->acceptDrops());
  EXPECT_FALSE(frame_->FindBox().acceptDrops());
}

TEST_F(WindowTest, ShortcutsFromTheFileNameBoxReachTheView) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  QLineEdit* edit = View().NameBox(0).lineEdit();
  edit->setFocus();
  edit->deselect();
  QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(View().FilterMask(), 30u);
  // Ctrl+A selects the typed name; the filter stays.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(View().FilterMask(), 30u);
  EXPECT_EQ(edit->selectedText(), edit->text());
  EXPECT_FALSE(edit->text().isEmpty());
  // From a list Ctrl+A is the filter.
  View().List(0).setFocus();
  QTest::keyClick(&View().List(0), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(View().FilterMask(), 31u);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolDrag);
  EXPECT_TRUE(View().ToolButton(1).isChecked());
  EXPECT_TRUE(frame_->Action(kCmdToolDrag)->isChecked());
  QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(View().Preview(1).Model().Tool(), kPreviewToolZoomArea);
  const float zoom = View().Preview(0).Model().Zoom();
  QTest::keyClick(edit, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolZoomIn);
  EXPECT_EQ(View().Preview(0).Model().Zoom(), CPreviewModel::NextZoomIn(zoom));
  QTest::keyClick(edit, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(View().Preview(0).Model().Tool(), kPreviewToolFit);
  QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
  EXPECT_GE(View().List(0).Model().SelectedRowIndex(), 0);
}

TEST_F(WindowTest, InTheFindBoxF5DoesNothingButF3FindsTheNextMatch) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  QLineEdit& find = frame_->FindBox();
  find.setFocus();
  QTest::keyClicks(&find, "S");  // Sky, Sun
  const int32_t first = View().Navigator().CurrentMatch().row;
  ASSERT_GE(first, 0);
  ASSERT_FALSE(View().Navigator().NextMatch().IsNone());
  EXPECT_TRUE(Enabled(kCmdFindNext));
  SetMTime(left_, 90);
  const int rebuilds = frame_->RebuildCount();
  QTest::keyClick(&find, Qt::Key_F5);
  EXPECT_EQ(frame_->RebuildCount(), rebuilds);
  QTest::keyClick(&find, Qt::Key_F3);
  EXPECT_GT(View().Navigator().CurrentMatch().row, first);
  EXPECT_EQ(find.text(), "S");
  QTest::keyClick(&find, Qt::Key_F3);  // past the last match: the first again, and a note says so
  EXPECT_EQ(View().Navigator().CurrentMatch().row, first);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Search passed the end");
  // From inside the view F5 refreshes.
  View().List(0).setFocus();
  QTest::keyClick(&View().List(0), Qt::Key_F5);
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);
}

TEST_F(WindowTest, WindowKeepsItsMinimumSize) {
  EXPECT_EQ(frame_->minimumSize(), QSize(666, 333));
  frame_->resize(200, 100);
  EXPECT_GE(frame_->width(), 666);
  EXPECT_GE(frame_->height(), 333);
}

TEST_F(WindowTest, PreviewsMoveTogether) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  CRender& left = View().Preview(0);
  CRender& right = View().Preview(1);
  // The right image is twice as large: equal fits show both at the same size.
  EXPECT_FLOAT_EQ(left.Model().ScaleFactor() * right.GetFitZoom(), right.Model().ScaleFactor() * left.GetFitZoom());

  View().SetPreviewTool(kPreviewToolZoomIn);
  const QPoint centre(left.width() / 2, left.height() / 2);
  for (int i = 0; i < 3; ++i) QTest::mouseClick(&left, Qt::LeftButton, {}, centre);
  EXPECT_FLOAT_EQ(left.Model().Zoom() / left.Model().ScaleFactor(), right.Model().Zoom() / right.Model().ScaleFactor());
  EXPECT_EQ(left.Model().ShownWidth(), right.Model().ShownWidth());

  View().SetPreviewTool(kPreviewToolDrag);
  QTest::mousePress(&right, Qt::LeftButton, {}, centre);
  QTest::mouseMove(&right, centre + QPoint(25, 15));
  QTest::mouseRelease(&right, Qt::LeftButton, {}, centre + QPoint(25, 15));
  EXPECT_EQ(left.Model().Offset(), right.Model().Offset());
  EXPECT_EQ(left.Model().HorizontalBar().position, right.Model().HorizontalBar().position);
}

TEST_F(WindowTest, WheelZoomsAboutThePointerLeavingFitAndScrollsBothPreviews) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  CRender& left = View().Preview(0);
  CRender& right = View().Preview(1);
  ASSERT_EQ(left.Model().Tool(), kPreviewToolFit);
  const QString fitText = frame_->ZoomPane().text();
  EXPECT_TRUE(fitText.endsWith('%')) << fitText.toStdString();
  auto wheel = [](CRender& target, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&target, &event);
  };
  // Ctrl+wheel at Fit chooses the zoom-in tool for both and zooms one step.
  const float fit = left.Model().Zoom();
  const QPoint at(left.width() / 3, left.height() / 3);
  wheel(left, at, {0, 120}, Qt::ControlModifier);
  EXPECT_EQ(left.Model().Tool(), kPreviewToolZoomIn);
  EXPECT_EQ(right.Model().Tool(), kPreviewToolZoomIn);
  EXPECT_TRUE(View().ToolButton(kPreviewToolZoomIn).isChecked());
  EXPECT_EQ(left.Model().Zoom(), CPreviewModel::NextZoomIn(fit));
  EXPECT_FLOAT_EQ(left.Model().Zoom() / left.Model().ScaleFactor(), right.Model().Zoom() / right.Model().ScaleFactor());
  EXPECT_NE(frame_->ZoomPane().text(), fitText);
  // Half a notch does nothing yet; the second half zooms.
  const float one = left.Model().Zoom();
  wheel(left, at, {0, 60}, Qt::ControlModifier);
  EXPECT_EQ(left.Model().Zoom(), one);
  wheel(left, at, {0, 60}, Qt::ControlModifier);
  EXPECT_EQ(left.Model().Zoom(), CPreviewModel::NextZoomIn(one));
  wheel(left, at, {0, 4 * 120}, Qt::ControlModifier);  // four notches at once
  EXPECT_EQ(left.Model().Zoom(), CPreviewModel::NextZoomIn(one) + 4.0f);
  EXPECT_EQ(frame_->ZoomPane().text().toStdString(), ZoomStatusText(left.Model().Zoom(), right.Model().Zoom()));

  // The plain wheel scrolls down, Shift+wheel sideways; the other preview follows.
  ASSERT_TRUE(left.Model().VerticalBar().shown && left.Model().HorizontalBar().shown);
  const PreviewPoint before = left.Model().Offset();
  wheel(left, at, {0, -120}, {});
  EXPECT_EQ(left.Model().Offset().x, before.x);
  EXPECT_LT(left.Model().Offset().y, before.y);
  wheel(left, at, {0, -120}, Qt::ShiftModifier);
  EXPECT_LT(left.Model().Offset().x, before.x);
  EXPECT_EQ(left.Model().VerticalBar().position, right.Model().VerticalBar().position);
  EXPECT_EQ(left.Model().HorizontalBar().position, right.Model().HorizontalBar().position);

  // Keypad + at Fit leaves it for the zoom-in tool too.
  frame_->Execute(kCmdToolFit);
  ASSERT_EQ(left.Model().Zoom(), fit);
  left.setFocus();
  QTest::keyClick(&left, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(right.Model().Tool(), kPreviewToolZoomIn);
  EXPECT_EQ(left.Model().Zoom(), CPreviewModel::NextZoomIn(fit));
}

TEST_F(WindowTest, ClickingTheMarkerStripSelectsTheNearestDifference) {
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  CLayersScroll& strip = View().MarkerStrip();
  const MarkerStripState& state = strip.State();
  ASSERT_FALSE(state.markers.empty());
  int32_t red = -1, grey = -1;
  for (size_t i = 0; i < state.markers.size(); ++i) {
    if (state.markers[i] == kMarkerDiffersColor && red < 0) red = int32_t(i);
    if (state.markers[i] == kMarkerSameColor && grey < 0) grey = int32_t(i);
  }
  ASSERT_GE(red, 0);
  const MarkerStripLayout layout(strip.width(), strip.height(), state.markers.size());
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.width() / 2, int(layout.MarkerTop(red)) + 1));
  EXPECT_EQ(View().List(0).Model().Window().CurSel(), red);
  EXPECT_EQ(View().List(1).Model().Window().CurSel(), red);
  EXPECT_EQ(state.selectionIndex, red);
  if (grey >= 0) {
    // On a grey marker the nearest red one is taken.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.width() / 2, int(layout.MarkerTop(grey)) + 1));
    EXPECT_EQ(View().List(0).Model().Window().CurSel(),
              NearestDifferenceMarker(state, strip.width(), strip.height(), int(layout.MarkerTop(grey)) + 1));
    EXPECT_NE(View().List(0).Model().Window().CurSel(), grey);
  }
}

TEST_F(WindowTest, TheFileDialogStartsInTheSidesFolderElseTheLastOneUsed) {
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  const std::string elsewhere = (other / "elsewhere.psd").string();
  WriteFile(elsewhere, BuildPsd(Design(false)));
  std::vector<std::string> starts;
  QString answer;
  frame_->chooseFileName = [&](int, const QString& start) {
    starts.push_back(start.toStdString());
    return answer;
  };
  answer = QString::fromStdString(elsewhere);
  frame_->ChooseFile(1);  // nothing known yet: the dialog's own start
  ASSERT_TRUE(Open(0, left_));
  answer.clear();
  frame_->ChooseFile(0);  // the left file's folder
  frame_->ChooseFile(1);  // the right file's folder
  frame_->Execute(kCmdSwapSides);
  frame_->ChooseFile(0);  // now the left side shows elsewhere.psd
  ASSERT_TRUE(frame_->OpenSide(0, nullptr));
  frame_->ChooseFile(0);  // no file on the left: the last folder a dialog gave
  EXPECT_EQ(starts, (std::vector<std::string>{"", dir_.string(), other.string(), other.string(), other.string()}));
}

TEST_F(WindowTest, MenusAndToolTipsCarryTheirTexts) {
  struct Case {
    int id;
    const char* text;
  };
  for (const Case& c : {Case{kCmdSelectLeftFile, "Select &left file...\tCtrl+L"}, Case{kCmdRefresh, "Refresh\tF5"},
                        Case{kCmdFilterDifferences, "Only &differences \tCtrl+D"},
                        Case{kCmdToolZoomIn, "Zoom in\tCtrl+ +"}, Case{kCmdToolZoomArea, "Zoom area\tCtrl+Shift+I"},
                        Case{kCmdBarFilterAll, "Show both differences and matches"},
                        Case{kCmdBarRefresh, "Refresh view"}, Case{kCmdBarFindPrevious, "Find previous"},
                        Case{kCmdAbout, "About Tandrel..."}}) {
    EXPECT_EQ(frame_->Action(c.id)->text().toStdString(), c.text) << c.id;
  }
  QStringList titles;
  for (QAction* menu : frame_->menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"&File", "Search", "View", "Preview", "&Help"}));
  EXPECT_EQ(View().LoadButton(1).toolTip(), "Load file");
  // The view's tool buttons name the keys of their Preview menu twins.
  EXPECT_EQ(View().ToolButton(5).toolTip(), "Fit image (Ctrl+0)");
  EXPECT_EQ(View().ToolButton(1).toolTip(), "Drag image (Ctrl+H)");
  EXPECT_EQ(View().ToolButton(3).toolTip(), "Zoom in (Ctrl+ +)");
}

// Every menu's access letters are its own: a letter pressed in an open menu
// runs its one item. The letters of the original items stay theirs.
TEST_F(WindowTest, EachMenusAccessLettersAreUnique) {
  for (QAction* title : frame_->menuBar()->actions()) {
    QMenu* menu = title->menu();
    ASSERT_NE(menu, nullptr);
    std::map<QChar, QString> taken;
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const QString text = action->text().section('\t', 0, 0);
      for (qsizetype i = text.indexOf('&'); i >= 0 && i + 1 < text.size(); i = text.indexOf('&', i + 2)) {
        if (text[i + 1] == '&') continue;
        const QChar letter = text[i + 1].toLower();
        EXPECT_FALSE(taken.count(letter)) << title->text().toStdString() << ": '" << QString(letter).toStdString()
                                          << "' of " << text.toStdString() << " and " << taken[letter].toStdString();
        taken[letter] = text;
      }
    }
  }
  const std::pair<int, char> kept[] = {{kCmdSelectLeftFile, 'l'}, {kCmdSelectRightFile, 'r'}, {kCmdExit, 'x'},
                                       {kCmdNextDifference, 'n'}, {kCmdPreviousDifference, 'p'}, {kCmdFindText, 'f'},
                                       {kCmdCollapseAll, 'o'},    {kCmdExpandAll, 'e'},           {kCmdSwapSides, 'w'},
                                       {kCmdFilterAll, 'a'},      {kCmdFilterDifferences, 'd'},   {kCmdFilterMatches, 'm'}};
  for (const auto& [id, letter] : kept) {
    const QString text = frame_->Action(id)->text();
    const qsizetype at = text.indexOf('&');
    ASSERT_GE(at, 0) << id;
    EXPECT_EQ(text[at + 1].toLower(), QChar(letter)) << text.toStdString();
  }
}

// A second start brings the window to the front without restoring it when
// the user minimised it.
TEST_F(WindowTest, BringingToTheFrontLeavesAMinimisedWindowMinimised) {
  frame_->showMinimized();
  QApplication::processEvents();
  ASSERT_TRUE(frame_->isMinimized());
  frame_->BringToFront();
  QApplication::processEvents();
  EXPECT_TRUE(frame_->isMinimized());
  EXPECT_TRUE(frame_->windowState().testFlag(Qt::WindowMinimized));
}

// With an empty find box Find text and Find next, and with no file Next
// difference, do nothing and say nothing.
TEST_F(WindowTest, FindWithoutTextAndStepsWithoutFilesSayNothing) {
  View().List(0).setFocus();
  QTest::keyClick(&View().List(0), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "");
  ASSERT_TRUE(Open(0, left_));
  ASSERT_TRUE(Open(1, right_));
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_F, Qt::ControlModifier}, std::pair{Qt::Key_F3, Qt::NoModifier},
                                       std::pair{Qt::Key_F4, Qt::NoModifier}}) {
    QTest::keyClick(&View().List(0), key, modifiers);
    EXPECT_EQ(frame_->statusBar()->currentMessage(), "") << key;
    EXPECT_EQ(View().List(0).Model().SelectedRowIndex(), -1) << key;
  }
  QTest::keyClicks(&frame_->FindBox(), "zebra");
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Not found");
}

TEST_F(WindowTest, OpenInPhotoshopStartsTheConfiguredEditorWithTheSideFile) {
  ASSERT_TRUE(Open(0, left_));
  const std::string editor = (dir_ / "editor.sh").string();
  const std::string record = (dir_ / "editor-args.txt").string();
  { std::ofstream(editor) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n"; }
  fs::permissions(editor, fs::perms::owner_all);
  // No editor: the button is off and says how to set one.
  EXPECT_FALSE(View().PhotoshopButton(0).isEnabled());
  EXPECT_TRUE(View().PhotoshopButton(0).toolTip().contains("PhotoshopPath"));
  QTest::mouseClick(&View().PhotoshopButton(0), Qt::LeftButton);
  EXPECT_TRUE(errors_.empty());
  store_->WriteString(kSettingPhotoshopPath, editor);
  View().UpdateButtons();
  EXPECT_EQ(View().PhotoshopButton(0).toolTip(), "Open file in editor.sh");
  QTest::mouseClick(&View().PhotoshopButton(0), Qt::LeftButton);
  std::string args;
  for (int i = 0; i < 100 && args.empty(); ++i) {
    QTest::qWait(50);
    std::ifstream in(record);
    std::getline(in, args);
  }
  EXPECT_EQ(args, left_);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WindowTest, ClosingClearsTheCurrentFilesAndKeepsTheSplitter) {
  ASSERT_TRUE(Open(0, left_));
  frame_.reset();
  const std::optional<CSettingsStore::Value> value = store_->Read(kSettingLeftName);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, CSettingsStore::ValueType::kNone);
  float fraction = -1;
  EXPECT_TRUE(ReadSplitterPos(*store_, fraction));
  EXPECT_EQ(fraction, 0.0f);
}

// The menu's "Count appearance changes" builds the lists again with the new
// counting: a layer whose opacity alone changed turns into a difference and
// back, and the choice is kept in the settings.
TEST_F(WindowTest, CountingAppearanceChangesBuildsTheListsAgain) {
  const auto faded = [](bool right) {
    DocumentSpec spec;
    spec.width = 32;
    spec.height = 24;
    spec.layers = {PlainLayer("Background", {0, 0, 32, 24}, 3, 0xE0), PlainLayer("Veil", {4, 4, 20, 20}, 3, 0x40)};
    if (right) spec.layers[1].opacity = 51;
    return spec;
  };
  WriteFile(left_, BuildPsd(faded(false)));
  WriteFile(right_, BuildPsd(faded(true)));
  ASSERT_TRUE(frame_->OpenSides(&left_, &right_));
  const auto veilRow = [this]() -> const CLayerItem* {
    const CLayersListModel& list = View().List(0).Model();
    for (int32_t i = 0; i < list.VisibleCount(); ++i)
      if (const CLayerItem* row = list.GetVisibleRow(i); row->ownRecord && row->ownRecord->Name() == "Veil")
        return row;
    return nullptr;
  };
  ASSERT_NE(veilRow(), nullptr);
  EXPECT_TRUE(veilRow()->IsSame());
  EXPECT_TRUE(veilRow()->uncountedChanges);
  EXPECT_FALSE(frame_->Action(kCmdCountAppearance)->isChecked());
  const int rebuilds = frame_->RebuildCount();

  frame_->Execute(kCmdCountAppearance);
  EXPECT_EQ(frame_->RebuildCount(), rebuilds + 1);
  ASSERT_NE(veilRow(), nullptr);
  EXPECT_FALSE(veilRow()->IsSame());
  EXPECT_TRUE(frame_->Action(kCmdCountAppearance)->isChecked());
  EXPECT_TRUE(Enabled(kCmdNextDifference));
  uint32_t stored = 0;
  EXPECT_TRUE(store_->ReadDWord("CountAppearance", stored));
  EXPECT_EQ(stored, 1u);
  EXPECT_EQ(View().Strip(0).Title(), "left.psd") << "the pair stays";

  frame_->Execute(kCmdCountAppearance);
  ASSERT_NE(veilRow(), nullptr);
  EXPECT_TRUE(veilRow()->IsSame());
  EXPECT_TRUE(veilRow()->uncountedChanges);
}

}  // namespace
}  // namespace tandrel
