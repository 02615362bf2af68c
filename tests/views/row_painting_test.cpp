// What each kind of row paints, recorded call by call: positions, colours,
// pictures and texts, for a list item 300 pixels wide at the top of the list.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "compare/layer_alignment.h"
#include "compare/layer_item.h"
#include "views/row_drawing.h"
#include "fixtures/compare_test_support.h"
#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "imaging/recording_canvas.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using testing_support::TestDocument;
using Calls = std::vector<std::string>;

// Every item rect spans x 0 to 300 from y 0, so right edges and clip ends in the expected calls
// read 300.
constexpr int32_t kWidth = 300;
// Only the button face and shadow are given; with no highlight colours the selection mark shows as
// #3070C8 with white lines, while four-value palettes supply their own.
const SystemColors kColors{0xF0F0F0, 0xA0A0A0};

// Records DrawRow for one item at the top of the list, as tall as the row's own height; next
// decides the bottom separator and selected sets the selected state.
Calls Paint(const CLayerItem& row, const CLayerItem* next = nullptr, bool selected = false) {
  CRecordingCanvas canvas;
  DrawItemInfo item;
  item.itemState = selected ? DrawItemInfo::kStateSelected : 0;
  item.rect = {0, 0, kWidth, row.height};
  item.nextRow = next;
  item.colors = &kColors;
  DrawRow(row, canvas, item);
  return canvas.Calls();
}

// Everything after the common background (first four calls).
Calls Content(const Calls& calls) { return Calls(calls.begin() + 4, calls.end()); }

// The calls with every colour left out.
Calls WithoutColours(Calls calls) {
  // Turns each six-digit colour into a bare "#", so "on #000080" becomes "on #" and only
  // positions, pictures and texts are compared.
  for (std::string& call : calls) call = std::regex_replace(call, std::regex("#[0-9A-F]{6}"), "#");
  return calls;
}

template <typename Row>
std::unique_ptr<Row> MakeRow(int32_t depth, uint32_t differenceDepth, const CPSDLayer* record = nullptr) {
  auto row = std::make_unique<Row>();
  row->height = Row::kHeight;
  row->depth = depth;
  row->differenceDepth = differenceDepth;
  // A row counts as differing only when the difference lies at its own depth; kNone matches no
  // depth used here, so such rows stay Same, and a larger value marks an ancestor of a difference.
  row->status = differenceDepth == static_cast<uint32_t>(depth) ? RowStatus::Differs : RowStatus::Same;
  row->ownRecord = record;
  row->shown = true;
  return row;
}

constexpr uint32_t kNone = CLayerItem::kNoDifference;

// A placeholder paints four calls: button face left of x 24, the row colour from 24 to 300, the
// vertical line at 24 and the bottom line at height minus 1 (30 for the 31-high layer row).
TEST(RowPainting, PlaceholderShowsOnlyBackgroundLineAndBottomLine) {
  const auto row = MakeRow<CLayerItem_Layer>(1, kNone);
  EXPECT_EQ(Paint(*row), (Calls{"FillRect 0,0,24,31 #F0F0F0", "FillRect 24,0,300,31 #F0F0F0",
                               "Line 24,0 -> 24,31 #A0A0A0", "Line 0,30 -> 300,30 #A0A0A0"}));
  const auto group = MakeRow<CLayerItem_Folder>(0, 0);
  // The differing group placeholder still draws its white sign at x 232 to 244, and because a row
  // follows, the bottom line splits at x 25 into two shadow segments.
  EXPECT_EQ(Paint(*group, row.get()), (Calls{"FillRect 0,0,24,23 #F0F0F0", "FillRect 24,0,300,23 #D23232",
                                       "Line 24,0 -> 24,23 #A0A0A0", "Line 1,22 -> 25,22 #A0A0A0",
                                       "Line 25,22 -> 300,22 #A0A0A0", "Utf8Text 232,5,244,17 #FFFFFF '\u2260'"}))
      << "a differing placeholder above a row: the next row's separator, nothing else";
}

