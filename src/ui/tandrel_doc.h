#pragma once
// The two sides of the comparison: for each, the parsed document, the full
// name it was loaded from and the file's last-write time (UTC) at loading.
// Documents are read elsewhere (CPairLoad) and put in here whole.
#include <array>
#include <memory>
#include <string>

#include "platform/file_time.h"
#include "psd/psd_document.h"

namespace tandrel {

class CTandrelDoc {
 public:
  // Puts a loaded document into side (0 left, 1 right) under its full name,
  // with the time of the file it was read from; none empties the side.
  // Returns the document the side held, for the caller to let go of once
  // nothing points into it.
  std::unique_ptr<CPSDDocument> SetSide(int side, std::unique_ptr<CPSDDocument> document, const std::string& name);
  CPSDDocument* GetSideDocument(int side) const;
  // The side's full name; false (and an empty name) when the side is empty.
  bool GetSidePath(int side, std::string& path) const;
  // The stored time; false only for a side index above 1.
  bool GetSideTime(int side, SystemTime& time) const;
  // Non-zero when the side's file has another last-write time now. 0 for an
  // empty side and for a file whose time cannot be read (e.g. deleted).
  int HasSideChanged(int side) const;
  // True when the side shows a document whose file is no longer where it
  // was loaded from (deleted or moved away).
  bool SideFileGone(int side) const;
  // Exchanges the two sides: documents, names and times.
  void SwapSides();

 private:
  struct Side {
    std::unique_ptr<CPSDDocument> document;
    std::string path;
    SystemTime time;
  };
  static bool Valid(int side) { return side == 0 || side == 1; }

  std::array<Side, 2> sides_;
};

}  // namespace tandrel
