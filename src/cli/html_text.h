#pragma once
// Pieces of the HTML report: text made safe for markup, images as data
// addresses, file names as links.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Bytes of any origin (file names, layer names) as text for an HTML element
// or a quoted attribute: invalid UTF-8 becomes U+FFFD, control characters
// other than tab and newline too, and & < > " ' become character references,
// so that a name such as "<script>" stays text.
std::string HtmlText(std::string_view bytes);

// "data:image/png;base64,..." for PNG bytes.
std::string PngDataAddress(const std::vector<uint8_t>& png);

// A relative path as a link target: every byte but letters, digits and
// - . _ ~ / as %XX, so that spaces, '#', '?' and names that are not UTF-8
// reach the file as they are.
std::string PathLink(std::string_view relativePath);

}  // namespace tandrel