// Pictures are laid out 42 pixels apart after the eye at 4: layer thumbnail at 46, masks at 88 and
// 130, then the name at 172, clipped at 228 before the sign column at 232.
TEST(RowPainting, DifferingLayerRowWithThumbnailsMasksAndEffects) {
  TestDocument doc;
  CPSDLayer* record = doc.AddLayer("Layer 1");
  record->effects = std::make_unique<CPSDLayerEffects>();
  auto row = MakeRow<CLayerItem_Layer>(1, 1, record);
  row->expanded = true;
  row->thumbnailWidth = 32;
  row->thumbnailHeight = 24;
  row->layerThumbnail.assign(32 * 24 * 4, 0x80);
  row->maskThumbnails.assign(2, std::vector<uint8_t>(32 * 24 * 4, 0xFF));
  const Calls calls = Paint(*row);
  EXPECT_EQ(calls[1], "FillRect 24,0,300,31 #D23232");
  EXPECT_EQ(Content(calls), (Calls{"Utf8Text 232,9,244,21 #FFFFFF '\u2260'", "Picture eye 4,7", "Blit 46,3 32x24",
                                   "Blit 88,3 32x24", "Blit 130,3 32x24", "Text 172,9,228,21 #FFFFFF 'Layer 1'",
                                   "Picture triangleDown 268,11", "Picture effectsMark 271,7"}));

  // Folded, one mask, same itself: black name and sign, right-pointing triangle.
  row->expanded = false;
  // Same with differenceDepth 2 below depth 1 means a difference further down, so the sign becomes
  // an ellipsis and name and sign turn black; dropping a mask moves the name from 172 to 130.
  row->status = RowStatus::Same;
  row->differenceDepth = 2;
  row->maskThumbnails.resize(1);
  EXPECT_EQ(Content(Paint(*row)), (Calls{"Utf8Text 232,9,244,21 #000000 '\u2026'", "Picture eye 4,7", "Blit 46,3 32x24",
                                        "Blit 88,3 32x24", "Text 130,9,228,21 #000000 'Layer 1'",
                                        "Picture triangleRight 268,11", "Picture effectsMark 271,7"}));
  // Without effects the expand triangle at 268 and the effects mark go, and without masks the name
  // starts at 88, right after the layer thumbnail.
  record->effects.reset();
  row->maskThumbnails.clear();
  EXPECT_EQ(Content(Paint(*row)), (Calls{"Utf8Text 232,9,244,21 #000000 '\u2026'", "Picture eye 4,7",
                                        "Blit 46,3 32x24", "Text 88,9,228,21 #000000 'Layer 1'"}))
      << "no effects: no triangle and no mark";
}

// The shade of pink is the row's depth times 6 over the difference depth, in integer division: 1
// of 3 gives 2 (#FFA0A0), 1 of 2 gives 3 (#FF8C8C), and 4 of 5 gives 24/5 = 4, the same #F07878 as
// 2 of 3.
TEST(RowPainting, BackgroundColourTable) {
  struct Case {
    int32_t depth;
    uint32_t differenceDepth;
    bool selected;
    uint32_t rgb;
  } cases[] = {
      {0, kNone, false, 0xF0F0F0},  // button face
      {2, 2, false, 0xD23232},      // the row itself differs
      {0, 3, false, 0xFFD2D2},     {1, 3, false, 0xFFA0A0},      // pinks: entry depth * 6 / difference depth
      {2, 3, false, 0xF07878},     {5, 6, false, 0xDC6464},
      {1, 2, false, 0xFF8C8C},     {0, 1, false, 0xFFD2D2},     {4, 5, false, 0xF07878},
  };
  for (const Case& c : cases) {
    auto row = MakeRow<CLayerItem_Folder>(c.depth, c.differenceDepth);
    EXPECT_EQ(RowBackgroundColor(*row, c.selected, kColors), c.rgb) << c.depth << "/" << c.differenceDepth;
  }
  // The selected colour reaches the canvas.
  const auto pink = MakeRow<CLayerItem_Folder>(1, 2);
  char selected[8];
  std::snprintf(selected, sizeof selected, "%06X", RowBackgroundColor(*pink, true, kColors));
  EXPECT_EQ(Paint(*pink, nullptr, true)[1], std::string("FillRect 24,0,300,23 #") + selected);
}

