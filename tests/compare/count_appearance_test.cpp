// Changes the rows do not count by default (opacity, fill opacity, blend
// mode, clipping, text, adjustment settings), with a pixel change as the
// control: one table of generated file pairs, compared with the appearance
// option off and on, in the engine and through tandrel-diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compare/layer_alignment.h"
#include "compare/layer_verdicts.h"
#include "compare/row_changes.h"
#include "fixtures/byte_writer.h"
#include "fixtures/descriptor_builder.h"
#include "fixtures/psd_builder.h"
#include "fixtures/run_tool.h"
#include "fixtures/suite_file_pair.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

using namespace fixtures;

// A "TySh" block whose descriptor holds the text, as a type layer stores it.
std::vector<uint8_t> TypeLayerBytes(const std::u16string& text) {
  ByteWriter out;
  out.BE16(1);
  for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) out.BEDouble(v);
  out.BE16(50).BE32(16);
  out.Bytes(DescriptorBytes(Obj({{"Txt ", Text(text)}}, "TxLr")));
  return out.Data();
}

// The layer every case changes on the right: a type layer with a Levels
// block and a layer mask, so that text, adjustment and mask changes have
// something to change.
LayerSpec AppearanceSubject() {
  LayerSpec layer = PlainLayer("Subject", {0, 0, 4, 4}, 3, 0x60);
  layer.Info("TySh", TypeLayerBytes(u"Hello"));
  layer.Info("levl", {0, 2, 0, 0, 0, 255, 0, 0});
  layer.maskData = MaskData20({0, 0, 2, 2});
  ChannelSpec mask;
  mask.id = -2;
  mask.plane = {0xFF, 0, 0, 0xFF};
  layer.channels.push_back(mask);
  return layer;
}

struct AppearanceCase {
  const char* what;
  std::function<void(LayerSpec&)> change;
  const char* property;  // the change's name in the explanation
  bool counted;          // counted without the option: the control
  const char* shown = nullptr;  // the name in the text form, where words replace it
};

const std::vector<AppearanceCase>& AppearanceCases() {
  static const std::vector<AppearanceCase> cases = {
      {"opacity 100 % to 20 %", [](LayerSpec& l) { l.opacity = 51; }, "opacity", false},
      {"fill opacity", [](LayerSpec& l) { l.Info("iOpa", {102, 0, 0, 0}); }, "fill opacity", false},
      {"blend mode", [](LayerSpec& l) { l.blendMode = "mul "; }, "blend mode", false},
      {"clipping", [](LayerSpec& l) { l.clipping = 1; }, "clipping mask", false},
      {"text",
       [](LayerSpec& l) {
         for (InfoBlockSpec& block : l.infoBlocks)
           if (block.key == "TySh") block.data = TypeLayerBytes(u"World");
       },
       "text", false},
      {"adjustment settings",
       [](LayerSpec& l) {
         for (InfoBlockSpec& block : l.infoBlocks)
           if (block.key == "levl") block.data[5] = 200;
       },
       "adjustment", false},
      // Turning the mask off shows the pixels it hid: the picture changes.
      {"layer mask disabled", [](LayerSpec& l) { l.maskData = MaskData20({0, 0, 2, 2}, 0, 0x02); }, "mask disabled",
       false},
      {"pixels (control)", [](LayerSpec& l) { l.channels[1].plane[5] = 0; }, "channel 0", true, "red"},
  };
  return cases;
}

// The pair of a case: a background and the subject above it on both sides,
// the right subject changed.
std::pair<DocumentSpec, DocumentSpec> AppearanceCaseSpecs(const AppearanceCase& c) {
  DocumentSpec left;
  left.layers = {PlainLayer("Background", {0, 0, 4, 4}), AppearanceSubject()};
  DocumentSpec right = left;
  c.change(right.layers[1]);
  return {left, right};
}

struct AppearancePair {
  CPSDDocument left, right;
  explicit AppearancePair(const AppearanceCase& c) {
    const auto [leftSpec, rightSpec] = AppearanceCaseSpecs(c);
    const std::vector<uint8_t> a = BuildPsd(leftSpec), b = BuildPsd(rightSpec);
    EXPECT_TRUE(left.LoadFromMemory(a.data(), a.size())) << left.LoadError().ToString();
    EXPECT_TRUE(right.LoadFromMemory(b.data(), b.size())) << right.LoadError().ToString();
  }
};

// Rows top-most first: the subject is row 0, the background row 1.
TEST(CountAppearance, RowsFollowTheOption) {
  for (const AppearanceCase& c : AppearanceCases()) {
    SCOPED_TRACE(c.what);
    AppearancePair pair(c);
    for (const bool count : {false, true}) {
      SCOPED_TRACE(count ? "counting appearance" : "by default");
      ComparisonOptions options;
      options.countAppearance = count;
      LayerItemList leftRows, rightRows;
      const auto indexed = CChildListIndex::Mode::Indexed;
      ASSERT_TRUE(BuildComparison(&pair.left, &pair.right, false, leftRows, {}, indexed, nullptr, options));
      ASSERT_TRUE(BuildComparison(&pair.right, &pair.left, true, rightRows, {}, indexed, nullptr, options));
      ASSERT_EQ(leftRows.size(), 2u);
      ASSERT_EQ(rightRows.size(), 2u);
      const bool differs = c.counted || count;
      for (const LayerItemList* rows : {&leftRows, &rightRows}) {
        const CLayerItem& subject = *(*rows)[0];
        EXPECT_EQ(subject.status, differs ? RowStatus::Differs : RowStatus::Same);
        EXPECT_EQ(subject.uncountedChanges, !differs) << "the mark is for rows found the same only";
        EXPECT_EQ(subject.differenceDepth, differs ? 0u : CLayerItem::kNoDifference);
        const CLayerItem& background = *(*rows)[1];
        EXPECT_EQ(background.status, RowStatus::Same);
        EXPECT_FALSE(background.uncountedChanges);
      }
      // The explanation counts what the status counts.
      CRowExplainer explainer(&pair.left, &pair.right, options);
      const RowChanges changes = explainer.Explain(*leftRows[0], *rightRows[0]);
      const auto named = std::find_if(changes.begin(), changes.end(),
                                      [&](const RowChange& change) { return change.property == c.property; });
      ASSERT_NE(named, changes.end()) << c.property;
      EXPECT_EQ(named->counts, differs);
      EXPECT_EQ(std::any_of(changes.begin(), changes.end(), [](const RowChange& change) { return change.counts; }),
                differs);
    }
  }
}

