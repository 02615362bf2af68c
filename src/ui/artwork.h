#pragma once
// The program's own pictures, drawn in code: toolbar and button images
// (25 x 23, in normal, hot and disabled forms), the preview cursors and the
// About picture.
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace tandrel {

enum class Artwork {
  kNextDifference,
  kPreviousDifference,
  kCollapseAll,
  kExpandAll,
  kRefresh,
  kSwapSides,
  kFilterAll,
  kFilterDifferences,
  kFilterMatches,
  kFindNext,
  kFindPrevious,
  kToolDrag,
  kToolZoomArea,
  kToolZoomIn,
  kToolZoomOut,
  kToolFit,
  kLoadFile,
  kBrowse,
  kOpenInPhotoshop,
};

inline constexpr int kArtworkWidth = 25;
inline constexpr int kArtworkHeight = 23;

// An icon with the normal, hot (QIcon::Active) and disabled images.
QIcon ArtworkIcon(Artwork art);
// One state of a picture, at the given device pixel ratio.
enum class ArtworkState { kNormal, kHot, kDisabled };
QPixmap ArtworkPixmap(Artwork art, ArtworkState state, qreal devicePixelRatio = 1.0);

// The cursor of a preview tool (1 drag .. 4 zoom out); the arrow otherwise.
QCursor PreviewToolCursor(int tool);

// The About box's picture, 202 x 236.
QPixmap AboutPicture(qreal devicePixelRatio = 1.0);

}  // namespace tandrel
