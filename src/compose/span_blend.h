#pragma once
// Compositing one run of pixels onto another: samples of 0..Max, five to a
// pixel (up to four colours, then alpha, straight), the source's alpha
// already holding its opacity and masks. One function per blend mode, picked
// once per run.
#include <array>
#include <cstdint>
#include <utility>

#include "compose/blend_modes.h"

namespace tandrel {

inline constexpr int kSamplesPerPixel = 5;
inline constexpr int kAlphaSlot = 4;

// Composites n pixels of src onto dst. With `atop` the backdrop's alpha is
// kept (a layer clipped to the pixels below it).
using SpanBlendFunction = void (*)(uint16_t* dst, const uint16_t* src, int32_t n, int colors);

template <int Max>
SpanBlendFunction SpanBlendFor(BlendMode mode, bool atop);

namespace blend_detail {

template <BlendMode M, int Max>
inline void BlendPixel(const uint16_t* b, const uint16_t* s, int colors, int* out) {
  if constexpr (MixesChannels(M)) {
    const int bb[3] = {b[0], b[1], b[2]}, ss[3] = {s[0], s[1], s[2]};
    MixChannels(M, Max, bb, ss, out);
    (void)colors;
  } else {
    for (int c = 0; c < colors; ++c) out[c] = BlendChannel<M, Max>(b[c], s[c]);
  }
}

template <BlendMode M, int Max, bool Atop>
void BlendSpan(uint16_t* dst, const uint16_t* src, int32_t n, int colors) {
  using W = Wide<Max>;
  for (int32_t i = 0; i < n; ++i, dst += kSamplesPerPixel, src += kSamplesPerPixel) {
    const W as = src[kAlphaSlot];
    if (as == 0) continue;
    if constexpr (M == BlendMode::kNormal && !Atop) {
      if (as == Max) {  // an opaque pixel replaces what is below
        for (int c = 0; c < colors; ++c) dst[c] = src[c];
        dst[kAlphaSlot] = Max;
        continue;
      }
    }
    const W ab = dst[kAlphaSlot];
    if (ab == 0) {
      if constexpr (!Atop) {
        for (int c = 0; c < colors; ++c) dst[c] = src[c];
        dst[kAlphaSlot] = uint16_t(as);
      }
      continue;
    }
    int blended[4];
    BlendPixel<M, Max>(dst, src, colors, blended);
    if constexpr (Atop) {
      // The backdrop keeps its alpha: the colour moves toward the blend.
      for (int c = 0; c < colors; ++c) {
        const W d = (W(blended[c]) - dst[c]) * as;
        dst[c] = uint16_t(dst[c] + (d >= 0 ? (d + Max / 2) / Max : -((-d + Max / 2) / Max)));
      }
    } else if (as == Max && ab == Max) {
      for (int c = 0; c < colors; ++c) dst[c] = uint16_t(blended[c]);
    } else {
      // Source over backdrop, the blend weighted by the backdrop's alpha.
      const W aoScaled = as * Max + ab * (Max - as);
      const W rest = (Max - as) * ab;
      for (int c = 0; c < colors; ++c) {
        const W num = as * ((Max - ab) * W(src[c]) + ab * W(blended[c])) + rest * W(dst[c]);
        dst[c] = uint16_t((num + aoScaled / 2) / aoScaled);
      }
      dst[kAlphaSlot] = uint16_t((aoScaled + Max / 2) / Max);
    }
  }
}

template <int Max, bool Atop, size_t... I>
constexpr std::array<SpanBlendFunction, sizeof...(I)> SpanTable(std::index_sequence<I...>) {
  return {&BlendSpan<static_cast<BlendMode>(I), Max, Atop>...};
}

}  // namespace blend_detail

template <int Max>
SpanBlendFunction SpanBlendFor(BlendMode mode, bool atop) {
  constexpr size_t kModes = size_t(BlendMode::kLuminosity) + 1;
  static constexpr auto over = blend_detail::SpanTable<Max, false>(std::make_index_sequence<kModes>());
  static constexpr auto kept = blend_detail::SpanTable<Max, true>(std::make_index_sequence<kModes>());
  return (atop ? kept : over)[size_t(mode)];
}

}  // namespace tandrel
