#pragma once

namespace tandrel {

// What a comparison counts as a difference, beyond the pixels, masks,
// rectangles and visibility it always counts.
struct ComparisonOptions {
  // Opacity, fill opacity, blend mode, clipping, type layer text and settings
  // and adjustment settings make a row differ. Off, they are only described
  // (as not counted) and mark the row as having uncounted changes.
  bool countAppearance = false;
};

}  // namespace tandrel