// A selected row stands out from its own colour and from the red rows by a
// contrast of at least 3:1 (as the accessibility guidelines measure it), in
// a light and a dark palette, and its name reads on it.
TEST(RowPainting, TheSelectedRowStandsOutFromEveryRowColour) {
  // The red rows and the selection as the old palette drew them: 1.13:1.
  EXPECT_LT(ContrastRatio(kRowDiffersColor, 0xD20000), 1.2);
  const SystemColors palettes[] = {kColors, SystemColors{0x353535, 0x202020, 0x2A82DA, 0xFFFFFF},
                                   SystemColors{0xD4D0C8, 0x808080}};
  const struct {
    int32_t depth;
    uint32_t differenceDepth;
  } rows[] = {{0, kNone}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, {1, 2}, {0, 1}, {4, 5}, {5, 6}};
  for (const SystemColors& palette : palettes) {
    for (const auto& r : rows) {
      const auto row = MakeRow<CLayerItem_Folder>(r.depth, r.differenceDepth);
      const uint32_t plain = RowBackgroundColor(*row, false, palette);
      const uint32_t selected = RowBackgroundColor(*row, true, palette);
      SCOPED_TRACE(std::to_string(plain) + " selected " + std::to_string(selected));
      EXPECT_GE(ContrastRatio(selected, kRowDiffersColor), 3.0);
      EXPECT_GE(ContrastRatio(selected, plain), 3.0);
      EXPECT_GE(ContrastRatio(selected, RowTextColor(selected)), 4.5) << "the name reads on it";
    }
  }
  // The two ends of the ratio's range: 21 for black on white, 1 for a colour on itself.
  EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(kRowDiffersColor, kRowDiffersColor), 1.0);
}

// Outline rows run G, H, A, B, C with A at depth 2 differing: G is 0*6/2 = 0 (#FFD2D2), H is 1*6/2
// = 3 (#FF8C8C), A is red, and the rows after it keep the button face.
TEST(RowPainting, AncestorsOfADifferenceShowPinksThatDarkenTowardsIt) {
  auto left = TestDocument::FromOutline("G(H(A B)) C");
  auto right = TestDocument::FromOutline("G(H(A B)) C");
  right->Find("A")->flags |= 0x02;  // hidden on the right: A differs
  LayerItemList rows;
  ASSERT_TRUE(BuildComparison(&left->doc, &right->doc, false, rows));
  ASSERT_EQ(rows.size(), 5u);
  std::vector<std::string> backgrounds, names;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Calls calls = Paint(*rows[i], i + 1 < rows.size() ? rows[i + 1].get() : nullptr);
    // The background is the last token of the second call, the fill right of x 24; names are taken
    // from the colour of every Text or Utf8Text call.
    backgrounds.push_back(calls[1].substr(calls[1].rfind(' ') + 1));
    for (const std::string& call : calls)
      if (call.rfind("Text", 0) == 0) names.push_back(call.substr(call.find('#'), 7));
  }
  EXPECT_EQ(backgrounds, (std::vector<std::string>{"#FFD2D2", "#FF8C8C", "#D23232", "#F0F0F0", "#F0F0F0"}));
  EXPECT_EQ(names, (std::vector<std::string>{"#000000", "#000000", "#FFFFFF", "#000000", "#000000"}));
}

