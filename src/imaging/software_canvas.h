#pragma once
// ICanvas over the current area of a CDibSurface. Pixels it draws are opaque
// (alpha 255). It has no font: DrawText draws nothing and TextWidth is 0.
#include "imaging/canvas.h"
#include "imaging/dib_surface.h"

namespace tandrel {

class CSoftwareCanvas final : public ICanvas {
 public:
  explicit CSoftwareCanvas(CDibSurface& surface);

  void FillRect(const PsdRect& r, uint32_t rgb) override;
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override;
  void Blit(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) override;
  void BlitAlpha(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) override;
  void DrawSunkenEdge(const PsdRect& r) override;
  void DrawText(const PsdRect& r, std::string_view text, uint32_t rgb,
                std::optional<uint32_t> background = std::nullopt) override;
  int32_t TextWidth(std::string_view text) override;
  void SetClip(const PsdRect& r) override;
  void ResetClip() override;

 private:
  uint8_t* Pixel(int64_t x, int64_t y) { return surface_.Bits() + y * surface_.RowBytes() + x * 4; }
  PsdRect Bounds() const { return {0, 0, surface_.Width(), surface_.Height()}; }
  template <typename Fn>
  void ForEachInside(int32_t x, int32_t y, int32_t w, int32_t h, Fn fn);

  CDibSurface& surface_;
  PsdRect clip_;
};

}  // namespace tandrel
