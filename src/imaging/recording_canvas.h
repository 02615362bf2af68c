#pragma once
// ICanvas that only records what is asked of it, one line of text per call,
// so that tests can check what a painter draws without a display.
#include <string>
#include <vector>

#include "imaging/canvas.h"

namespace tandrel {

class CRecordingCanvas final : public ICanvas {
 public:
  // Every character of text advances by this many pixels.
  explicit CRecordingCanvas(int32_t charWidth = 6) : charWidth_(charWidth) {}

  void FillRect(const PsdRect& r, uint32_t rgb) override;
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override;
  void Blit(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) override;
  void BlitAlpha(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) override;
  void DrawSunkenEdge(const PsdRect& r) override;
  void DrawText(const PsdRect& r, std::string_view text, uint32_t rgb,
                std::optional<uint32_t> background = std::nullopt) override;
  void DrawUtf8Text(const PsdRect& r, std::string_view utf8, uint32_t rgb,
                    std::optional<uint32_t> background = std::nullopt) override;
  int32_t TextWidth(std::string_view text) override;
  // Every character (not byte) advances by the character width.
  int32_t Utf8TextWidth(std::string_view utf8) override;
  void DrawPicture(RowPicture picture, int32_t x, int32_t y) override;
  void SetClip(const PsdRect& r) override;
  void ResetClip() override;

  // "FillRect 0,0,10,10 #FF0000", "Line 1,2 -> 3,4 #000000",
  // "Blit 5,6 32x24", "BlitAlpha 5,6 16x16", "SunkenEdge 0,0,32,24",
  // "Picture eye 4,7",
  // "Text 0,0,100,12 #FFFFFF on #000080 'name'", "Utf8Text 0,0,100,12 #000000 'name'"
  // (with " on #RRGGBB" where a background is given),
  // "Clip 0,0,5,5", "ResetClip".
  const std::vector<std::string>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
  int32_t charWidth_;
};

}  // namespace tandrel