// The eye sits at y 7 on the 31-high layer row and at y 3 on the 23-high group row; a row not
// shown gets the faded eye, and a hidden record gets none.
TEST(RowPainting, EyeByVisibilityAndShownFlag) {
  TestDocument doc;
  CPSDLayer* layer = doc.AddLayer("L");
  CPSDLayer* group = doc.AddGroup("G");
  struct Case {
    bool hidden, shown;
    const char* eye;  // nullptr: none
  } cases[] = {{false, true, "eye"}, {false, false, "fadedEye"}, {true, true, nullptr}, {true, false, nullptr}};
  for (const Case& c : cases) {
    layer->flags = c.hidden ? 0x02 : 0;
    group->flags = layer->flags;
    auto layerRow = MakeRow<CLayerItem_Layer>(0, kNone, layer);
    auto groupRow = MakeRow<CLayerItem_Folder>(0, kNone, group);
    layerRow->shown = groupRow->shown = c.shown;
    const std::string layerEye = Content(Paint(*layerRow)).front();
    const std::string groupEye = Content(Paint(*groupRow)).front();
    if (c.eye) {
      EXPECT_EQ(layerEye, std::string("Picture ") + c.eye + " 4,7");
      EXPECT_EQ(groupEye, std::string("Picture ") + c.eye + " 4,3");
    } else {
      // rfind with position 0 yields 0 on a prefix match and npos otherwise, so in unsigned
      // arithmetic the sum equals 2 * npos only when neither eye picture comes first.
      EXPECT_EQ(layerEye.rfind("Picture eye", 0) + layerEye.rfind("Picture fadedEye", 0), 2 * std::string::npos)
          << layerEye;
      EXPECT_EQ(groupEye, "Picture triangleRight 28,7") << "hidden group: no eye";
    }
  }
}

// Group contents move 18 pixels per depth level: the triangle is at 28, 46 and 64 for depths 0, 1
// and 2, and the name at 67 for depth 0 becomes 103 at depth 2, with the folder picture between
// them.
TEST(RowPainting, GroupRowPositions) {
  TestDocument doc;
  CPSDLayer* group = doc.AddGroup("Folder");
  auto row = MakeRow<CLayerItem_Folder>(2, 2, group);
  row->expanded = true;
  EXPECT_EQ(Content(Paint(*row)), (Calls{"Utf8Text 232,5,244,17 #FFFFFF '\u2260'", "Picture eye 4,3",
                                        "Picture triangleDown 64,7", "Picture folder 77,3",
                                        "Text 103,2,228,21 #FFFFFF 'Folder'"}));
}

TEST(RowPainting, EffectsHeaderAndEffectRows) {
  TestDocument doc;
  CPSDLayer* layer = doc.AddLayer("L");
  CPSDLayerEffects effectsSet;
  std::unique_ptr<CPSDEffect> stroke = CreateEffect(9);
  ASSERT_TRUE(stroke);
  stroke->kind = 9;

  auto header = MakeRow<CLayerItem_Effects>(1, kNone, layer);
  header->ownEffects = &effectsSet;
  // With the master switch on, the header shows an eye, faded because the row is not shown; its
  // name stays black as the header itself has no difference.
  effectsSet.masterSwitch = 1;
  header->shown = false;
  EXPECT_EQ(Content(Paint(*header)), (Calls{"Picture fadedEye 46,3", "Text 66,4,300,23 #000000 'Effects'"}));
  effectsSet.masterSwitch = 0;
  EXPECT_EQ(Content(Paint(*header)), (Calls{"Text 66,4,300,23 #000000 'Effects'"})) << "master switch off: no eye";

  auto effect = MakeRow<CLayerItem_Effect>(2, 2, layer);
  effect->ownEffect = stroke.get();
  stroke->enabled = 1;
  const Calls calls = Paint(*effect);
  // An effect row at depth 2 widens the button-face fill to x 60, its indentation, while the
  // vertical line stays at 24 and the name starts at 84.
  EXPECT_EQ(calls[0], "FillRect 0,0,60,19 #F0F0F0") << "the button face reaches the indentation";
  EXPECT_EQ(calls[1], "FillRect 60,0,300,19 #D23232");
  EXPECT_EQ(calls[2], "Line 24,0 -> 24,19 #A0A0A0");
  EXPECT_EQ(Content(calls), (Calls{"Utf8Text 232,3,244,15 #FFFFFF '\u2260'", "Picture eye 64,1",
                                   "Text 84,4,228,19 #FFFFFF 'Stroke'"}));
  stroke->enabled = 0;
  EXPECT_EQ(Content(Paint(*effect)), (Calls{"Utf8Text 232,3,244,15 #FFFFFF '\u2260'", "Text 84,4,228,19 #FFFFFF 'Stroke'"}));

  effect->ownEffect = nullptr;
  header->ownEffects = nullptr;
  // The five calls of the differing effect placeholder are the background plus its sign; the
  // header, with no difference, stops at four.
  EXPECT_EQ(Paint(*effect).size(), 5u) << "placeholders stop after the background and the sign";
  EXPECT_EQ(Paint(*header).size(), 4u);
}

