/*
 * Finds differences and text matches over the aligned rows of the two lists and moves both lists
 * to them. Searches run over the left list's all-rows indexes, which the right list shares: a
 * difference is a left row that is not the same, and a text match lies in the first bytes of
 * either side's record name. The current match and the neighbouring differences and matches are
 * kept, so next and previous are answered from them, wrapping past the ends. Highlights move from
 * the old match to the new one, and RevealAligned and SelectAligned apply a found index to both
 * lists.
 */
#include "views/layers_navigator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Where a match may start in the backward search's first row: anywhere.
constexpr int32_t kFromNameEnd = 65535;

// The searched part of a record's name: at most its first 128 bytes.
struct SearchName {
  // Room for any layer name and its zero byte.
  std::array<char, CPSDLayer::kMaxNameLength + 1> bytes{};
  // With -1, both searches below find nothing for any non-empty text.
  int32_t length = -1;  // -1: no record (a placeholder)

  explicit SearchName(const CPSDLayer* record) {
    if (!record) return;
    // Asks for one byte more than is searched; the result is clamped, so a negative read gives
    // length 0.
    const int32_t read = record->GetName(bytes.data(), CLayersNavigator::kSearchNameBytes + 1);
    length = std::clamp(read, 0, CLayersNavigator::kSearchNameBytes);
  }
};

// First offset from a on at which text starts in the name, -1 for none.
int32_t FindForward(const SearchName& name, int32_t a, std::string_view text) {
  const int32_t n = name.length;
  const int32_t l = static_cast<int32_t>(text.size());
  // Name "abcab", text "ab", a = 1: offsets 1 to 3 are tried and 3 matches.
  for (int32_t i = std::max(a, 0); i <= n - l; ++i)
    if (std::memcmp(name.bytes.data() + i, text.data(), text.size()) == 0) return i;
  return -1;
}

// Last offset at which text starts and that is not after a, -1 for none.
int32_t FindBackward(const SearchName& name, int32_t a, std::string_view text) {
  const int32_t l = static_cast<int32_t>(text.size());
  // Caps the name at a + l so that a match starting at a still counts; the 64-bit sum keeps a =
  // kFromNameEnd from overflowing. "abcab", "ab", a = 2: m = 4, offsets 2 and 1 fail, 0 matches.
  const int32_t m = static_cast<int32_t>(std::min<int64_t>(name.length, int64_t{a} + l));
  for (int32_t i = m - l; i >= 0; --i)
    if (std::memcmp(name.bytes.data() + i, text.data(), text.size()) == 0) return i;
  return -1;
}

bool IsNamedRow(const CLayerItem& row) {
  return row.kind == CLayerItem::kKindLayer || row.kind == CLayerItem::kKindFolder;
}

}  // namespace

int32_t CLayersNavigator::FindDifference(int32_t a, int32_t step) const {
  return FindDifferenceWhere(a, step, false);
}

int32_t CLayersNavigator::FindShownDifference(int32_t a, int32_t step) const {
  return FindDifferenceWhere(a, step, true);
}

int32_t CLayersNavigator::FindDifferenceWhere(int32_t a, int32_t step, bool shownOnly) const {
  const int32_t count = static_cast<int32_t>(left_.AllRows().size());
  const int32_t move = step > 0 ? 1 : -1;
  // Backward from past the end starts at the last row; forward from before the start starts at 0.
  // Row a itself is checked.
  if (move < 0) {
    if (a >= count) a = count - 1;
    if (a < 0) return -1;
  } else if (a < 0) {
    a = 0;
  }
  for (; a >= 0 && a < count; a += move) {
    const CLayerItem& row = *left_.GetRow(a);
    if (!row.IsSame() && (!shownOnly || PassesFilterWithAncestors(row))) return a;
  }
  return -1;
}

int32_t CLayersNavigator::WrappedDifference(int32_t around, int32_t step) const {
  const int32_t move = step > 0 ? 1 : -1;
  // Searches from the row after around (before it, backward), then wraps from the far end.
  // Differences at 3 and 9, around 9, forward: wrapping finds 3. With only 9, the wrap finds
  // around itself, giving -1.
  int32_t c = FindShownDifference(around + move, move);
  if (c < 0) c = FindShownDifference(move > 0 ? 0 : static_cast<int32_t>(left_.AllRows().size()) - 1, move);
  return c == around ? -1 : c;
}

void CLayersNavigator::SetNeighbours(int32_t around) {
  previousDifference_ = WrappedDifference(around, -1);
  nextDifference_ = WrappedDifference(around, +1);
}

