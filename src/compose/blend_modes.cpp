/*
 * Maps the four-character keys of layer records to blend modes and menu names through one table,
 * and computes the modes that mix a pixel's colour channels. BlendModeOfKey and BlendModeName both
 * scan kModes in order, so key, mode and name stay tied by one row each. MixChannels turns samples
 * of 0..max into doubles, builds hue, saturation, color and luminosity from Sat/SetSat and
 * Lum/SetLum, then rounds back. Darker and lighter color skip the doubles and pick a whole pixel
 * by an integer weighted sum.
 */
#include "compose/blend_modes.h"

#include <cstring>

namespace tandrel {

namespace {

// The key holds four characters plus the string terminator so the literals fit; only the first
// four bytes are ever compared.
struct ModeKey {
  char key[5];
  BlendMode mode;
  const char* name;
};
constexpr ModeKey kModes[] = {
    {"pass", BlendMode::kPassThrough, "Pass Through"}, {"norm", BlendMode::kNormal, "Normal"},
    {"diss", BlendMode::kDissolve, "Dissolve"},        {"dark", BlendMode::kDarken, "Darken"},
    {"mul ", BlendMode::kMultiply, "Multiply"},        {"idiv", BlendMode::kColorBurn, "Color Burn"},
    {"lbrn", BlendMode::kLinearBurn, "Linear Burn"},   {"dkCl", BlendMode::kDarkerColor, "Darker Color"},
    {"lite", BlendMode::kLighten, "Lighten"},          {"scrn", BlendMode::kScreen, "Screen"},
    {"div ", BlendMode::kColorDodge, "Color Dodge"},   {"lddg", BlendMode::kLinearDodge, "Linear Dodge (Add)"},
    {"lgCl", BlendMode::kLighterColor, "Lighter Color"}, {"over", BlendMode::kOverlay, "Overlay"},
    {"sLit", BlendMode::kSoftLight, "Soft Light"},     {"hLit", BlendMode::kHardLight, "Hard Light"},
    {"vLit", BlendMode::kVividLight, "Vivid Light"},   {"lLit", BlendMode::kLinearLight, "Linear Light"},
    {"pLit", BlendMode::kPinLight, "Pin Light"},       {"hMix", BlendMode::kHardMix, "Hard Mix"},
    {"diff", BlendMode::kDifference, "Difference"},    {"smud", BlendMode::kExclusion, "Exclusion"},
    {"fsub", BlendMode::kSubtract, "Subtract"},        {"fdiv", BlendMode::kDivide, "Divide"},
    {"hue ", BlendMode::kHue, "Hue"},                  {"sat ", BlendMode::kSaturation, "Saturation"},
    {"colr", BlendMode::kColor, "Color"},              {"lum ", BlendMode::kLuminosity, "Luminosity"},
};

// Luminosity and saturation as Photoshop's non-separable modes weigh them.
double Lum(const double c[3]) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; }

// Pulls an out-of-range colour back toward its own luminosity l, keeping l unchanged. Example:
// (1.2, 0.2, 0.2) has l = 0.5 and max 1.2, so red becomes 0.5 + 0.7·0.5/0.7 = 1.0 and green 0.5 −
// 0.3·0.5/0.7 ≈ 0.286.
void ClipColor(double c[3]) {
  const double l = Lum(c);
  const double n = std::min({c[0], c[1], c[2]});
  const double x = std::max({c[0], c[1], c[2]});
  for (int k = 0; k < 3; ++k) {
    if (n < 0 && l - n > 0) c[k] = l + (c[k] - l) * l / (l - n);
    if (x > 1 && x - l > 0) c[k] = l + (c[k] - l) * (1 - l) / (x - l);
  }
}

// Shifts every channel by the same amount to reach luminosity l. Example: (1, 0, 0) has Lum 0.3,
// so l = 0.5 gives (1.2, 0.2, 0.2) before clipping.
void SetLum(const double c[3], double l, double out[3]) {
  const double d = l - Lum(c);
  for (int k = 0; k < 3; ++k) out[k] = c[k] + d;
  ClipColor(out);
}

double Sat(const double c[3]) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// Keeps the order of the channels but rescales them to span s. Example: (0.2, 0.5, 0.8) with s =
// 0.3 gives (0, 0.15, 0.3). A grey input, with hi equal to lo, comes out as all zeros.
void SetSat(const double c[3], double s, double out[3]) {
  int lo = 0, hi = 0;
  for (int k = 1; k < 3; ++k) {
    if (c[k] < c[lo]) lo = k;
    if (c[k] >= c[hi]) hi = k;
  }
  if (lo == hi) hi = (lo + 1) % 3;  // all equal: any two differ in index
  const int mid = 3 - lo - hi;
  for (int k = 0; k < 3; ++k) out[k] = 0;
  if (c[hi] > c[lo]) {
    out[mid] = (c[mid] - c[lo]) * s / (c[hi] - c[lo]);
    out[hi] = s;
  }
}

}  // namespace

// Returns the first row whose first four bytes match; the key need not be terminated.
bool BlendModeOfKey(const char key[4], BlendMode& mode) {
  for (const ModeKey& m : kModes)
    if (std::memcmp(m.key, key, 4) == 0) {
      mode = m.mode;
      return true;
    }
  return false;
}

// Every enumerator has a row, so the "Normal" fallback is reached only by a value outside the
// enum.
const char* BlendModeName(BlendMode mode) {
  for (const ModeKey& m : kModes)
    if (m.mode == mode) return m.name;
  return "Normal";
}

namespace blend_detail {

void MixChannels(BlendMode mode, int max, const int b[3], const int s[3], int r[3]) {
  if (mode == BlendMode::kDarkerColor || mode == BlendMode::kLighterColor) {
    // The whole pixel of the darker (lighter) one, by the weighted sum.
    const int lb = 30 * b[0] + 59 * b[1] + 11 * b[2];
    // Integer weights 30/59/11 match Lum's weights times 100. Example: red (255, 0, 0) gives 7650
    // and blue (0, 0, 255) gives 2805, so darker color takes the blue source. Because the
    // comparisons are strict, a tie keeps the backdrop.
    const int ls = 30 * s[0] + 59 * s[1] + 11 * s[2];
    const bool takeSource = mode == BlendMode::kDarkerColor ? ls < lb : ls > lb;
    for (int k = 0; k < 3; ++k) r[k] = takeSource ? s[k] : b[k];
    return;
  }
  double fb[3], fs[3], out[3], tmp[3];
  for (int k = 0; k < 3; ++k) {
    fb[k] = double(b[k]) / max;
    fs[k] = double(s[k]) / max;
  }
  switch (mode) {
    case BlendMode::kHue:
      SetSat(fs, Sat(fb), tmp);
      SetLum(tmp, Lum(fb), out);
      break;
    case BlendMode::kSaturation:
      SetSat(fb, Sat(fs), tmp);
      SetLum(tmp, Lum(fb), out);
      break;
    case BlendMode::kColor:
      SetLum(fs, Lum(fb), out);
      break;
    // Any mode not named above takes the luminosity path.
    default:  // luminosity
      SetLum(fb, Lum(fs), out);
      break;
  }
  // Rounds to nearest and clamps to 0..max.
  for (int k = 0; k < 3; ++k) r[k] = std::clamp(int(std::lround(out[k] * max)), 0, max);
}

}  // namespace blend_detail

}  // namespace tandrel
