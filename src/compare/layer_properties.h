#pragma once
// The properties of a layer or group record that the comparison counts only
// when asked to (the appearance), or never: one table, from which the
// appearance verdict, the uncounted-changes mark and the change lines follow.
#include "compare/comparison_options.h"
#include "compare/row_changes.h"

namespace tandrel {

class CPSDLayer;

// Whether two records agree in every appearance property of the table:
// opacity, fill opacity, blend mode, clipping, type layer (text and settings)
// and adjustment (kind and settings).
bool SameAppearance(const CPSDLayer& a, const CPSDLayer& b);

// Whether two matched records differ in any property that, with these
// options, does not count. Cheap: no plane is decoded.
bool HasUncountedChanges(const CPSDLayer& left, const CPSDLayer& right, const ComparisonOptions& options);

// The change lines of the table's properties that differ, in table order;
// each counts as the options say.
void AppendOptionalLayerChanges(const CPSDLayer& left, const CPSDLayer& right, const ComparisonOptions& options,
                                RowChanges& out);

}  // namespace tandrel
