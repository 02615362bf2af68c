#pragma once
// File names are bytes; the window's boxes and dialogs show text. A name
// shows as its UTF-8, each byte that is not part of valid UTF-8 as U+FFFD,
// and the bytes a shown name came from are found again from the folders on
// disk, so that "caf\xE9.psd" opens as itself and never as the name of
// its replacement characters.
#include <string>
#include <string_view>

namespace tandrel {

// The name as text for a box, a list or a message.
std::string DisplayFileName(std::string_view bytes);

// The file a shown (UTF-8) name stands for: the name itself when it is a
// path on disk or holds no U+FFFD; otherwise each folder and file name that
// holds U+FFFD becomes the one entry of its folder that shows the same. A
// name with no such entry, or with several, comes back as given.
std::string FileNameFromDisplay(const std::string& shown);

}  // namespace tandrel