void CLayersNavigator::UpdateDifferenceNeighbours() {
  int32_t n = left_.Window().CurSel();
  if (n >= 0) {
    // A selected row other than a layer or folder counts as the nearest named row above it; with
    // none, n ends at -1 and stays -1.
    for (; n >= 0; --n) {
      const CLayerItem* row = left_.GetVisibleRow(n);
      if (row && IsNamedRow(*row)) break;
    }
    n = left_.AllRowsIndex(n);
  }
  SetNeighbours(n);
}

NavigationResult CLayersNavigator::GoToDifference(int32_t step) {
  if (left_.Window().Count() == 0) return NavigationResult::kIdle;
  const int32_t move = step > 0 ? 1 : -1;
  const int32_t b = left_.SelectedRowIndex();
  // With no selection b is -1: forward starts at row 0, backward finds nothing and wraps from the
  // end.
  int32_t c = FindShownDifference(b, move);
  // The selected row may itself differ; the search then starts past it.
  if (c == b) c = FindShownDifference(b + move, move);
  // From no selection the first step is no wrap, whichever way it goes.
  const bool wrapped = c < 0 && b >= 0;
  if (c < 0) c = FindShownDifference(move > 0 ? 0 : static_cast<int32_t>(left_.AllRows().size()) - 1, move);
  // kStayed when the only difference shown is the selected row.
  if (c < 0 || c == b) {
    SetNeighbours(b);
    return c < 0 ? NavigationResult::kNone : NavigationResult::kStayed;
  }
  SetNeighbours(c);
  RevealAligned(c);
  SelectAligned(c);
  return wrapped ? NavigationResult::kWrapped : NavigationResult::kMoved;
}

TextMatch CLayersNavigator::FindText(int32_t n, int32_t a, int32_t step, std::string_view text) const {
  if (text.empty()) return {};
  const int32_t move = step > 0 ? 1 : -1;
  // Forward from no row starts at the top; backward with a < 0 searches the previous row whole.
  // Each further row is searched whole.
  if (move > 0 && n < 0) {
    n = 0;
    a = 0;
  } else if (move < 0 && a < 0) {
    --n;
    a = kFromNameEnd;
  }
  const int32_t count = static_cast<int32_t>(left_.AllRows().size());
  for (; n >= 0 && n < count; n += move, a = move > 0 ? 0 : kFromNameEnd) {
    const CLayerItem& leftRow = *left_.GetRow(n);
    if (!IsNamedRow(leftRow) || !leftRow.passesFilter) continue;
    const CLayerItem* rightRow = right_.GetRow(n);
    const SearchName leftName(leftRow.ownRecord);
    const SearchName rightName(rightRow ? rightRow->ownRecord : nullptr);
    const int32_t l = move > 0 ? FindForward(leftName, a, text) : FindBackward(leftName, a, text);
    const int32_t r = move > 0 ? FindForward(rightName, a, text) : FindBackward(rightName, a, text);
    if (l < 0 && r < 0) continue;
    // Forward the match nearer the start wins, backward the one nearer the end.
    const auto better = [move](int32_t x, int32_t y) { return y < 0 || (move > 0 ? x <= y : x >= y); };
    TextMatch match;
    match.row = n;
    match.left = l >= 0 && better(l, r);
    match.right = r >= 0 && better(r, l);
    match.position = match.left ? l : r;
    return match;
  }
  return {};
}

void CLayersNavigator::HighlightName(int32_t side, int32_t index, int32_t start, int32_t length) {
  if (side < 0 || side > 1) return;
  CLayerItem* row = (side == 0 ? left_ : right_).GetRow(index);
  // Placeholder rows are never highlighted.
  if (row && !row->IsPlaceholder()) row->SetHighlight(start, length);
}

void CLayersNavigator::MoveHighlight(const TextMatch& old) {
  // The old row is cleared on both sides before the new highlight is set, so a match on the same
  // row keeps its new highlight.
  HighlightName(0, old.row, -1, 0);
  HighlightName(1, old.row, -1, 0);
  const int32_t length = static_cast<int32_t>(text_.size());
  if (current_.left) HighlightName(0, current_.row, current_.position, length);
  if (current_.right) HighlightName(1, current_.row, current_.position, length);
  RepaintBoth();
}

void CLayersNavigator::RepaintBoth() {
  left_.Repaint();
  right_.Repaint();
}

void CLayersNavigator::ShowCurrentMatch() {
  if (current_.IsNone()) return;
  RevealAligned(current_.row);
  SelectAligned(current_.row);
}

