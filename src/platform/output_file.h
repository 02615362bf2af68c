#pragma once
// Files written whole or not at all, in folders nobody else controls.
//
// An output is written to a new temporary file beside its target (created
// exclusively, never through a link, with the mode the user's umask gives)
// and renamed over the target only once complete: an existing file or link
// of that name is replaced, never written through, and an interrupted or
// failing write leaves the previous file as it was. Folders are held open by
// descriptor, so that the files and subfolders below them are reached
// without following a link planted on the way.
#include <cstdio>
#include <string>

namespace tandrel {

// A folder that outputs go into.
class COutputFolder {
 public:
  COutputFolder() = default;
  ~COutputFolder();
  COutputFolder(const COutputFolder&) = delete;
  COutputFolder& operator=(const COutputFolder&) = delete;

  // Opens the folder `path`, with `create` making the folders missing on its
  // way (mode 0777 less the umask). Every folder entered or made on the way
  // is refused when another user owns it and everybody may write into it
  // (that user could replace what is written there; root's sticky folders,
  // /tmp, are fine). False with `reason` (no path in it) and, for a refused
  // folder, `refused` naming it (the reason then reads after its name).
  bool Open(const std::string& path, bool create, std::string& reason, std::string& refused);
  // Opens, making what is missing, the folder `relative` ('/' between names)
  // below `parent`; no link is followed on the way down.
  bool OpenBelow(const COutputFolder& parent, const std::string& relative, std::string& reason,
                 std::string& refused);

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }
  const std::string& Path() const { return path_; }

 private:
  void Close();

  int descriptor_ = -1;
  std::string path_;
};

// One output file being written.
class COutputFile {
 public:
  COutputFile() = default;
  // Removes the temporary file when Commit did not succeed.
  ~COutputFile();
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;

  // Starts the file `name` in `folder` (which must outlive this object).
  // False with `reason` when the temporary file cannot be made.
  bool Create(const COutputFolder& folder, const std::string& name, std::string& reason);
  // Starts the file `path`, in its folder as it is (not created).
  bool Create(const std::string& path, std::string& reason, std::string& refused);

  std::FILE* Stream() const { return stream_; }
  // Flushes, closes and renames the file over its name. False with `reason`
  // when a write failed; the target is then left as it was.
  bool Commit(std::string& reason);
  // Drops the temporary file, leaving the target as it was.
  void Discard();

 private:
  COutputFolder ownFolder_;
  const COutputFolder* folder_ = nullptr;
  std::FILE* stream_ = nullptr;
  std::string name_, temporary_;
  int slot_ = -1;
};

// Lets SIGINT, SIGTERM and SIGHUP remove the temporary files of outputs
// still being written before the process ends as the signal would end it.
// For programs that write outputs; call once at start.
void RemoveUnfinishedOutputsOnSignal();

}  // namespace tandrel
