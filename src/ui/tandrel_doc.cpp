/*
 * Keeps, for each of the two sides, the parsed document, the name it was loaded from and the
 * file's time at loading, and checks the file on disk behind a side. SetSide resets the whole side
 * first, so a side holds a name and a time only together with a document. GetSidePath,
 * HasSideChanged and SideFileGone treat a side without a document as empty. GetSideTime answers
 * for any valid side.
 */
#include "ui/tandrel_doc.h"

#include <filesystem>
#include <new>
#include <utility>

namespace tandrel {

std::unique_ptr<CPSDDocument> CTandrelDoc::SetSide(int side, std::unique_ptr<CPSDDocument> document,
                                                  const std::string& name) {
  if (!Valid(side)) return document;
  Side& s = sides_[side];
  std::unique_ptr<CPSDDocument> previous = std::move(s.document);
  // The side is reset before the null check, so passing no document empties the side and returns
  // what it held.
  s = Side();
  if (!document) return previous;
  // The time of the file that was read, not of whatever the name holds now.
  const FileStamp& stamp = document->FileTime();
  // When the document knows no file time, the side keeps a default-built SystemTime.
  s.time = stamp.known ? SystemTimeFromUnix(stamp.seconds, stamp.nanoseconds) : SystemTime();
  s.document = std::move(document);
  s.path = name;
  return previous;
}

CPSDDocument* CTandrelDoc::GetSideDocument(int side) const {
  return Valid(side) ? sides_[side].document.get() : nullptr;
}

bool CTandrelDoc::GetSidePath(int side, std::string& path) const {
  path.clear();
  if (!Valid(side) || !sides_[side].document) return false;
  path = sides_[side].path;
  return true;
}

bool CTandrelDoc::GetSideTime(int side, SystemTime& time) const {
  if (!Valid(side)) return false;
  time = sides_[side].time;
  return true;
}

int CTandrelDoc::HasSideChanged(int side) const {
  if (!Valid(side) || !sides_[side].document) return 0;
  SystemTime now;
  if (!ReadFileTimeUtc(sides_[side].path, now)) return 0;
  // The stored time is compared with the file's current time; the result is 0 only when they are
  // equal.
  return CompareSystemTimes(sides_[side].time, now);
}

bool CTandrelDoc::SideFileGone(int side) const {
  if (!Valid(side) || !sides_[side].document) return false;
  std::error_code error;
  // A folder that cannot be looked into says nothing about the file.
  return !std::filesystem::exists(sides_[side].path, error) && !error;
}

// Whole sides are swapped, so each document keeps its own name and time.
void CTandrelDoc::SwapSides() { std::swap(sides_[0], sides_[1]); }

}  // namespace tandrel
