// The older fixed-layout effects block "lrFX": six effect kinds in records of
// their own sizes, read into the same effect objects as the "lfx2" block.
#include "effects/legacy_effects_block.h"

#include <cstring>
#include <string>

#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "stream/psd_stream.h"

namespace tandrel {

namespace {

// A skip that fails when the file ends first.
bool SkipBytes(CPSDStream& file, uint64_t n) {
  // The check comes before the skip so that the failure message can give both the byte count asked
  // for and the bytes left.
  if (n > file.Remaining())
    return file.Fail("file ends early: " + std::to_string(n) + " bytes to skip, " +
                     std::to_string(file.Remaining()) + " left");
  return file.Skip(n);
}

// Reads the fields of one record body, each checked against the record size S.
class RecordReader {
 public:
  // size is the record's body length S. read_ counts the body bytes consumed so far, and Need
  // keeps it from ever exceeding S.
  RecordReader(CPSDStream& file, uint32_t size) : file_(file), size_(size) {}

  // The sum is done in 64 bits, so a size near 2^32 cannot wrap.
  bool Fits(uint64_t n) const { return read_ + n <= size_; }
  bool Need(uint64_t n, const char* what) {
    if (Fits(n)) return true;
    return file_.Fail("record of " + std::to_string(size_) + " bytes is too short for its " + what);
  }
  // Each reader checks for room in the record before touching the stream, so a short record fails
  // without reading into the next one. Count advances read_ only on success.
  bool U8(uint8_t& v, const char* what) { return Need(1, what) && Count(file_.ReadByte(v), 1); }
  bool I32(int32_t& v, const char* what) { return Need(4, what) && Count(file_.ReadBE32(v), 4); }
  bool U32(uint32_t& v, const char* what) { return Need(4, what) && Count(file_.ReadBE32(v), 4); }
  bool Skip(uint64_t n, const char* what) { return Need(n, what) && Count(SkipBytes(file_, n), n); }

  // Color space and four 16-bit components; the high byte of each is kept.
  bool Color(EffectColor& color, const char* what) {
    // values[0] is the color space and is dropped. Each component keeps its high byte, so 0xFFFF
    // gives 255 and 0x80FF gives 128.
    uint16_t values[5];
    if (!Need(10, what) || !Count(file_.ReadBE16Array(values, 5), 10)) return false;
    for (size_t i = 0; i < 4; ++i) color[i] = static_cast<uint8_t>(values[i + 1] >> 8);
    return true;
  }

  // Signature (not tested) and blend mode key.
  bool BlendMode(int32_t& mode, const char* what) {
    char signatureAndKey[8];
    if (!Need(8, what) || !Count(file_.ReadExact(signatureAndKey, 8), 8)) return false;
    // The blend mode key follows the 4-byte signature. An unknown key stores -1.
    mode = LegacyBlendModeIndex(signatureAndKey + 4);
    return true;
  }

  // Skips what the record holds beyond the fields read.
  bool Finish(uint64_t& bytes) {
    // Skips the unread rest of the body, leaving the stream at the next record. bytes adds the
    // 4-byte size field, so S = 41 reports 45.
    if (!SkipBytes(file_, size_ - read_)) return false;
    bytes = uint64_t{size_} + 4;
    return true;
  }

 private:
  bool Count(bool ok, uint64_t n) {
    if (ok) read_ += n;
    return ok;
  }

