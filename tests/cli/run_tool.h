/*
 * Runs the built tandrel-diff through the shell and gathers its standard output, its standard
 * error and its exit code into one ToolResult. ShellQuote turns each argument into a single shell
 * word, so paths with spaces or quotes reach the tool unchanged. Standard output is read from the
 * pipe, and standard error is sent to a temporary file that is read and removed once the process
 * has ended.
 */
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tandrel::testing {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Wraps the text in single quotes and writes each quote inside it as '\'' (close the quote, an
// escaped quote, reopen), so it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs tandrel-diff with the arguments and collects its output and exit code.
inline ToolResult RunDiffTool(const std::vector<std::string>& args) {
  // The process id keeps concurrent test processes apart, but every call from one process reuses
  // this file and deletes it afterwards.
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("tandrel-test-err-" + std::to_string(::getpid()));
  std::string command = ShellQuote(TANDREL_DIFF_EXE);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  command += " 2>" + ShellQuote(errFile.string());
  ToolResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // Stays -1 when the tool did not end normally, for example when a signal stopped it; a failed
  // popen also returns -1 with empty output.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  std::stringstream text;
  text << err.rdbuf();
  result.err = text.str();
  std::filesystem::remove(errFile);
  return result;
}

}  // namespace tandrel::testing
