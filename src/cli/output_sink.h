#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tandrel {

// Where tandrel-diff's text and JSON go: written as they are made, through a
// buffer of fixed size, so that output of any length needs little memory.
// The first write error is kept; later writes are dropped, and Finish says
// what failed, naming the output.
class OutputSink {
 public:
  // Streams to `file` (not closed here), called `name` in messages.
  OutputSink(std::FILE* file, std::string name);
  // Collects everything in Text() (for tests and callers that want a string).
  OutputSink();
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;

  void Write(std::string_view text);
  void Put(char c);
  void Spaces(size_t count);

  // Flushes the buffer and the file. False with `error` set when any write failed.
  bool Finish(std::string& error);
  bool Failed() const { return errorNumber_ != 0; }
  // What has been collected (string form only).
  const std::string& Text() const { return buffer_; }

 private:
  void Drain();

  static constexpr size_t kBufferBytes = size_t{1} << 16;
  std::FILE* file_ = nullptr;
  std::string name_;
  std::string buffer_;
  int errorNumber_ = 0;
};

// "'PATH'", cleaned for a terminal.
std::string QuotedPath(const std::string& path);

// "cannot VERB 'PATH': REASON", or, for a folder refused on the way
// (`refused` not empty), "cannot VERB 'PATH': the folder 'FOLDER' REASON".
std::string OutputFailure(const char* verb, const std::string& path, const std::string& reason,
                          const std::string& refused);
inline std::string WriteFailure(const std::string& path, const std::string& reason, const std::string& refused) {
  return OutputFailure("write", path, reason, refused);
}

}  // namespace tandrel