  CPSDStream& file_;
  uint64_t size_;
  uint64_t read_ = 0;
};

bool ReadRecordSize(CPSDStream& file, uint64_t available, uint32_t& size) {
  if (!file.ReadBE32(size)) return false;
  // Computed in 64 bits so that a size of 0xFFFFFFFF cannot wrap past the check.
  if (uint64_t{size} + 4 > available)
    return file.Fail("record of " + std::to_string(size) + " bytes runs past the end of the block");
  return true;
}

// Any nonzero byte counts as set.
uint8_t Flag(uint8_t byte) { return byte != 0 ? 1 : 0; }



}  // namespace

bool ReadCommonState(CPSDStream& file, uint64_t available, uint8_t& masterSwitch, uint64_t& bytes) {
  uint32_t size;
  if (!ReadRecordSize(file, available, size)) return false;
  RecordReader r(file, size);
  uint32_t version;
  uint8_t visible;
  // The visible byte follows the 4-byte version: a record of 1 to 4 bytes has
  // none, and the switch stays as it was.
  if (r.Fits(4)) {
    if (!r.U32(version, "version")) return false;
    if (r.Fits(1)) {
      if (!r.U8(visible, "visible flag")) return false;
      masterSwitch = visible;
    }
    // The reserved bytes are skipped only when both fit. A 6-byte record reads the version and the
    // visible byte, and Finish then skips its last byte.
    if (r.Fits(2) && !r.Skip(2, "reserved bytes")) return false;
  }
  return r.Finish(bytes);
}

bool ReadShadowRecord(CPSDStream& file, uint64_t available, LegacyShadowRecord& s, uint64_t& bytes) {
  uint32_t size;
  if (!ReadRecordSize(file, available, size)) return false;
  // A 41-byte body holds the version, four 32-bit numbers, a 10-byte color, an 8-byte blend mode
  // and three bytes. A 51-byte body adds a 10-byte native color.
  if (size != 41 && size != 51) return file.Fail("shadow record size must be 41 or 51, is " + std::to_string(size));
  RecordReader r(file, size);
  uint32_t version;
  uint8_t enabled, useGlobalAngle;
  if (!r.U32(version, "version") || !r.I32(s.blur, "blur") || !r.I32(s.intensity, "intensity") ||
      !r.I32(s.angle, "angle") || !r.I32(s.distance, "distance") || !r.Color(s.color, "color") ||
      !r.BlendMode(s.blendMode, "blend mode") || !r.U8(enabled, "enabled flag") ||
      !r.U8(useGlobalAngle, "global angle flag") || !r.U8(s.opacity, "opacity"))
    return false;
  s.enabled = Flag(enabled);
  s.useGlobalAngle = Flag(useGlobalAngle);
  if (size == 51 && !r.Skip(10, "native color")) return false;
  return r.Finish(bytes);
}

bool ReadGlowRecord(CPSDStream& file, uint64_t available, bool inner, LegacyGlowRecord& g, uint64_t& bytes) {
  uint32_t size;
  if (!ReadRecordSize(file, available, size)) return false;
  RecordReader r(file, size);
  uint32_t version;
  uint8_t enabled;
  if (!r.U32(version, "version") || !r.I32(g.blur, "blur") || !r.I32(g.intensity, "intensity") ||
      !r.Color(g.color, "color") || !r.BlendMode(g.blendMode, "blend mode") || !r.U8(enabled, "enabled flag") ||
      !r.U8(g.opacity, "opacity"))
    return false;
  g.enabled = Flag(enabled);
  // Glow bodies start with 32 bytes of fields. An inner glow of 43 bytes reads the invert byte and
  // then the native color. For an inner glow of 33 bytes no invert byte is read, and Finish skips
  // its last byte.
  if (inner && size > 33) {
    uint8_t invert;
    if (!r.U8(invert, "invert flag")) return false;
    g.invert = Flag(invert);
  }
  // A native color is read when the record is longer than the fields before it, as in an outer
  // glow of 42 bytes.
  const uint32_t withoutNativeColor = inner ? 33 : 32;
  if (size > withoutNativeColor && !r.Skip(10, "native color")) return false;
  return r.Finish(bytes);
}

bool ReadBevelRecord(CPSDStream& file, uint64_t available, LegacyBevelRecord& b, uint64_t& bytes) {
  uint32_t size;
  if (!ReadRecordSize(file, available, size)) return false;
  RecordReader r(file, size);
  uint8_t enabled, useGlobalAngle;
  if (!r.U32(b.version, "version") || !r.I32(b.angle, "angle") || !r.I32(b.strength, "strength") ||
      !r.I32(b.blur, "blur") || !r.BlendMode(b.highlightMode, "highlight blend mode") ||
      !r.BlendMode(b.shadowMode, "shadow blend mode") || !r.Color(b.highlightColor, "highlight color") ||
      !r.Color(b.shadowColor, "shadow color") || !r.U8(b.style, "style") ||
      !r.U8(b.highlightOpacity, "highlight opacity") || !r.U8(b.shadowOpacity, "shadow opacity") ||
      !r.U8(enabled, "enabled flag") || !r.U8(useGlobalAngle, "global angle flag") ||
      !r.U8(b.direction, "direction"))
    return false;
  b.enabled = Flag(enabled);
  b.useGlobalAngle = Flag(useGlobalAngle);
  // Version 2 and above carry 20 more bytes of colors, which are skipped.
  if (b.version >= 2 && !r.Skip(20, "real highlight and shadow colors")) return false;
  return r.Finish(bytes);
}

bool ReadSolidFillRecord(CPSDStream& file, uint64_t available, LegacySolidFillRecord& f, uint64_t& bytes) {
  uint32_t size;
  if (!ReadRecordSize(file, available, size)) return false;
  RecordReader r(file, size);
  uint32_t version;
  uint8_t enabled;
  // The native color is always skipped, so a solid fill body must hold at least 34 bytes.
  if (!r.U32(version, "version") || !r.BlendMode(f.blendMode, "blend mode") || !r.Color(f.color, "color") ||
      !r.U8(f.opacity, "opacity") || !r.U8(enabled, "enabled flag") || !r.Skip(10, "native color"))
    return false;
  f.enabled = Flag(enabled);
  return r.Finish(bytes);
}

// ---- the effect classes take the record values ----

void CPSDEffectShadow::ReadLegacy(const LegacyShadowRecord& r) {
  // Clear runs first so that fields the record does not carry take the values Clear gives rather
  // than earlier ones.
  Clear();
  size = r.blur;
  intensity = r.intensity;
  angle = r.angle;
  distance = r.distance;
  color = r.color;
  blendMode = r.blendMode;
  enabled = r.enabled;
  useGlobalAngle = r.useGlobalAngle;
  opacity = r.opacity;
}

// This also fills inner glows, which ReadLegacyBlock creates as CPSDEffectInnerGlow through a
// pointer to this class. Outer glow records keep invert at 0.
void CPSDEffectOuterGlow::ReadLegacy(const LegacyGlowRecord& r) {
  Clear();
  size = r.blur;
  intensity = r.intensity;
  color = r.color;
  blendMode = r.blendMode;
  enabled = r.enabled;
  opacity = r.opacity;
  invert = r.invert;
}

void CPSDEffectBevel::ReadLegacy(const LegacyBevelRecord& r) {
  Clear();
  angle = r.angle;
  strength = r.strength;
  size = r.blur;
  highlightMode = r.highlightMode;
  shadowMode = r.shadowMode;
  highlightColor = r.highlightColor;
  shadowColor = r.shadowColor;
  style = r.style;  // the stored byte, not a bevel style table index
  highlightOpacity = r.highlightOpacity;
  shadowOpacity = r.shadowOpacity;
  enabled = r.enabled;
  useGlobalAngle = r.useGlobalAngle;
  direction = r.direction;
}

void CPSDEffectSolidFill::ReadLegacy(const LegacySolidFillRecord& r) {
  Clear();
  blendMode = r.blendMode;
  color = r.color;
  opacity = r.opacity;
  enabled = r.enabled;
}

// ---- the block ----

bool CPSDLayerEffects::ReadLegacyBlock(CPSDStream& file, uint32_t length) {
  // The version and the record count take the block's first 4 bytes.
  if (length < 4) return file.Fail("effects block of " + std::to_string(length) + " bytes is shorter than 4");
  uint16_t version;
  // A zero or negative count reads no records, and the whole rest of the block is then skipped.
  int16_t recordCount;
  if (!file.ReadBE16(version) || !file.ReadBE16(recordCount)) return false;
  uint64_t consumed = 4;
  for (int32_t i = 0; i < recordCount; ++i) {
    CPSDStream::Scope scope(file, "record " + std::to_string(i));
    // consumed never exceeds length, because each record's bytes were checked against what was
    // left, so this subtraction cannot wrap.
    if (length - consumed < 8) return file.Fail("record header does not fit in the block");
    char signature[4], key[4];
    if (!file.ReadExact(signature, 4) || !file.ReadExact(key, 4)) return false;
    consumed += 8;
    if (std::memcmp(signature, "8BIM", 4) != 0) return file.Fail("record signature is not 8BIM");
    // Counted from the record's size field, which every reader takes as its first 4 bytes.
    const uint64_t available = length - consumed;
    uint64_t bytes = 0;
    auto is = [&](const char* k) { return std::memcmp(key, k, 4) == 0; };
    std::unique_ptr<CPSDEffect> effect;
    int32_t kind = -1;
    if (is("cmnS")) {
      if (!ReadCommonState(file, available, masterSwitch, bytes)) return false;
    } else if (is("dsdw") || is("isdw")) {
      LegacyShadowRecord record;
      if (!ReadShadowRecord(file, available, record, bytes)) return false;
      auto shadow = std::make_unique<CPSDEffectShadow>();
      shadow->ReadLegacy(record);
      // Both shadow keys use the same record layout and class; only the kind differs.
      kind = is("dsdw") ? DropShadow : InnerShadow;
      effect = std::move(shadow);
    } else if (is("oglw") || is("iglw")) {
      const bool inner = is("iglw");
      LegacyGlowRecord record;
      if (!ReadGlowRecord(file, available, inner, record, bytes)) return false;
      std::unique_ptr<CPSDEffectOuterGlow> glow;
      if (inner) glow = std::make_unique<CPSDEffectInnerGlow>();
      else glow = std::make_unique<CPSDEffectOuterGlow>();
      glow->ReadLegacy(record);
      kind = inner ? InnerGlow : OuterGlow;
      effect = std::move(glow);
    } else if (is("bevl")) {
      LegacyBevelRecord record;
      if (!ReadBevelRecord(file, available, record, bytes)) return false;
      auto bevel = std::make_unique<CPSDEffectBevel>();
      bevel->ReadLegacy(record);
      kind = BevelEmboss;
      effect = std::move(bevel);
    } else if (is("sofi")) {
      LegacySolidFillRecord record;
      if (!ReadSolidFillRecord(file, available, record, bytes)) return false;
      auto fill = std::make_unique<CPSDEffectSolidFill>();
      fill->ReadLegacy(record);
      kind = ColorOverlay;
      effect = std::move(fill);
    } else {
      // Keys with no reader are stepped over by their declared size, under the same bounds check
      // as ReadRecordSize.
      uint32_t size;
      if (!file.ReadBE32(size)) return false;
      if (uint64_t{size} + 4 > available)
        return file.Fail("record of " + std::to_string(size) + " bytes runs past the end of the block");
      if (!SkipBytes(file, size)) return false;
      bytes = uint64_t{size} + 4;
    }
    if (effect) {
      // A later record of the same kind replaces the earlier effect.
      effect->kind = kind;
      // effects is indexed by kind. cmnS and skipped records leave it unchanged.
      effects[static_cast<size_t>(kind)] = std::move(effect);
    }
    consumed += bytes;
  }
  // Skips any bytes after the last record so that the stream ends at the end of the block.
  if (consumed < length && !SkipBytes(file, length - consumed)) return false;
  return true;
}

}  // namespace tandrel