TextMatch CLayersNavigator::WrappedMatch(const TextMatch& from, int32_t step) const {
  // Next starts one byte past the current position in the same row, previous one byte before it; a
  // result equal to from means from is the only match.
  TextMatch m = step > 0 ? FindText(from.row, from.position + 1, +1, text_) : FindText(from.row, from.position - 1, -1, text_);
  if (m.IsNone())
    m = step > 0 ? FindText(0, 0, +1, text_)
                 : FindText(static_cast<int32_t>(left_.AllRows().size()) - 1, kFromNameEnd, -1, text_);
  return m == from ? TextMatch{} : m;
}

void CLayersNavigator::FindNeighbourMatches() {
  previous_ = WrappedMatch(current_, -1);
  next_ = WrappedMatch(current_, +1);
}

void CLayersNavigator::WrapToFirstMatch() {
  current_ = FindText(0, 0, +1, text_);
  if (current_.IsNone())
    previous_ = next_ = {};
  else
    FindNeighbourMatches();
}

NavigationResult CLayersNavigator::FindTextChanged(std::string_view text) {
  // The text is cut to kMaxFindTextBytes.
  text_.assign(text.substr(0, kMaxFindTextBytes));
  const TextMatch old = current_;
  if (text_.empty()) {
    current_ = previous_ = next_ = {};
    MoveHighlight(old);
    return NavigationResult::kIdle;
  }
  const int32_t from = left_.SelectedRowIndex();
  // Starts at the selected row, searched whole; with no selection it starts at the top.
  current_ = FindText(from, 0, +1, text_);
  bool wrapped = false;
  if (!current_.IsNone()) {
    FindNeighbourMatches();
  } else {
    WrapToFirstMatch();
    // A wrap only counts when the search began below the first row.
    wrapped = from > 0 && !current_.IsNone();
  }
  MoveHighlight(old);
  ShowCurrentMatch();
  if (current_.IsNone()) return NavigationResult::kNone;
  return wrapped ? NavigationResult::kWrapped : NavigationResult::kMoved;
}

NavigationResult CLayersNavigator::FindNext() { return MoveToMatch(next_, +1); }

NavigationResult CLayersNavigator::FindPrevious() { return MoveToMatch(previous_, -1); }

NavigationResult CLayersNavigator::MoveToMatch(TextMatch target, int32_t step) {
  if (text_.empty()) return NavigationResult::kIdle;
  if (target.IsNone()) return current_.IsNone() ? NavigationResult::kNone : NavigationResult::kStayed;
  const auto place = [](const TextMatch& m) { return std::make_pair(m.row, m.position); };
  // Compares (row, position): going forward from (7, 4) to (2, 0) lies behind the current match,
  // so it wrapped.
  const bool wrapped =
      !current_.IsNone() && (step > 0 ? place(target) <= place(current_) : place(target) >= place(current_));
  const TextMatch old = current_;
  current_ = target;
  FindNeighbourMatches();
  MoveHighlight(old);
  ShowCurrentMatch();
  return wrapped ? NavigationResult::kWrapped : NavigationResult::kMoved;
}

NavigationResult CLayersNavigator::FindAgain() {
  if (text_.empty()) return NavigationResult::kIdle;
  if (!current_.IsNone()) return FindNext();
  // The current match went (a rebuild, a filter): start again at the top.
  const TextMatch old = current_;
  WrapToFirstMatch();
  MoveHighlight(old);
  ShowCurrentMatch();
  return current_.IsNone() ? NavigationResult::kNone : NavigationResult::kMoved;
}

void CLayersNavigator::RevealAligned(int32_t index) {
  const bool leftLinked = left_.SuspendLink();
  const bool rightLinked = right_.SuspendLink();
  left_.RevealRow(index);
  right_.RevealRow(index);
  left_.RestoreLink(leftLinked);
  right_.RestoreLink(rightLinked);
}

void CLayersNavigator::SelectAligned(int32_t index) {
  // SelectRow of null does nothing, so a side without that row keeps its selection.
  left_.SelectRow(left_.GetRow(index));
  right_.SelectRow(right_.GetRow(index));
}

std::string NavigationNote(NavigationResult result, int32_t step, bool searchingText) {
  switch (result) {
    case NavigationResult::kWrapped: return step > 0 ? "Search passed the end" : "Search passed the start";
    case NavigationResult::kStayed: return searchingText ? "No other match" : "No other difference";
    case NavigationResult::kNone: return searchingText ? "Not found" : "No differences";
    case NavigationResult::kMoved:
    // Moving and idling need no note.
    case NavigationResult::kIdle: break;
  }
  return {};
}

}  // namespace tandrel