// Properties that never count mark the row, whatever the option.
TEST(CountAppearance, ChangesThatNeverCountKeepTheMark) {
  DocumentSpec left;
  left.layers = {PlainLayer("Background", {0, 0, 4, 4})};
  DocumentSpec right = left;
  right.layers[0].flags |= 0x01;  // transparency locked
  const std::vector<uint8_t> a = BuildPsd(left), b = BuildPsd(right);
  CPSDDocument leftDoc, rightDoc;
  ASSERT_TRUE(leftDoc.LoadFromMemory(a.data(), a.size()));
  ASSERT_TRUE(rightDoc.LoadFromMemory(b.data(), b.size()));
  ComparisonOptions counting;
  counting.countAppearance = true;
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&leftDoc, &rightDoc, false, rows, {}, CChildListIndex::Mode::Indexed, nullptr, counting));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->status, RowStatus::Same);
  EXPECT_TRUE(rows[0]->uncountedChanges);
}

// One memo serves comparisons with either option: it holds what the option
// does not change.
TEST(CountAppearance, MemoSharedAcrossOptions) {
  AppearancePair pair(AppearanceCases()[0]);
  CVerdictMemo memo;
  ComparisonOptions counting;
  counting.countAppearance = true;
  for (const ComparisonOptions& options : {ComparisonOptions{}, counting, ComparisonOptions{}}) {
    LayerItemList rows;
    ASSERT_TRUE(BuildComparison(&pair.left, &pair.right, false, rows, {}, CChildListIndex::Mode::Indexed, &memo,
                                options));
    EXPECT_EQ(rows[0]->status, options.countAppearance ? RowStatus::Differs : RowStatus::Same);
  }
}

// tandrel-diff: the exit status, the summary and the row statuses follow
// --count-appearance; the pixel change counts either way.
TEST(CountAppearance, DiffToolFollowsTheOption) {
  for (const AppearanceCase& c : AppearanceCases()) {
    SCOPED_TRACE(c.what);
    testing::SuiteFilePair files;
    const auto [leftSpec, rightSpec] = AppearanceCaseSpecs(c);
    files.Write("tandrel_appearance", leftSpec, rightSpec);
    const testing::ToolResult plain = testing::RunDiffTool(files.Args({"--json"}));
    const testing::ToolResult counting = testing::RunDiffTool(files.Args({"--json", "--count-appearance"}));
    const testing::ToolResult text = testing::RunDiffTool(files.Args({"--count-appearance", "--explain"}));
    files.Remove();
    EXPECT_EQ(plain.exitCode, c.counted ? 1 : 0) << plain.err;
    EXPECT_EQ(counting.exitCode, 1) << counting.err;
    EXPECT_NE(counting.out.find("\"differences\": 1"), std::string::npos) << counting.out;
    EXPECT_NE(plain.out.find(c.counted ? "\"differences\": 1" : "\"differences\": 0"), std::string::npos);
    EXPECT_NE(text.out.find("differs   Subject"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("    " + std::string(c.shown ? c.shown : c.property) + ": "), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("(not counted)"), std::string::npos) << "every change of the case counts" << text.out;
  }
}

// Two folders: each document pair is compared with the option.
TEST(CountAppearance, DiffToolFollowsTheOptionForFolders) {
  namespace fs = std::filesystem;
  const fs::path root = testing::ProcessTempPath("tandrel_appearance_folders", "");
  fs::create_directories(root / "left");
  fs::create_directories(root / "right");
  const auto [leftSpec, rightSpec] = AppearanceCaseSpecs(AppearanceCases()[0]);
  WriteFile((root / "left" / "art.psd").string(), BuildPsd(leftSpec));
  WriteFile((root / "right" / "art.psd").string(), BuildPsd(rightSpec));
  const std::vector<std::string> folders = {(root / "left").string(), (root / "right").string()};
  const testing::ToolResult plain = testing::RunDiffTool(folders);
  const testing::ToolResult counting = testing::RunDiffTool({"--count-appearance", folders[0], folders[1]});
  fs::remove_all(root);
  EXPECT_EQ(plain.exitCode, 0) << plain.out << plain.err;
  EXPECT_EQ(counting.exitCode, 1) << counting.out << counting.err;
  EXPECT_NE(counting.out.find("1 row differs"), std::string::npos) << counting.out;
}

TEST(CountAppearance, DiffToolNeedsTwoFiles) {
  testing::SuiteFilePair files;
  const auto [leftSpec, rightSpec] = AppearanceCaseSpecs(AppearanceCases()[0]);
  files.Write("tandrel_appearance_one", leftSpec, rightSpec);
  const testing::ToolResult one = testing::RunDiffTool({"--count-appearance", files.left});
  files.Remove();
  EXPECT_EQ(one.exitCode, 2);
  EXPECT_NE(one.err.find("--count-appearance needs two files or two folders"), std::string::npos) << one.err;
}

}  // namespace
}  // namespace tandrel
