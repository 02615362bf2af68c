#pragma once
// Stepping between differences and searching layer and group names, over the
// two layers lists. Works on aligned places (all-rows indexes, the same in
// both lists), moves the selection in both lists together, unfolds what
// hides the target and scrolls it into view.
#include <cstdint>
#include <string>
#include <string_view>

#include "views/layers_list_model.h"

namespace tandrel {

// A place where the search text was found. None: row -1, both flags false.
struct TextMatch {
  int32_t row = -1;       // all-rows index
  int32_t position = 0;   // byte offset of the match in the name
  bool left = false;      // found in the left row's name
  bool right = false;     // found in the right row's name

  bool IsNone() const { return row < 0; }
  bool operator==(const TextMatch&) const = default;
};

// What a step to the next or previous difference or match did.
enum class NavigationResult {
  kMoved,    // to a target further on in the step's direction
  kWrapped,  // past the end (or the start) to the first (last) target
  kStayed,   // the only target is the current place
  kNone,     // there is no target at all
  kIdle,     // nothing to search: no search text, or no rows
};

// The status bar's note after a step ("Search passed the end"); empty after
// an ordinary move.
std::string NavigationNote(NavigationResult result, int32_t step, bool searchingText);

class CLayersNavigator {
 public:
  // Only the first bytes of a name take part in the search.
  static constexpr int32_t kSearchNameBytes = 128;
  // The find box holds at most this many bytes.
  static constexpr size_t kMaxFindTextBytes = 255;

  CLayersNavigator(CLayersListModel& left, CLayersListModel& right) : left_(left), right_(right) {}

  // The first row from a on (step > 0) or back from a (step <= 0) that is not
  // Same, over every row of the left list whatever folding and the filter
  // show; -1 when there is none.
  int32_t FindDifference(int32_t a, int32_t step) const;
  // Previous and next difference around the left list's selection (an
  // "Effects" or effect row counts as its layer), wrapping past either end;
  // -1 where the only difference is that place or there is none.
  void UpdateDifferenceNeighbours();
  // Selects the next (+1) or previous (-1) difference in both lists; after
  // the last one comes the first, before the first the last.
  NavigationResult GoToDifference(int32_t step);
  int32_t PreviousDifference() const { return previousDifference_; }
  int32_t NextDifference() const { return nextDifference_; }

  // Searches the layer and group names of both lists from row n at byte a,
  // forward (step > 0) or backward (step <= 0); byte-wise, case-sensitive.
  // A row is searched when it passes the filter itself, even where a
  // filtered ancestor hides it (it is then highlighted but not selected).
  TextMatch FindText(int32_t n, int32_t a, int32_t step, std::string_view text) const;
  // The find box's text changed (also after every rebuild): finds the first
  // match at or below the selected row, or wraps to the first of all.
  NavigationResult FindTextChanged(std::string_view text);
  // The next (previous) match, wrapping past the last (first) one; the
  // neighbour matches wrap the same way.
  NavigationResult FindNext();
  NavigationResult FindPrevious();
  // Find next.
  NavigationResult FindAgain();
  const std::string& Text() const { return text_; }
  const TextMatch& CurrentMatch() const { return current_; }
  const TextMatch& PreviousMatch() const { return previous_; }
  const TextMatch& NextMatch() const { return next_; }

  // Unfolds and scrolls to all-rows[index] in both lists, the link suspended.
  void RevealAligned(int32_t index);
  // Selects all-rows[index] in both lists.
  void SelectAligned(int32_t index);
  // Highlights a name range in the row at index of the left (side 0) or right
  // (side 1) list; a placeholder or another side does nothing.
  void HighlightName(int32_t side, int32_t index, int32_t start, int32_t length);

 private:
  // FindDifference over the rows the filter lets the lists show, so that a
  // step never picks a target it cannot select.
  int32_t FindShownDifference(int32_t a, int32_t step) const;
  int32_t FindDifferenceWhere(int32_t a, int32_t step, bool shownOnly) const;
  void SetNeighbours(int32_t around);
  // The first shown difference after (step > 0) or before `around`, going on
  // from the other end when the list ends; -1 when it would be `around`.
  int32_t WrappedDifference(int32_t around, int32_t step) const;
  // The first match after (step > 0) or before `from`, wrapping; none when
  // it would be `from` itself.
  TextMatch WrappedMatch(const TextMatch& from, int32_t step) const;
  // Makes target the current match (by value: the neighbours are found anew).
  NavigationResult MoveToMatch(TextMatch target, int32_t step);
  // Clears the highlight at the old match and sets it at the current one.
  void MoveHighlight(const TextMatch& old);
  void ShowCurrentMatch();
  // Next match after the current one, and previous match before it.
  void FindNeighbourMatches();
  // Current match = the first of all.
  void WrapToFirstMatch();
  void RepaintBoth();

  CLayersListModel& left_;
  CLayersListModel& right_;
  int32_t previousDifference_ = -1;
  int32_t nextDifference_ = -1;
  std::string text_;
  TextMatch current_;
  TextMatch previous_;
  TextMatch next_;
};

}  // namespace tandrel
