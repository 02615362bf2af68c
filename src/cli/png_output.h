#pragma once
// tandrel-diff --png DIR: each loaded file's composite and its layer rows'
// thumbnail strips as PNG files, to look at what the window will show.
#include <cstdint>
#include <string>
#include <vector>

namespace tandrel {

class CPSDDocument;

struct PngSide {
  std::string name;  // file name without ".png": "left", "right", or the input's stem
  const CPSDDocument* document = nullptr;
};

// Writes a w x h image of blue, green, red, alpha pixels as an 8-bit RGB
// PNG (RGBA with keepAlpha). False with `error` set when it cannot.
bool WritePng(const std::string& path, int32_t w, int32_t h, const uint8_t* pixels, bool keepAlpha,
              std::string& error);

// For every side: DIR/<name>.png, the composite (not written for documents
// without a composite image, such as depth 32), and
// DIR/<name>-thumbnails.png, one line per layer row, top-most first: the
// layer thumbnail, then its mask thumbnails 10 pixels apart. Creates DIR when
// missing. False with `error` set at the first file that cannot be written.
bool WritePngs(const std::string& dir, const std::vector<PngSide>& sides, std::string& error);

}  // namespace tandrel
