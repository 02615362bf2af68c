#pragma once
// The one rule by which a file name typed, dropped, chosen or handed over
// becomes the full name a side keeps.
#include <string>

namespace tandrel {

// `name` made absolute against the working folder, its segments kept as
// they are: "link/../a.psd" stays below the working folder, so that where
// "link" is a symbolic link the kernel resolves ".." from the folder it
// points to, as it does when the file is opened. "" stays ""; "" also when
// the working folder is gone.
std::string AbsoluteFileName(const std::string& name);

}  // namespace tandrel
