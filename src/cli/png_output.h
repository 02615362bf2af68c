#pragma once
// tandrel-diff --png DIR: each loaded file's composite and its layer rows'
// thumbnail strips as PNG files, to look at what the window will show.
#include <cstdint>
#include <string>
#include <vector>

namespace tandrel {

class CPSDDocument;

// Writes a w x h image of blue, green, red, alpha pixels as an 8-bit RGB
// PNG (RGBA with keepAlpha). False with `error` set when it cannot.
bool WritePng(const std::string& path, int32_t w, int32_t h, const uint8_t* pixels, bool keepAlpha,
              std::string& error);

// The one-file form: DIR/<name>.png, the composite (not written for a
// document without a composite image, such as depth 32), and
// DIR/<name>-thumbnails.png, one line per layer row of the list, top-most
// first: the layer thumbnail, then its mask thumbnails 10 pixels apart.
// Creates DIR when missing. False with `error` set when a file cannot be written.
bool WritePngs(const std::string& dir, const CPSDDocument& document, const std::string& name, std::string& error);

// The two-file form: DIR/left.png, DIR/right.png and their thumbnail strips,
// whose lines follow the aligned rows of both lists (a placeholder row opposite
// a layer is an empty line), so that the two strips correspond line by line.
bool WritePngs(const std::string& dir, const CPSDDocument& left, const CPSDDocument& right, std::string& error);

}  // namespace tandrel