TEST(RowPainting, TheSelectedRowIsOutlinedAndMarkedOnTopOfEveryKindAndColour) {
  TestDocument doc;
  CPSDLayer* layer = doc.AddLayer("Layer 1");
  CPSDLayer* group = doc.AddGroup("Group");
  CPSDLayerEffects effectsSet;
  effectsSet.masterSwitch = 1;
  std::unique_ptr<CPSDEffect> stroke = CreateEffect(9);
  ASSERT_TRUE(stroke);
  stroke->enabled = 1;
  // The mark for an item of height h, 300 wide: drawn last, after the name.
  auto mark = [](int32_t h) {
    // For height h the mark fills 2-pixel bands at top and bottom, a 5-pixel band on the left and
    // a 2-pixel band on the right, then draws white lines inset at y 2, at y h - 3 and at x 297;
    // for h = 23 the inner bottom is 20.
    const std::string b = std::to_string(h), inner = std::to_string(h - 3);
    return Calls{"FillRect 0,0,300,2 #3070C8",         "FillRect 0," + std::to_string(h - 2) + ",300," + b + " #3070C8",
                 "FillRect 0,0,5," + b + " #3070C8",     "FillRect 298,0,300," + b + " #3070C8",
                 "Line 5,2 -> 297,2 #FFFFFF",           "Line 5," + inner + " -> 297," + inner + " #FFFFFF",
                 "Line 297,2 -> 297," + inner + " #FFFFFF"};
  };
  // kNone is a row that matches, 1 a row at depth 1 that differs itself, and 3 an ancestor of a
  // difference two levels down.
  for (uint32_t differenceDepth : {kNone, 1u, 3u}) {  // same, differs itself, above a difference
    std::vector<std::unique_ptr<CLayerItem>> rows;
    rows.push_back(MakeRow<CLayerItem_Layer>(1, differenceDepth, layer));
    rows.push_back(MakeRow<CLayerItem_Folder>(1, differenceDepth, group));
    rows.push_back(MakeRow<CLayerItem_Folder>(1, differenceDepth));  // a placeholder
    auto header = MakeRow<CLayerItem_Effects>(1, differenceDepth, layer);
    header->ownEffects = &effectsSet;
    rows.push_back(std::move(header));
    auto effect = MakeRow<CLayerItem_Effect>(1, differenceDepth, layer);
    effect->ownEffect = stroke.get();
    rows.push_back(std::move(effect));
    for (const auto& row : rows) {
      SCOPED_TRACE(std::to_string(differenceDepth) + " " + Paint(*row).back());
      const Calls plain = Paint(*row);
      const Calls selected = Paint(*row, nullptr, true);
      const Calls expected = mark(row->height);
      // The mark only adds calls: the selected painting is the plain one plus exactly the mark's
      // seven calls.
      ASSERT_EQ(selected.size(), plain.size() + expected.size());
      EXPECT_EQ(Calls(selected.end() - static_cast<std::ptrdiff_t>(expected.size()), selected.end()), expected);
      // Everything before the mark is the row as it paints unselected, but
      // for the colours of the background and the texts on it.
      EXPECT_EQ(WithoutColours(Content(Calls(selected.begin(), selected.end() - static_cast<std::ptrdiff_t>(expected.size())))),
                WithoutColours(Content(plain)));
      for (const std::string& call : plain) EXPECT_EQ(call.find("#3070C8"), std::string::npos) << call;
    }
  }
  // The palette's highlight colours are the ones used.
  const SystemColors dark{0x303030, 0x101010, 0x2A82DA, 0xF0F0F0};
  // DrawSelectionMark works in the item rect's own coordinates, here y 40 to 60, so the last inner
  // line ends at 60 - 3 = 57, and it takes its fill and line colours from the palette's third and
  // fourth values.
  CRecordingCanvas canvas;
  DrawItemInfo item;
  item.itemState = DrawItemInfo::kStateSelected;
  item.rect = {0, 40, 300, 60};
  item.colors = &dark;
  DrawSelectionMark(canvas, item);
  ASSERT_EQ(canvas.Calls().size(), 7u);
  EXPECT_EQ(canvas.Calls().front(), "FillRect 0,40,300,42 #2A82DA");
  EXPECT_EQ(canvas.Calls().back(), "Line 297,42 -> 297,57 #F0F0F0");
}

