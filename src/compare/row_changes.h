#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "compare/comparison_options.h"
#include "compare/layer_alignment.h"
#include "compare/record_match.h"

namespace tandrel {

class CPSDDocument;
class CPSDEffect;
class CPSDLayer;
class CPSDLayerEffects;

// One thing that differs between the two sides of a row, in words.
struct RowChange {
  std::string property;  // "rect", "channel 0", "Drop Shadow distance", "opacity"
  std::string left;      // the left side's value ("none" when it has none)
  std::string right;     // the right side's
  // The change in words where the two values alone do not say it ("moved
  // +1, 0", "1 pixel differs in 5, 5, 6, 6"); empty where they do.
  std::string detail;
  // Whether the change makes the row differ. Changes that do not count
  // (opacity, blend mode, ... unless the options count them) are reported
  // for the reader only and never change a status.
  bool counts = true;
  // The words people read where they differ from the stable names above,
  // which the JSON output keeps: "red" for "channel 0", "visible turned on"
  // for two flag bytes. Empty: the fields above say it.
  std::string shownProperty;
  std::string shownDetail;
};
using RowChanges = std::vector<RowChange>;

// Every change between two matched layer or group records: the properties
// that always decide their row's status (all of them, not only the first),
// then the ones that count only as the options say or never. `right` plays
// the part it plays in the comparison (its mask channels are the ones skipped).
void AppendLayerChanges(const CPSDLayer& left, const CPSDLayer& right, RowChanges& out,
                        const ComparisonOptions& options = {});
// The master switches of two effects sets.
void AppendEffectsSetChanges(const CPSDLayerEffects& left, const CPSDLayerEffects& right, RowChanges& out);
// Every stored field in which two effects of one slot differ, named after the
// effect ("Drop Shadow distance").
void AppendEffectChanges(const CPSDEffect& left, const CPSDEffect& right, RowChanges& out);

// Says what differs in the rows of one comparison: for rows with an item on
// both sides their changes, for one-sided and moved rows where the item is.
// Nothing is computed until a row is asked for, so building the rows costs
// the same with or without it. The documents and both boxes' rows must
// outlive the explainer.
class CRowExplainer {
 public:
  CRowExplainer(const CPSDDocument* left, const CPSDDocument* right, const ComparisonOptions& options = {});

  // The changes of one row, given the left box's and the right box's row at
  // one index.
  RowChanges Explain(const CLayerItem& leftRow, const CLayerItem& rightRow);

 private:
  // 1-based position of record among its siblings, top-most first.
  int32_t PositionAmongSiblings(const CPointerArray<CPSDLayer>& siblings, const CPSDLayer& record);
  // Siblings of the records of a row on one side: its parent row's children,
  // or the document's top level.
  const CPointerArray<CPSDLayer>* SiblingList(const CLayerItem& row, const CPSDDocument* document) const;
  void ExplainMoved(const CLayerItem& leftRow, const CLayerItem& rightRow, RowChanges& out);

  const CPSDDocument* left_;
  const CPSDDocument* right_;
  ComparisonOptions options_;
  // Built for a sibling list the first time one of its records is asked for.
  std::unordered_map<const CPointerArray<CPSDLayer>*, std::unordered_map<const CPSDLayer*, int32_t>> positions_;
  std::unordered_map<const CPointerArray<CPSDLayer>*, CChildListIndex> searches_;
};

}  // namespace tandrel
