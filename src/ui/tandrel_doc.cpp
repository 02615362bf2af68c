#include "ui/tandrel_doc.h"

#include <filesystem>
#include <new>
#include <utility>

namespace tandrel {

bool CTandrelDoc::LoadSide(int side, const std::string* name) {
  lastError_.clear();
  if (!Valid(side)) return false;
  Side& s = sides_[side];
  if (name == nullptr) {
    s = Side();
    return true;
  }
  std::unique_ptr<CPSDDocument> document;
  bool loaded = false;
  cancel_ = false;
  lastCancelled_ = false;
  auto parse = [&] {
    try {
      document = std::make_unique<CPSDDocument>();
      loaded = document->Load(*name, PsdLimits(), &cancel_);
      lastCancelled_ = !loaded && document->LoadCancelled();
      if (!loaded) lastError_ = document->LoadError().ToString();
    } catch (const std::bad_alloc&) {
      lastError_ = "not enough memory";
    }
  };
  if (runner_)
    runner_(parse);
  else
    parse();
  if (!loaded) return false;
  // The time of the file that was read, not of whatever the name holds now.
  const FileStamp& stamp = document->FileTime();
  s.time = stamp.known ? SystemTimeFromUnix(stamp.seconds, stamp.nanoseconds) : SystemTime();
  s.document = std::move(document);
  s.path = *name;
  return true;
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
  return CompareSystemTimes(sides_[side].time, now);
}

bool CTandrelDoc::SideFileGone(int side) const {
  if (!Valid(side) || !sides_[side].document) return false;
  std::error_code error;
  // A folder that cannot be looked into says nothing about the file.
  return !std::filesystem::exists(sides_[side].path, error) && !error;
}

void CTandrelDoc::SwapSides() { std::swap(sides_[0], sides_[1]); }

}  // namespace tandrel