// As the cases show, the separator is white only where this row and the row below both differ, and
// shadow otherwise; it starts at x 1 above a layer row, at 25 above an effects header and at 60
// above a depth-2 effect row.
TEST(RowPainting, SeparatorDependsOnTheNextRowsKindAndBothDifferences) {
  const auto layerBelow = MakeRow<CLayerItem_Layer>(0, 0);
  const auto effectsBelow = MakeRow<CLayerItem_Effects>(1, kNone);
  const auto effectBelow = MakeRow<CLayerItem_Effect>(2, 2);
  struct Case {
    uint32_t aboveDifference;
    const CLayerItem* below;
    Calls lines;
  } cases[] = {
      {0, layerBelow.get(), {"Line 1,30 -> 25,30 #A0A0A0", "Line 25,30 -> 300,30 #FFFFFF"}},
      {kNone, layerBelow.get(), {"Line 1,30 -> 25,30 #A0A0A0", "Line 25,30 -> 300,30 #A0A0A0"}},
      {0, effectsBelow.get(), {"Line 25,30 -> 300,30 #A0A0A0"}},  // nothing differs below: shadow
      {0, effectBelow.get(), {"Line 60,30 -> 300,30 #FFFFFF"}},
      {kNone, effectBelow.get(), {"Line 60,30 -> 300,30 #A0A0A0"}},
  };
  for (const Case& c : cases) {
    const auto row = MakeRow<CLayerItem_Layer>(0, c.aboveDifference);
    const Calls calls = Paint(*row, c.below);
    Calls lines;
    // Skips the two fills and the vertical line so that only the bottom separator's segments are
    // collected.
    for (auto it = calls.begin() + 3; it != calls.end(); ++it)
      if (it->rfind("Line", 0) == 0) lines.push_back(*it);
    EXPECT_EQ(lines, c.lines) << c.below->kind;
  }
}

TEST(RowPainting, AUnicodeNameIsDrawnAsUtf8InPlaceOfTheStoredName) {
  TestDocument doc;
  CPSDLayer* group = doc.AddGroup("Logo ?");
  group->unicodeName = "Logo \xF0\x9F\x98\x80";
  auto row = MakeRow<CLayerItem_Folder>(0, kNone, group);
  // With a Unicode name set, Utf8Text draws those bytes instead of the stored name, at x 67 for a
  // depth-0 group.
  EXPECT_EQ(Paint(*row).back(), "Utf8Text 67,2,300,21 #000000 'Logo \xF0\x9F\x98\x80'");
}

