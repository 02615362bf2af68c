#pragma once
// The small drawing interface that rows, the marker strip and the previews
// paint through. The window system implements it over its painter; the core
// implements it over a CDibSurface (CSoftwareCanvas) and by recording calls
// (CRecordingCanvas, for tests).
#include <cstdint>
#include <optional>
#include <string_view>

#include "imaging/row_pictures.h"
#include "psd/psd_rect.h"
#include "stream/text_encoding.h"

namespace tandrel {

// Colours are 0xRRGGBB.
constexpr uint32_t kColor3DDarkShadow = 0x696969;  // top and left of a sunken inner edge
constexpr uint32_t kColor3DLight = 0xE3E3E3;       // bottom and right of a sunken inner edge

class ICanvas {
 public:
  virtual ~ICanvas() = default;

  virtual void FillRect(const PsdRect& r, uint32_t rgb) = 0;
  // A one-pixel line from (x0, y0) up to but not including (x1, y1).
  virtual void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) = 0;
  // A compact w x h image of 32-bit pixels (blue, green, red, alpha) at x, y,
  // copied plainly (alpha ignored).
  virtual void Blit(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) = 0;
  // The same with per-pixel alpha; the colours are premultiplied by alpha.
  virtual void BlitAlpha(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) = 0;
  // The sunken inner one-pixel edge around r: top and left lines in the dark
  // shadow colour, bottom and right lines in the light colour.
  virtual void DrawSunkenEdge(const PsdRect& r) = 0;
  // Text left and top aligned in r (clipped to it), transparent background
  // unless one is given.
  virtual void DrawText(const PsdRect& r, std::string_view text, uint32_t rgb,
                        std::optional<uint32_t> background = std::nullopt) = 0;
  // The same for UTF-8 text (a layer's Unicode name). A canvas that draws
  // single-byte text only draws what that code page keeps of it.
  virtual void DrawUtf8Text(const PsdRect& r, std::string_view utf8, uint32_t rgb,
                            std::optional<uint32_t> background = std::nullopt) {
    DrawText(r, Utf8ToCp1251(utf8, utf8.size()), rgb, background);
  }
  // Advance width of the text in the canvas's font, in pixels.
  virtual int32_t TextWidth(std::string_view text) = 0;
  virtual int32_t Utf8TextWidth(std::string_view utf8) { return TextWidth(Utf8ToCp1251(utf8, utf8.size())); }
  // One of the lists' pictures with its top-left corner at x, y, blended by
  // its alpha. A canvas on a high-density screen draws a larger rendering.
  virtual void DrawPicture(RowPicture picture, int32_t x, int32_t y) {
    const RowPictureBitmap& image = RowPictureImage(picture);
    BlitAlpha(x, y, image.width, image.height, image.pixels.data());
  }
  // Later drawing is limited to r (until ResetClip).
  virtual void SetClip(const PsdRect& r) = 0;
  virtual void ResetClip() = 0;
};

}  // namespace tandrel
