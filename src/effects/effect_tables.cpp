// Effect kinds, display names and the enumeration lookup tables.
#include <cstring>

#include "effects/lfx2_field.h"
#include "effects/psd_effect.h"

namespace tandrel {

namespace {

// Indexed by effect kind and sized by kEffectKindCount, so the entry order must follow the kind
// numbering that EffectDescriptorKey and EffectDisplayName rely on.
constexpr std::string_view kDescriptorKeys[kEffectKindCount] = {
    "DrSh", "IrSh", "OrGl", "IrGl", "ebbl", "ChFX", "SoFi", "GrFl", "patternFill", "FrFX"};

constexpr std::string_view kDisplayNames[kEffectKindCount] = {
    "Drop Shadow", "Inner Shadow", "Outer Glow",       "Inner Glow",      "Bevel and Emboss",
    "Satin",       "Color Overlay", "Gradient Overlay", "Pattern Overlay", "Stroke"};

// Descriptor and legacy keys of one blend mode share its index.
constexpr std::string_view kBlendModes[] = {
    "Nrml", "Dslv", "Drkn",     "Mltp",     "CBrn",        "linearBurn", "Lghn", "Scrn",
    "CDdg", "linearDodge", "Ovrl", "SftL", "HrdL", "vividLight", "linearLight", "pinLight",
    "hardMix", "Dfrn", "Xclu", "H   ", "Strt", "Clr ", "Lmns"};
// LegacyBlendModeIndex compares exactly four bytes, so each entry keeps its trailing spaces. Entry
// i matches kBlendModes[i], so "lrFX" records and descriptors yield the same index.
constexpr const char* kLegacyBlendModes[] = {
    "norm", "diss", "dark", "mul ", "idiv", "lbrn", "lite", "scrn", "div ", "lddg", "over", "sLit",
    "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "hue ", "sat ", "colr", "lum "};
// Keeps both tables the same length, so an index found in either one is valid in the other.
static_assert(std::size(kBlendModes) == std::size(kLegacyBlendModes));

constexpr std::string_view kBevelStyles[] = {"OtrB", "InrB", "Embs", "PlEb", "strokeEmboss"};
constexpr std::string_view kGradientTypes[] = {"Lnr ", "Rdl ", "Angl", "Rflc", "Dmnd", "shapeburst"};

template <size_t N>
int32_t IndexIn(const std::string_view (&table)[N], std::string_view value) {
  // A linear scan in which the first equal entry wins and -1 means no match.
  // IndexIn(kGradientTypes, "Rdl ") gives 1, and "Rdl" without its space gives -1.
  for (size_t i = 0; i < N; ++i)
    if (table[i] == value) return static_cast<int32_t>(i);
  return -1;
}

// The enumeration value at key, through a table.
template <size_t N>
bool ReadIndexed(const CLFX2Field& object, std::string_view key, const std::string_view (&table)[N],
                 int32_t& out) {
  // GetEnum writes the identifier and a terminating zero. Identifiers are cut to kMaxEnumIdLength
  // bytes when read, so this buffer fits.
  char value[kMaxEnumIdLength + 1];
  int32_t length = 0;
  if (!object.GetEnumAt(key, value, length)) return false;
  // A value missing from the table still returns true, with out set to -1. Only a missing key or a
  // non-enumeration field returns false and leaves out untouched.
  out = IndexIn(table, std::string_view(value, static_cast<size_t>(length)));
  return true;
}

}  // namespace

std::string_view EffectDescriptorKey(int32_t kind) {
  // Kinds outside 0 to kEffectKindCount - 1 give an empty view.
  return kind >= 0 && kind < kEffectKindCount ? kDescriptorKeys[kind] : std::string_view();
}

std::string_view EffectDisplayName(int32_t kind) {
  return kind >= 0 && kind < kEffectKindCount ? kDisplayNames[kind] : std::string_view();
}

int32_t BlendModeIndex(std::string_view value) { return IndexIn(kBlendModes, value); }

// The key need not be zero-terminated, since only its four bytes are compared. "mul " gives 3.
int32_t LegacyBlendModeIndex(const char key[4]) {
  for (size_t i = 0; i < std::size(kLegacyBlendModes); ++i)
    if (std::memcmp(kLegacyBlendModes[i], key, 4) == 0) return static_cast<int32_t>(i);
  return -1;
}

int32_t BevelStyleIndex(std::string_view value) { return IndexIn(kBevelStyles, value); }
int32_t GradientTypeIndex(std::string_view value) { return IndexIn(kGradientTypes, value); }

bool ReadBlendMode(const CLFX2Field& object, std::string_view key, int32_t& out) {
  return ReadIndexed(object, key, kBlendModes, out);
}
bool ReadBevelStyle(const CLFX2Field& object, std::string_view key, int32_t& out) {
  return ReadIndexed(object, key, kBevelStyles, out);
}
bool ReadGradientType(const CLFX2Field& object, std::string_view key, int32_t& out) {
  return ReadIndexed(object, key, kGradientTypes, out);
}

bool ReadBevelDirection(const CLFX2Field& object, std::string_view key, int32_t& out) {
  uint32_t code = 0;
  if (!ReadCode(object, key, code)) return false;
  // Only these two codes are accepted. Any other value returns false and leaves out untouched.
  if (code == MakeCode("In  ")) out = 0;
  else if (code == MakeCode("Out ")) out = 1;
  else return false;
  return true;
}

std::unique_ptr<CPSDEffect> CreateEffect(int32_t kind) {
  // Both shadow kinds share one class, and ReadLegacyBlock sets effect->kind itself. Unknown kinds
  // give nullptr.
  switch (kind) {
    case DropShadow:
    case InnerShadow: return std::make_unique<CPSDEffectShadow>();
    case OuterGlow: return std::make_unique<CPSDEffectOuterGlow>();
    case InnerGlow: return std::make_unique<CPSDEffectInnerGlow>();
    case BevelEmboss: return std::make_unique<CPSDEffectBevel>();
    case Satin: return std::make_unique<CPSDEffectSatin>();
    case ColorOverlay: return std::make_unique<CPSDEffectSolidFill>();
    case GradientOverlay: return std::make_unique<CPSDEffectGradientFill>();
    case PatternOverlay: return std::make_unique<CPSDEffectPatternFill>();
    case Stroke: return std::make_unique<CPSDEffectOutFill>();
    default: return nullptr;
  }
}

}  // namespace tandrel