// The recording canvas advances 6 pixels per character, so runs start at 67, 79 and 91; empty
// leading or trailing runs are left out, and the marked run is white on #000080.
TEST(RowPainting, HighlightIsDrawnInThreeRuns) {
  TestDocument doc;
  CPSDLayer* group = doc.AddGroup("Treee");
  auto row = MakeRow<CLayerItem_Folder>(0, kNone, group);
  struct Case {
    int32_t start, length;
    Calls texts;
  } cases[] = {
      {2, 2, {"Text 67,2,300,21 #000000 'Tr'", "Text 79,2,300,21 #FFFFFF on #000080 'ee'", "Text 91,2,300,21 #000000 'e'"}},
      {0, 1, {"Text 67,2,300,21 #FFFFFF on #000080 'T'", "Text 73,2,300,21 #000000 'reee'"}},
      {3, 2, {"Text 67,2,300,21 #000000 'Tre'", "Text 85,2,300,21 #FFFFFF on #000080 'ee'"}},
      {-1, 0, {"Text 67,2,300,21 #000000 'Treee'"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(row->SetHighlight(c.start, c.length));
    const Calls calls = Paint(*row);
    EXPECT_EQ(Calls(calls.end() - static_cast<std::ptrdiff_t>(c.texts.size()), calls.end()), c.texts) << c.start;
  }
}

// The search highlights bytes of the stored single-byte name. Where the
// Unicode name shown corresponds to it character for character (an accented
// Western name read as Windows-1251 bytes, for one), the same characters are
// marked in the Unicode name; elsewhere the stored name shows while marked.
TEST(RowPainting, AHighlightOnAUnicodeNameMarksTheSameCharactersOrShowsTheStoredName) {
  struct Case {
    const char* stored;
    const char* unicode;
    int32_t start, length;
    Calls texts;
  } cases[] = {
      {"Caf\xE9 noir", "Caf\xC3\xA9 noir", 2, 3,
       {"Utf8Text 67,2,300,21 #000000 'Ca'", "Utf8Text 79,2,300,21 #FFFFFF on #000080 'f\xC3\xA9 '",
        "Utf8Text 97,2,300,21 #000000 'noir'"}},
      {"\xC4\xE0\xED\xED\xFB\xE5", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\xAD\x97\xE5\xB9\x95\xE5\x8F\xB0", 0, 2,
       {"Utf8Text 67,2,300,21 #FFFFFF on #000080 '\xE6\x97\xA5\xE6\x9C\xAC'",
        "Utf8Text 79,2,300,21 #000000 '\xE8\xAA\x9E\xE5\xAD\x97\xE5\xB9\x95\xE5\x8F\xB0'"}},
      // Five bytes, four characters: the stored name shows while marked.
      {"Logo?", "Logo \xF0\x9F\x98\x80", 1, 2,
       {"Text 67,2,300,21 #000000 'L'", "Text 73,2,300,21 #FFFFFF on #000080 'og'", "Text 85,2,300,21 #000000 'o?'"}},
      // An ASCII character that differs: no correspondence.
      {"Sky?", "Sea\xC3\xA9", 0, 1,
       {"Text 67,2,300,21 #FFFFFF on #000080 'S'", "Text 73,2,300,21 #000000 'ky?'"}},
      // Not marked: the Unicode name, whatever it is.
      {"Logo?", "Logo \xF0\x9F\x98\x80", -1, 0, {"Utf8Text 67,2,300,21 #000000 'Logo \xF0\x9F\x98\x80'"}},
  };
  // In the first case the marked run covers three characters but four UTF-8 bytes and moves the
  // next run by 18 pixels, so the advance follows characters, not bytes.
  for (const Case& c : cases) {
    TestDocument doc;
    CPSDLayer* group = doc.AddGroup(c.stored);
    group->unicodeName = c.unicode;
    auto row = MakeRow<CLayerItem_Folder>(0, kNone, group);
    ASSERT_TRUE(row->SetHighlight(c.start, c.length));
    const Calls calls = Paint(*row);
    EXPECT_EQ(Calls(calls.end() - static_cast<std::ptrdiff_t>(c.texts.size()), calls.end()), c.texts) << c.stored;
  }
}

TEST(RowPainting, CharacterOffsetsOfCorrespondingNames) {
  using Offsets = std::vector<size_t>;
  // Returns, for each stored byte, the byte offset where the matching UTF-8 character starts, plus
  // the end offset: a, 0xE9, b against a, a two-byte character, b gives 0, 1, 3 and 4. A mismatch
  // in count or kind, or malformed UTF-8, gives an empty result.
  EXPECT_EQ(CorrespondingCharacterOffsets("a\xE9" "b", "a\xC3\xA9" "b"), (Offsets{0, 1, 3, 4}));
  EXPECT_EQ(CorrespondingCharacterOffsets("", ""), (Offsets{0}));
  EXPECT_TRUE(CorrespondingCharacterOffsets("ab", "abc").empty()) << "more characters";
  EXPECT_TRUE(CorrespondingCharacterOffsets("abc", "ab").empty()) << "fewer characters";
  EXPECT_TRUE(CorrespondingCharacterOffsets("a\xE9", "ab").empty()) << "an ASCII character for a byte above 127";
  EXPECT_TRUE(CorrespondingCharacterOffsets("ab", "a\xC3\xA9").empty()) << "a byte below 128 that differs";
  EXPECT_TRUE(CorrespondingCharacterOffsets("a\xE9", "a\xC3").empty()) << "a cut-off sequence";
  EXPECT_TRUE(CorrespondingCharacterOffsets("a\xE9", "a\x80").empty()) << "a stray continuation byte";
}

TEST(RowPainting, LongestNameIsPaintedWhole) {
  TestDocument doc;
  // A name of kMaxNameLength is drawn whole, starting at x 38 on a depth-0 layer row with no
  // thumbnails.
  const std::string longest(CPSDLayer::kMaxNameLength, 'n');
  CPSDLayer* layer = doc.AddLayer(longest);
  ASSERT_EQ(layer->NameLength(), CPSDLayer::kMaxNameLength);
  const auto row = MakeRow<CLayerItem_Layer>(0, kNone, layer);
  EXPECT_EQ(Content(Paint(*row)).back(), "Text 38,9,300,21 #000000 '" + longest + "'");
}

// Hit boxes are 10 by 10 and inclusive at both ends: on the layer row x 268 to 277 and y 11 to 20,
// matching the triangle painted at 268,11; on the depth-1 group x 46 to 55 and y 7 to 16.
TEST(RowHitTest, TriangleBoxesIncludeBothEnds) {
  TestDocument doc;
  CPSDLayer* layer = doc.AddLayer("L");
  CPSDLayer* group = doc.AddGroup("G");
  const auto layerRow = MakeRow<CLayerItem_Layer>(0, kNone, layer);  // no effects: still answers
  const auto groupRow = MakeRow<CLayerItem_Folder>(1, kNone, group);
  const PsdRect layerRect{0, 0, kWidth, 31}, groupRect{0, 0, kWidth, 23};
  struct Case {
    const CLayerItem* row;
    PsdRect rect;
    int32_t x, y, hit;
  } cases[] = {
      {layerRow.get(), layerRect, 268, 11, 1}, {layerRow.get(), layerRect, 277, 20, 1}, {layerRow.get(), layerRect, 267, 15, 0},
      {layerRow.get(), layerRect, 278, 15, 0}, {layerRow.get(), layerRect, 270, 10, 0}, {layerRow.get(), layerRect, 270, 21, 0},
      {groupRow.get(), groupRect, 46, 7, 1},   {groupRow.get(), groupRect, 55, 16, 1},  {groupRow.get(), groupRect, 45, 10, 0},
      {groupRow.get(), groupRect, 56, 10, 0},  {groupRow.get(), groupRect, 50, 6, 0},   {groupRow.get(), groupRect, 50, 17, 0},
      // An item further down the list: the point is taken relative to it.
      {groupRow.get(), {0, 46, kWidth, 69}, 46, 53, 1}, {groupRow.get(), {0, 46, kWidth, 69}, 46, 7, 0},
  };
  // The point's y is taken relative to the item's top: 53 in the item starting at 46 is 7, inside
  // the box.
  for (const Case& c : cases)
    EXPECT_EQ(RowTriangleHit(*c.row, c.rect, c.x, c.y), c.hit) << c.row->kind << " at " << c.x << "," << c.y;

  const auto placeholder = MakeRow<CLayerItem_Layer>(0, kNone);
  const auto effects = MakeRow<CLayerItem_Effects>(0, kNone, layer);
  // Placeholders and effects headers never hit; the header is checked at every x across the whole
  // width.
  EXPECT_EQ(RowTriangleHit(*placeholder, layerRect, 270, 15), 0);
  EXPECT_EQ(RowTriangleHit(*MakeRow<CLayerItem_Folder>(1, kNone), groupRect, 50, 10), 0);
  for (int32_t x = 0; x < kWidth; ++x) ASSERT_EQ(RowTriangleHit(*effects, groupRect, x, 10), 0) << x;
}

}  // namespace
}  // namespace tandrel
