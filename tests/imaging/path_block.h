#pragma once
// Builds "vmsk" blocks record by record for the vector mask tests.
#include <cstdint>
#include <vector>

#include "fixtures/byte_writer.h"

namespace tandrel::testing_paths {

// Fixed point 8.24 of a fraction of the document.
inline uint32_t Fx(double v) { return static_cast<uint32_t>(static_cast<int32_t>(v * (1 << 24))); }

struct Pt {
  double y, x;
};

class PathBlock {
 public:
  PathBlock() {
    w_.BE32(3).BE32(0);  // version, flags
    Record(6);           // path fill rule record
    Record(8);           // initial fill rule record
  }
  PathBlock& Record(uint16_t selector) {
    w_.BE16(selector).Zeros(24);
    return *this;
  }
  PathBlock& Length(uint16_t selector, int16_t knots) {
    w_.BE16(selector).BE16(static_cast<uint16_t>(knots)).Zeros(22);
    return *this;
  }
  PathBlock& Knot(Pt before, Pt anchor, Pt after) {
    w_.BE16(1);
    for (Pt p : {before, anchor, after}) w_.BE32(Fx(p.y)).BE32(Fx(p.x));
    return *this;
  }
  PathBlock& Clipboard(Pt topLeft, Pt bottomRight) {
    w_.BE16(7).BE32(Fx(topLeft.y)).BE32(Fx(topLeft.x)).BE32(Fx(bottomRight.y)).BE32(Fx(bottomRight.x)).Zeros(8);
    return *this;
  }
  PathBlock& Square(uint16_t selector, int knots) {
    Length(selector, static_cast<int16_t>(knots));
    const Pt corners[] = {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}};
    for (int i = 0; i < knots; ++i) Knot(corners[i % 4], corners[i % 4], corners[i % 4]);
    return *this;
  }
  const std::vector<uint8_t>& Data() const { return w_.Data(); }
  std::vector<uint8_t>& Data() { return w_.Data(); }

 private:
  fixtures::ByteWriter w_;
};

}  // namespace tandrel::testing_paths
