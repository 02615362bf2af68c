/*
 * Makes a relative name absolute against the working folder, leaving its segments unresolved.
 */
#include "platform/absolute_name.h"

#include <filesystem>
#include <system_error>

namespace tandrel {

std::string AbsoluteFileName(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  // Any failure, such as a vanished working folder, gives an empty name.
  return error ? std::string() : absolute.string();
}

}  // namespace tandrel
