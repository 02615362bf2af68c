#pragma once
// The blend modes of a layer record and their formulas on samples of 0..Max,
// with the rounding of Photoshop's own composites.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace tandrel {

enum class BlendMode : uint8_t {
  kPassThrough,
  kNormal,
  kDissolve,
  kDarken,
  kMultiply,
  kColorBurn,
  kLinearBurn,
  kDarkerColor,
  kLighten,
  kScreen,
  kColorDodge,
  kLinearDodge,
  kLighterColor,
  kOverlay,
  kSoftLight,
  kHardLight,
  kVividLight,
  kLinearLight,
  kPinLight,
  kHardMix,
  kDifference,
  kExclusion,
  kSubtract,
  kDivide,
  kHue,
  kSaturation,
  kColor,
  kLuminosity,
};

// The mode of a four-character key ("norm", "mul ", "pass", ...); false for
// a key no mode has.
bool BlendModeOfKey(const char key[4], BlendMode& mode);
// The mode's name as Photoshop's menu shows it ("Color Burn").
const char* BlendModeName(BlendMode mode);
// Modes that mix the colour channels of a pixel together.
constexpr bool MixesChannels(BlendMode mode) {
  return mode == BlendMode::kDarkerColor || mode == BlendMode::kLighterColor || mode >= BlendMode::kHue;
}

namespace blend_detail {

template <int Max>
using Wide = std::conditional_t<Max == 255, int32_t, int64_t>;

// x / Max rounded to nearest, for x >= 0.
template <int Max>
inline Wide<Max> DivMax(Wide<Max> x) {
  return (x + Max / 2) / Max;
}
template <int Max>
inline int Mul(int a, int b) {
  return int(DivMax<Max>(Wide<Max>(a) * b));
}
// num / den rounded, for num >= 0 and den > 0.
template <int Max>
inline Wide<Max> DivRound(Wide<Max> num, Wide<Max> den) {
  return (num + den / 2) / den;
}

template <int Max>
inline int ColorBurn(int b, int s) {
  if (b == Max) return Max;
  if (s == 0) return 0;
  const Wide<Max> burnt = DivRound<Max>(Wide<Max>(Max - b) * Max, s);
  return burnt >= Max ? 0 : Max - int(burnt);
}
template <int Max>
inline int ColorDodge(int b, int s) {
  if (b == 0) return 0;
  if (s == Max) return Max;
  const Wide<Max> dodged = DivRound<Max>(Wide<Max>(b) * Max, Max - s);
  return dodged >= Max ? Max : int(dodged);
}
template <int Max>
inline int HardLight(int b, int s) {
  if (2 * s <= Max) return Mul<Max>(b, 2 * s);
  return Max - Mul<Max>(Max - b, 2 * (Max - s));
}
template <int Max>
inline int SoftLight(int b, int s) {
  // Photoshop's soft light: 2bs + b^2(1 - 2s) below the middle,
  // 2b(1 - s) + sqrt(b)(2s - 1) above it.
  const double fb = double(b) / Max, fs = double(s) / Max;
  const double r = fs <= 0.5 ? 2 * fb * fs + fb * fb * (1 - 2 * fs)
                             : 2 * fb * (1 - fs) + std::sqrt(fb) * (2 * fs - 1);
  return std::clamp(int(std::lround(r * Max)), 0, Max);
}

// One channel of a separable mode: backdrop b, source s.
template <BlendMode M, int Max>
inline int BlendChannel(int b, int s) {
  if constexpr (M == BlendMode::kNormal || M == BlendMode::kDissolve || M == BlendMode::kPassThrough) {
    return s;
  } else if constexpr (M == BlendMode::kDarken) {
    return std::min(b, s);
  } else if constexpr (M == BlendMode::kLighten) {
    return std::max(b, s);
  } else if constexpr (M == BlendMode::kMultiply) {
    return Mul<Max>(b, s);
  } else if constexpr (M == BlendMode::kScreen) {
    return b + s - Mul<Max>(b, s);
  } else if constexpr (M == BlendMode::kColorBurn) {
    return ColorBurn<Max>(b, s);
  } else if constexpr (M == BlendMode::kLinearBurn) {
    return std::max(0, b + s - Max);
  } else if constexpr (M == BlendMode::kColorDodge) {
    return ColorDodge<Max>(b, s);
  } else if constexpr (M == BlendMode::kLinearDodge) {
    return std::min(Max, b + s);
  } else if constexpr (M == BlendMode::kOverlay) {
    return HardLight<Max>(s, b);
  } else if constexpr (M == BlendMode::kSoftLight) {
    return SoftLight<Max>(b, s);
  } else if constexpr (M == BlendMode::kHardLight) {
    return HardLight<Max>(b, s);
  } else if constexpr (M == BlendMode::kVividLight) {
    if (2 * s <= Max) return ColorBurn<Max>(b, 2 * s);
    return ColorDodge<Max>(b, 2 * s - Max);
  } else if constexpr (M == BlendMode::kLinearLight) {
    return std::clamp(b + 2 * s - Max, 0, Max);
  } else if constexpr (M == BlendMode::kPinLight) {
    if (2 * s <= Max) return std::min(b, 2 * s);
    return std::max(b, 2 * s - Max);
  } else if constexpr (M == BlendMode::kHardMix) {
    return b + s >= Max ? Max : 0;
  } else if constexpr (M == BlendMode::kDifference) {
    return b > s ? b - s : s - b;
  } else if constexpr (M == BlendMode::kExclusion) {
    return b + s - int(DivMax<Max>(2 * Wide<Max>(b) * s));
  } else if constexpr (M == BlendMode::kSubtract) {
    return std::max(0, b - s);
  } else if constexpr (M == BlendMode::kDivide) {
    if (s == 0) return b == 0 ? 0 : Max;
    const Wide<Max> q = DivRound<Max>(Wide<Max>(b) * Max, s);
    return q >= Max ? Max : int(q);
  } else {
    static_assert(M == BlendMode::kNormal, "not a separable mode");
    return s;
  }
}

// The modes that mix channels, on three colour channels (red, green, blue)
// of 0..Max: the result into r.
void MixChannels(BlendMode mode, int max, const int b[3], const int s[3], int r[3]);

}  // namespace blend_detail

}  // namespace tandrel
