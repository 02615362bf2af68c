// tandrel-diff --composite: which picture of each file the pixels compare,
// and where it came from in the text and the JSON.
#include <gtest/gtest.h>

#include "fixtures/drawn_pair.h"
#include "fixtures/suite_file_pair.h"
#include "json_check.h"

namespace tandrel {
namespace {

using namespace fixtures;
using testing::JsonProblem;
using testing::RunDiffTool;

class CompositeChoiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    blank_.Write("drawn_blank", DrawnPairSide(true), DrawnPairSide(false));
    real_.Write("drawn_real", DrawnPairSide(true, true), DrawnPairSide(false, true));
  }
  static void TearDownTestSuite() {
    blank_.Remove();
    real_.Remove();
  }
  static testing::SuiteFilePair blank_, real_;
};
testing::SuiteFilePair CompositeChoiceTest::blank_, CompositeChoiceTest::real_;

std::string Tail(const std::string& text, const std::string& from) {
  const size_t at = text.find(from);
  return at == std::string::npos ? text : text.substr(at);
}

TEST_F(CompositeChoiceTest, EachChoiceComparesItsPictureAndSaysWhereItCameFrom) {
  const std::string drawn =
      "pixels: 48 changed (100.00 %), 1 region\n"
      "left composite: drawn from layers\n"
      "right composite: drawn from layers\n";
  const std::string stored = "pixels: identical\n";
  struct Case {
    bool realComposite;
    std::vector<std::string> options;
    std::string tail;
  };
  const Case cases[] = {
      // The stored composites are both blank white: only a drawing shows the change.
      {false, {}, drawn},
      {false, {"--composite", "auto"}, drawn},
      {false, {"--composite", "layers"}, drawn},
      {false, {"--composite", "stored"}, stored},
      // A file whose composite is real keeps it unless layers are asked for.
      {true, {}, stored},
      {true, {"--composite", "layers"}, drawn},
  };
  for (const Case& c : cases) {
    const auto result = RunDiffTool((c.realComposite ? real_ : blank_).Args(c.options));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(Tail(result.out, "pixels: "), c.tail) << c.realComposite << " " << ::testing::PrintToString(c.options);
  }
}

// One design saved twice, with and without a real composite: the drawing of
// the second is flattened over white as Photoshop's stored composite of the
// first is, so the two compare alike also where no layer covers the canvas.
TEST_F(CompositeChoiceTest, ADrawingComparesAlikeWithTheStoredCompositeOfTheSameDesign) {
  const auto design = [](bool realComposite) {
    DocumentSpec spec;
    spec.width = 8;
    spec.height = 6;
    spec.resources.push_back({1057, "", {0, 0, 0, 1, uint8_t(realComposite ? 1 : 0), 0, 0, 0}});
    spec.layers = {OpaqueLayer("Patch", {1, 1, 5, 4}, 0x40)};
    if (realComposite) {
      spec.composite.assign(size_t(3 * 8 * 6), 0xFF);
      for (int plane = 0; plane < 3; ++plane)
        for (int y = 1; y < 4; ++y)
          for (int x = 1; x < 5; ++x) spec.composite[size_t(plane * 48 + y * 8 + x)] = 0x40;
    }
    return spec;
  };
  testing::SuiteFilePair pair;
  pair.Write("drawn_matte", design(true), design(false));
  const auto result = RunDiffTool(pair.Args());
  pair.Remove();
  EXPECT_EQ(Tail(result.out, "pixels: "), "pixels: identical\nright composite: drawn from layers\n") << result.err;
}

TEST_F(CompositeChoiceTest, JsonNamesEachDocumentsSource) {
  for (const auto& [option, source] : {std::pair{"layers", "layers"}, {"stored", "stored"}}) {
    const auto result = RunDiffTool(blank_.Args({"--json", "--composite", option}));
    EXPECT_EQ(JsonProblem(result.out), "");
    const std::string object = std::string("\"composite\": {\n      \"source\": \"") + source + "\",\n      \"leftOut\": []";
    const size_t first = result.out.find(object);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(object, first + 1), std::string::npos) << "both documents";
  }
}

TEST_F(CompositeChoiceTest, WrongChoicesAndLayersWithoutPicturesAreRefused) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--composite", "merged"}, {"--composite"}, {"--layers"}}) {
    const auto result = RunDiffTool(options.size() == 1 && options[0] == "--composite" ? options : blank_.Args(options));
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(options);
    EXPECT_NE(result.err.find(options[0]), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tandrel
