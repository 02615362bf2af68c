#pragma once
// The two sides of the comparison: for each, the parsed document, the full
// name it was loaded from and the file's last-write time (UTC) at loading.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_time.h"
#include "psd/psd_document.h"

namespace tandrel {

class CTandrelDoc {
 public:
  // Runs a task to its end; the window runs the parsing of a file on a
  // worker while it keeps painting. By default the task runs in place.
  using TaskRunner = std::function<void(const std::function<void()>& task)>;
  void SetTaskRunner(TaskRunner runner) { runner_ = std::move(runner); }

  // Loads name into side (0 left, 1 right); nullptr unloads the side. On
  // failure the side keeps what it had and LastError() says why.
  bool LoadSide(int side, const std::string* name);
  // Stops a LoadSide that is running (from another thread or an event
  // handled meanwhile); that load fails with LastLoadCancelled() true.
  void CancelLoad() { cancel_ = true; }
  bool LastLoadCancelled() const { return lastCancelled_; }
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
  const std::string& LastError() const { return lastError_; }

 private:
  struct Side {
    std::unique_ptr<CPSDDocument> document;
    std::string path;
    SystemTime time;
  };
  static bool Valid(int side) { return side == 0 || side == 1; }

  std::array<Side, 2> sides_;
  TaskRunner runner_;
  std::string lastError_;
  std::atomic<bool> cancel_{false};
  bool lastCancelled_ = false;
};

}  // namespace tandrel
