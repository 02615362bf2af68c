/*
 * Gathers text in a buffer and hands it to a FILE once 64 KiB have piled up, keeping the first
 * error number; with no file the buffer just grows and Text() returns all of it. Write, Put and
 * Spaces each append and may drain. Finish must come last: it drains, flushes, and turns a kept
 * error into a message naming the output.
 */
#include "output_sink.h"

#include <cerrno>
#include <cstring>

#include "stream/text_encoding.h"
#include "terminal_text.h"

namespace tandrel {

OutputSink::OutputSink(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {
  buffer_.reserve(kBufferBytes);
}

OutputSink::OutputSink() = default;

void OutputSink::Write(std::string_view text) {
  if (Failed()) return;
  buffer_.append(text);
  if (file_ && buffer_.size() >= kBufferBytes) Drain();
}

void OutputSink::Put(char c) {
  if (Failed()) return;
  buffer_ += c;
  if (file_ && buffer_.size() >= kBufferBytes) Drain();
}

void OutputSink::Spaces(size_t count) {
  if (Failed()) return;
  buffer_.append(count, ' ');
  if (file_ && buffer_.size() >= kBufferBytes) Drain();
}

void OutputSink::Drain() {
  if (buffer_.empty() || Failed()) return;
  errno = 0;
  const size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  // A short write keeps errno, or EIO when the C library left errno at 0; the buffer is dropped
  // either way, and Failed() then turns every later write into nothing.
  if (written != buffer_.size()) errorNumber_ = errno != 0 ? errno : EIO;
  buffer_.clear();
}

bool OutputSink::Finish(std::string& error) {
  if (file_) {
    Drain();
    errno = 0;
    if (!Failed() && (std::fflush(file_) != 0 || std::ferror(file_))) errorNumber_ = errno != 0 ? errno : EIO;
  }
  if (!Failed()) return true;
  error = "cannot write to " + name_ + ": " + std::strerror(errorNumber_);
  return false;
}

std::string QuotedPath(const std::string& path) {
  std::string quoted = "'";
  quoted += CleanText(path, CleanFor::kTerminal);
  quoted += '\'';
  return quoted;
}

std::string OutputFailure(const char* verb, const std::string& path, const std::string& reason,
                          const std::string& refused) {
  std::string message = std::string("cannot ") + verb + " " + QuotedPath(path) + ": ";
  // Example: verb "create", path "a/b", refused "a" gives "cannot create 'a/b': the folder 'a' "
  // followed by the reason.
  if (!refused.empty()) message += "the folder " + QuotedPath(refused) + " ";
  return message + reason;
}

}  // namespace tandrel
