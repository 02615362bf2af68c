#include "compose/vector_mask_coverage.h"

#include <algorithm>
#include <cmath>

namespace tandrel {

namespace {

constexpr size_t kRecordBytes = 26;
constexpr int kSamplesPerRow = 16;
constexpr int kMostCurvePieces = 16;
// Beyond this many edges a mask costs too much to sample row by row.
constexpr size_t kMostEdges = 1 << 15;

int32_t Be32(const uint8_t* p) { return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]); }
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
// Signed 8.24 fixed point, a fraction of the document's size.
double Fixed(const uint8_t* p) { return double(Be32(p)) / double(1 << 24); }

}  // namespace

bool CVectorMaskCoverage::Read(const uint8_t* block, size_t size, int32_t width, int32_t height) {
  edges_.clear();
  tooComplex_ = false;
  if (size < 8 || width <= 0 || height <= 0) return false;
  const uint32_t flags = uint32_t(Be32(block + 4));
  if (flags & 4) return false;  // disabled
  bool invert = (flags & 1) != 0;
  // Knots as (x, y) triples: control in, anchor, control out.
  std::vector<double> knots;
  int knotsLeft = 0;
  bool closed = true;
  for (size_t at = 8; at + kRecordBytes <= size; at += kRecordBytes) {
    const uint8_t* r = block + at;
    const uint16_t selector = Be16(r);
    if (selector == 0 || selector == 3) {
      if (!knots.empty()) AddFigure(knots, closed, width, height);
      knots.clear();
      knotsLeft = Be16(r + 2);
      closed = selector == 0;
    } else if (selector == 1 || selector == 2 || selector == 4 || selector == 5) {
      if (knotsLeft <= 0) continue;
      --knotsLeft;
      for (int k = 0; k < 3; ++k) {
        knots.push_back(Fixed(r + 2 + 8 * k + 4) * width);  // horizontal
        knots.push_back(Fixed(r + 2 + 8 * k) * height);     // vertical
      }
    } else if (selector == 8) {
      // Initial fill rule 1: the area starts filled and every path cuts it.
      if (Be16(r + 2) == 1) invert = !invert;
    }
  }
  if (!knots.empty()) AddFigure(knots, closed, width, height);
  if (edges_.size() > kMostEdges) {
    edges_.clear();
    tooComplex_ = true;
    return false;
  }
  inverted_ = invert;
  if (edges_.empty()) return inverted_;  // an inverted empty mask covers everything
  float left = edges_[0].x0, right = left, top = edges_[0].y0, bottom = edges_[0].y1;
  for (const Edge& e : edges_) {
    left = std::min({left, e.x0, e.x1});
    right = std::max({right, e.x0, e.x1});
    top = std::min(top, e.y0);
    bottom = std::max(bottom, e.y1);
  }
  bounds_ = {int32_t(std::floor(std::max(left, -1e9f))), int32_t(std::floor(std::max(top, -1e9f))),
             int32_t(std::ceil(std::min(right, 1e9f))) + 1, int32_t(std::ceil(std::min(bottom, 1e9f))) + 1};
  return true;
}

void CVectorMaskCoverage::AddFigure(const std::vector<double>& knots, bool closed, int32_t, int32_t) {
  const size_t n = knots.size() / 6;
  if (n < 2) return;
  std::vector<double> points;  // flattened x, y pairs
  const size_t pieces = closed ? n : n - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const double* a = &knots[6 * i];
    const double* b = &knots[6 * ((i + 1) % n)];
    // Anchor of a, its control out, control in of b, anchor of b.
    const double p0x = a[2], p0y = a[3], p1x = a[4], p1y = a[5], p2x = b[0], p2y = b[1], p3x = b[2], p3y = b[3];
    if (points.empty()) {
      points.push_back(p0x);
      points.push_back(p0y);
    }
    // About one piece per 4 pixels of the control polygon, at most 16.
    const double reach = std::hypot(p1x - p0x, p1y - p0y) + std::hypot(p2x - p1x, p2y - p1y) +
                         std::hypot(p3x - p2x, p3y - p2y);
    const int pieces = int(std::clamp(reach / 4, 1.0, double(kMostCurvePieces)));
    for (int s = 1; s <= pieces; ++s) {
      const double t = double(s) / pieces, u = 1 - t;
      const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      points.push_back(w0 * p0x + w1 * p1x + w2 * p2x + w3 * p3x);
      points.push_back(w0 * p0y + w1 * p1y + w2 * p2y + w3 * p3y);
    }
  }
  // Filling closes every figure, an open one with a straight line.
  const size_t count = points.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    const size_t j = (i + 1) % count;
    float x0 = float(points[2 * i]), y0 = float(points[2 * i + 1]);
    float x1 = float(points[2 * j]), y1 = float(points[2 * j + 1]);
    if (y0 == y1) continue;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    edges_.push_back({x0, y0, x1, y1});
  }
}

void CVectorMaskCoverage::CoverRow(int32_t y, int32_t x0, int32_t x1, uint8_t* out, std::vector<float>& acc,
                                   std::vector<float>& crossings) const {
  const int32_t n = x1 - x0;
  if (n <= 0) return;
  if (acc.size() < size_t(n) + 1) acc.resize(size_t(n) + 1);
  std::fill(acc.begin(), acc.begin() + n + 1, 0.0f);
  for (int s = 0; s < kSamplesPerRow; ++s) {
    const float sy = float(y) + (float(s) + 0.5f) / kSamplesPerRow;
    crossings.clear();
    for (const Edge& e : edges_)
      if (sy >= e.y0 && sy < e.y1) crossings.push_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // The span [a, b) adds its share of each pixel it touches.
      const float a = std::clamp(crossings[k] - float(x0), 0.0f, float(n));
      const float b = std::clamp(crossings[k + 1] - float(x0), 0.0f, float(n));
      if (b <= a) continue;
      const int32_t ia = int32_t(a), ib = int32_t(b);
      if (ia == ib) {
        acc[size_t(ia)] += b - a;
        continue;
      }
      acc[size_t(ia)] += float(ia + 1) - a;
      for (int32_t x = ia + 1; x < ib; ++x) acc[size_t(x)] += 1.0f;
      if (ib < n) acc[size_t(ib)] += b - float(ib);
    }
  }
  for (int32_t x = 0; x < n; ++x) {
    int v = int(std::lround(std::min(acc[size_t(x)] / kSamplesPerRow, 1.0f) * 255.0f));
    out[x] = uint8_t(inverted_ ? 255 - v : v);
  }
}

}  // namespace tandrel
