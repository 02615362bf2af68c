#pragma once
// Hands out the rows of a plane as runs of samples: a PackBits row straight
// from its packets, without unpacking it; any other row as one literal run.
// Reads exactly as CPlaneRowReader does, and checks a plane whose check is
// pending the same way: a row that unpacks whole is taken from its packets,
// the first that does not (short or malformed) hands the plane to a
// CPlaneRowReader from that row on, which decides as it always does.
#include <cstdint>
#include <vector>

#include "psd/channel_decoders.h"

namespace tandrel {

class CPSDDocument;

// Samples [start, end) of the window asked for: `literal` points at the
// first byte of sample `start` (samples lie `step` bytes apart), or, when it
// is null, every sample's first byte is `value`.
struct SampleRun {
  int64_t start = 0, end = 0;
  const uint8_t* literal = nullptr;
  uint8_t value = 0;
};

// Which samples of each row are wanted: `count` samples of `step` bytes
// (1, or 2 for 16-bit samples, of which the first, most significant byte
// counts) from sample `first` on. The window must lie inside the row.
struct SampleWindow {
  int64_t first = 0;
  int64_t count = 0;
  int step = 1;
};

class CPlaneRunReader {
 public:
  // Starts on a plane, of `document` when given. False when it has none
  // (as CPlaneRowReader::Open).
  bool Open(const StoredPlane& plane, const CPSDDocument* document = nullptr);
  // The next row's samples in `window` as runs in order, covering it
  // whole. False after the last row.
  bool NextRuns(const SampleWindow& window, std::vector<SampleRun>& runs);
  // Passes the next row (checking it when the plane's check is pending).
  void SkipRow();
  // A plane being checked: reads past the rows not asked for.
  void CompleteCheck();

 private:
  // Walks the next PackBits row's packets: true when they are sound and
  // unpack to exactly a whole row. With `runs`, records the runs in window.
  bool WalkPackedRow(const SampleWindow* window, std::vector<SampleRun>* runs) const;
  // The row about to be read does not unpack whole: from it on, the row
  // reader reads the plane.
  void HandOver();
  // The packed row was taken: on to the next one.
  void PassPackedRow();

  CPlaneRowReader rows_;
  StoredPlane plane_;
  bool packed_ = false;              // rows are walked here, not read by rows_
  const CPSDDocument* checkFor_ = nullptr;
  uint64_t row_ = 0;                 // the next row
  const uint8_t* next_ = nullptr;    // its packed bytes
};

}  // namespace tandrel
