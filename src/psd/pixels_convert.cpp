// The colour-mode rules: planes of one document in, 32-bit pixels out.
#include <algorithm>
#include <array>
#include <cmath>

#include "psd/psd_document.h"
#include "psd/pixels.h"

namespace tandrel {

namespace {

// Rows are converted in chunks of at most kChunk pixels; a missing plane
// reads from a constant row of that length, so the loops below need no test
// per pixel and no allocation.
constexpr int64_t kChunk = 8192;
constexpr size_t kConstantRowBytes = kChunk * 2;

const uint8_t* ZeroRow() {
  static const std::array<uint8_t, kConstantRowBytes> row{};
  return row.data();
}

const uint8_t* OpaqueRow() {
  static const std::array<uint8_t, kConstantRowBytes> row = [] {
    std::array<uint8_t, kConstantRowBytes> r{};
    r.fill(255);
    return r;
  }();
  return row.data();
}

inline void Put(uint8_t* p, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  p[0] = b;
  p[1] = g;
  p[2] = r;
  p[3] = a;
}

inline uint8_t EncodeLab(float c) {
  const float encoded = c > 0.0031308f ? 1.055f * std::pow(c, 0.4166666567f) - 0.055f : 12.92f * c;
  const float scaled = encoded * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(scaled);  // truncation toward zero
}

void ConvertBitmapRow(const PixelJob& job, const uint8_t* plane, int64_t y, uint8_t* out) {
  // Each row starts with a new byte; bits are taken most significant first.
  const int64_t rowBytes = static_cast<int64_t>(PlaneRowBytes(job.planeWidth, 1));
  const uint8_t* row = plane ? plane + (job.y0 + y) * rowBytes : nullptr;
  for (int64_t x = 0; x < job.width; ++x) {
    const int64_t bit = job.x0 + x;
    const bool set = row && ((row[bit >> 3] >> (7 - (bit & 7))) & 1);
    const uint8_t v = set ? 0 : 255;
    Put(out + 4 * x, v, v, v, 255);
  }
}

}  // namespace

int64_t PixelRowStride(int64_t width, int alignBits) {
  if (width <= 0 || alignBits <= 0) return 0;
  const int64_t bits = width * 32;
  return int64_t{alignBits} * ((bits + alignBits - 1) / alignBits) / 8;
}

bool HasPixelRule(uint16_t colorMode, uint16_t depth) {
  switch (colorMode) {
    case kColorModeBitmap:
      return depth == 1;
    case kColorModeGrayscale:
    case kColorModeIndexed:
    case kColorModeRGB:
    case kColorModeCMYK:
    case kColorModeMultichannel:
    case kColorModeDuotone:
    case kColorModeLab:
      // Indexed files are 8-bit; a 16-bit one is read by its most significant bytes.
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

void LabToBgr(uint8_t L, uint8_t a, uint8_t b, uint8_t* bgr) {
  const float epsilon = 0.2068965584f;
  const float kappa = 903.2963257f;
  const float lStar = static_cast<float>(L) * 100.0f / 255.0f;
  const float fy = (lStar + 16.0f) / 116.0f;
  const float fx = fy + (static_cast<float>(a) - 128.0f) / 500.0f;
  const float fz = fy - (static_cast<float>(b) - 128.0f) / 200.0f;
  const float Y = fy > epsilon ? fy * fy * fy : lStar / kappa;
  const float X = fx > epsilon ? fx * fx * fx : (116.0f * fx - 16.0f) / kappa;
  const float Z = fz > epsilon ? fz * fz * fz : (116.0f * fz - 16.0f) / kappa;
  const float red = 3.2406f * X - 1.5372f * Y - 0.4986f * Z;
  const float green = -0.9689f * X + 1.8758f * Y + 0.0415f * Z;
  const float blue = 0.0557f * X - 0.2040f * Y + 1.0570f * Z;
  bgr[0] = EncodeLab(blue);
  bgr[1] = EncodeLab(green);
  bgr[2] = EncodeLab(red);
}

namespace {

// n pixels of one row; Step is the bytes per sample (2 for 16-bit samples,
// of which the first, most significant byte is read).
template <int Step>
void ConvertChunk(uint16_t mode, const uint8_t* c0, const uint8_t* c1, const uint8_t* c2, const uint8_t* c3,
                  const uint8_t* alpha, const uint8_t* palette, int64_t n, uint8_t* o) {
  switch (mode) {
    case kColorModeGrayscale:
    case kColorModeDuotone:  // duotone curves are not applied: the plane shows as grey
      for (int64_t x = 0; x < n; ++x) {
        const uint8_t v = c0[x * Step];
        Put(o + 4 * x, v, v, v, alpha[x * Step]);
      }
      break;
    case kColorModeIndexed:
      // Indexed images never take an alpha plane.
      for (int64_t x = 0; x < n; ++x) {
        const uint8_t v = c0[x * Step];
        if (palette)
          Put(o + 4 * x, palette[512 + v], palette[256 + v], palette[v], 255);
        else
          Put(o + 4 * x, v, v, v, 255);
      }
      break;
    case kColorModeRGB:
    case kColorModeMultichannel:  // the first three planes shown as red, green, blue
      for (int64_t x = 0; x < n; ++x) Put(o + 4 * x, c2[x * Step], c1[x * Step], c0[x * Step], alpha[x * Step]);
      break;
    case kColorModeCMYK:
      // Samples are stored inverted (255 is no ink), so the product with
      // the black plane is the displayed value.
      for (int64_t x = 0; x < n; ++x) {
        const unsigned k = c3[x * Step];
        Put(o + 4 * x, static_cast<uint8_t>((c2[x * Step] * k) >> 8), static_cast<uint8_t>((c1[x * Step] * k) >> 8),
            static_cast<uint8_t>((c0[x * Step] * k) >> 8), alpha[x * Step]);
      }
      break;
    case kColorModeLab:
      for (int64_t x = 0; x < n; ++x) {
        LabToBgr(c0[x * Step], c1[x * Step], c2[x * Step], o + 4 * x);
        o[4 * x + 3] = alpha[x * Step];
      }
      break;
    default:
      break;
  }
}

template <int Step>
void ConvertRows(const PixelJob& job, uint16_t mode, const uint8_t* palette, uint8_t* out, int64_t stride) {
  const int64_t rowBytes = static_cast<int64_t>(PlaneRowBytes(job.planeWidth, job.depth));
  const uint8_t* const planes[5] = {job.color[0], job.color[1], job.color[2], job.color[3], job.alpha};
  for (int64_t y = 0; y < job.rows; ++y) {
    const uint8_t* row[5];
    for (int p = 0; p < 5; ++p)
      row[p] = planes[p] ? planes[p] + (job.y0 + y) * rowBytes + job.x0 * Step : nullptr;
    uint8_t* o = out + y * stride;
    for (int64_t x = 0; x < job.width; x += kChunk) {
      const int64_t n = std::min(kChunk, job.width - x);
      const uint8_t* at[5];
      for (int p = 0; p < 5; ++p) at[p] = row[p] ? row[p] + x * Step : (p == 4 ? OpaqueRow() : ZeroRow());
      ConvertChunk<Step>(mode, at[0], at[1], at[2], at[3], at[4], palette, n, o + 4 * x);
    }
  }
}

}  // namespace

void ConvertPlanes(const PixelJob& job, uint8_t* out, int64_t stride) {
  if (job.width <= 0 || job.rows <= 0) return;
  if (job.colorMode == kColorModeBitmap && !job.grayOnly) {
    for (int64_t y = 0; y < job.rows; ++y) ConvertBitmapRow(job, job.color[0], y, out + y * stride);
    return;
  }
  // A palette shorter than 768 bytes (or none) gives a grey ramp.
  const uint8_t* palette = job.palette && job.paletteSize >= 768 ? job.palette : nullptr;
  const uint16_t mode = job.grayOnly ? uint16_t{kColorModeGrayscale} : job.colorMode;
  if (job.depth == 16)
    ConvertRows<2>(job, mode, palette, out, stride);
  else
    ConvertRows<1>(job, mode, palette, out, stride);
}

}  // namespace tandrel
