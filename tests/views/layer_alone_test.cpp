// What the window's previews show: the composite each side's choice makes
// (a file without a real composite drawn from its layers by default), and
// the selected row's layer drawn by itself on a worker, a hidden layer's
// change included.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "compare/layer_item.h"
#include "fixtures/drawn_pair.h"
#include "fixtures/run_tool.h"
#include "views/layer_alone_drawer.h"
#include "views/pair_load.h"
#include "views/picture_choice.h"

namespace tandrel {
namespace {

using namespace fixtures;

class LayerAloneTest : public ::testing::Test {
 protected:
  // Each test gets its own pair of files, written from the left and right sides of the drawn pair
  // and removed again in TearDown.
  void SetUp() override {
    left_ = testing::ProcessTempPath("tandrel_alone_left", ".psd");
    right_ = testing::ProcessTempPath("tandrel_alone_right", ".psd");
    WriteFile(left_, BuildPsd(DrawnPairSide(true)));
    WriteFile(right_, BuildPsd(DrawnPairSide(false)));
  }
  void TearDown() override {
    std::filesystem::remove(left_);
    std::filesystem::remove(right_);
  }
  // Loads both files with default comparison options and the given composite choice, calling Run
  // on the test's thread before handing the load back.
  std::unique_ptr<CPairLoad> Load(CompositeChoice choice) {
    auto load = std::make_unique<CPairLoad>(std::array<SideRequest, 2>{LoadRequest(left_), LoadRequest(right_)},
                                            ComparisonOptions(), false, choice);
    load->Run();
    return load;
  }
  std::string left_, right_;
};

TEST_F(LayerAloneTest, TheWindowsLoadDrawsFilesWithoutARealCompositeByDefault) {
  struct Case {
    CompositeChoice choice;
    bool drawn;
    uint64_t changed;
  };
  // Auto and Layers both draw these files from their layers, giving a changed count of 48. Stored
  // uses the files' stored composites, which count 0.
  for (const Case& c : {Case{CompositeChoice::kAuto, true, 48}, Case{CompositeChoice::kLayers, true, 48},
                        Case{CompositeChoice::kStored, false, 0}}) {
    const auto load = Load(c.choice);
    ASSERT_TRUE(load->MadeComposites());
    EXPECT_EQ(load->SourceOf(0).drawn, c.drawn) << CompositeChoiceName(c.choice);
    EXPECT_EQ(load->SourceOf(1).drawn, c.drawn);
    EXPECT_EQ(load->Difference().ChangedCount(), c.changed) << CompositeChoiceName(c.choice);
    // The previews get opaque pixels either way: 0x40 drawn, white stored.
    EXPECT_EQ(load->Composite(0).data()[0], c.drawn ? 0x40 : 0xFF);
  }
}

TEST_F(LayerAloneTest, AHiddenLayersChangeShowsWhenItsRowIsDrawnByItself) {
  const auto load = Load(CompositeChoice::kAuto);
  // The hidden layer leaves the drawn composites' difference to the ground.
  ASSERT_EQ(load->Difference().ChangedCount(), 48u);
  // Row 0 of each side is the layer to draw; LayerOfRow gives each row's layer, and both must be
  // found before the drawer starts.
  const CLayerItem& mark = *load->Rows(0)[0];
  ASSERT_EQ(mark.kind, CLayerItem::kKindLayer);
  std::array<const CPSDDocument*, 2> documents{load->Side(0).document.get(), load->Side(1).document.get()};
  const std::array<const CPSDLayer*, 2> layers{LayerOfRow(mark), LayerOfRow(*load->Rows(1)[0])};
  ASSERT_TRUE(layers[0] && layers[1]);

  std::mutex mutex;
  std::condition_variable signal;
  int ready = 0;
  // notify may run on the drawer's worker, so the count changes under the mutex before the waiter
  // is woken.
  auto notify = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    ++ready;
    signal.notify_all();
  };
  CLayerAloneDrawer drawer;
  // A second request replaces the first: only the Mark rows' drawing arrives.
  drawer.Start(documents, {LayerOfRow(*load->Rows(0)[1]), nullptr}, 0, notify);
  drawer.Start(documents, layers, 0, notify);
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The wait gives up after 30 seconds and fails the test rather than hanging it; the predicate
    // also covers a notify that came before the wait.
    ASSERT_TRUE(signal.wait_for(lock, std::chrono::seconds(30), [&] { return ready > 0; }));
  }
  LayerAloneDrawing drawing;
  ASSERT_TRUE(drawer.Take(drawing));
  EXPECT_FALSE(drawer.Take(drawing)) << "taken once";
  ASSERT_EQ(drawing.result, LayerAloneResult::kDrawn);
  EXPECT_EQ(drawing.pictures.difference.ChangedCount(), 4u);
  ASSERT_EQ(drawing.pictures.difference.Regions().size(), 1u);
  EXPECT_EQ(drawing.pictures.difference.Regions()[0], (PsdRect{1, 1, 3, 3}));
  // Transparent around the layer, premultiplied as the previews paint it.
  EXPECT_TRUE(drawing.translucent[0]);
  const uint8_t* pixels = drawing.pictures.pixels[1].data();
  // Byte offsets into RGBA pixels in rows 8 pixels wide: (2*8+2)*4 = 72 is column 2 of row 2,
  // inside the layer, and (5*8+6)*4 = 184 is column 6 of row 5, outside it.
  const size_t inside = (2 * 8 + 2) * 4, outside = (5 * 8 + 6) * 4;
  EXPECT_EQ((std::array<int, 4>{pixels[inside], pixels[inside + 1], pixels[inside + 2], pixels[inside + 3]}),
            (std::array<int, 4>{0xE0, 0xE0, 0xE0, 0xFF}));
  EXPECT_EQ(pixels[outside + 3], 0);
}

TEST(PictureNote, SaysWhatThePreviewsShow) {
  struct Case {
    PictureState state;
    std::string note;
  };
  // The sides default to stored composites with nothing left out, which gives an empty note.
  PictureState stored;
  stored.loaded = {true, true};
  PictureState bothDrawn = stored;
  bothDrawn.sides = {CompositeSource{true, {}}, CompositeSource{true, {}}};
  PictureState oneDrawn = stored;
  // The right side is drawn with two kinds of content left out, and the note joins them with a
  // comma inside parentheses.
  oneDrawn.sides[1] = {true, {"layer effects on 2 layers", "1 adjustment layer"}};
  PictureState alone = stored;
  alone.layerAlone = true;
  // With the selected layer on but no layer shown yet, the note asks for a row. Once one is shown,
  // the left side's left-out content follows after a semicolon.
  PictureState aloneShown = alone;
  aloneShown.hasLayers = true;
  aloneShown.sides[0].leftOut = {"layer effects on 1 layer"};
  for (const Case& c : {Case{stored, ""}, Case{bothDrawn, "Both drawn from layers"},
                        Case{oneDrawn, "Right drawn from layers (without layer effects on 2 layers, 1 adjustment layer)"},
                        Case{alone, "Selected layer: select a row"},
                        Case{aloneShown, "Selected layer; left without layer effects on 1 layer"}})
    EXPECT_EQ(PictureNote(c.state), c.note);
}

}  // namespace
}  // namespace tandrel
