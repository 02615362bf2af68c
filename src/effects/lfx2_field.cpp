// Descriptor fields: reading the descriptor encoding into a tree, lookups by
// key, index and path, and the number conversions of the getters.
#include "effects/lfx2_field.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "stream/psd_stream.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

// Smallest encoding of one object item (key of one byte, type code, a bool)
// and of one list element (type code, a bool): counts that the remaining bytes
// cannot hold are rejected at once. Items are stored as they are read, never
// reserved ahead, so that nested objects claiming large counts cost nothing
// until their items are really there.
constexpr uint64_t kMinObjectItemBytes = 4 + 1 + 4 + 1;
constexpr uint64_t kMinListElementBytes = 4 + 1;

// An identifier: 32-bit length L and L bytes, or exactly 4 bytes when L is 0.
// Keeps at most `width` bytes (zero-terminated in `out`), consumes them all.
bool ReadIdentifier(CPSDStream& file, char* out, int32_t width, int32_t& kept, uint64_t& bytes) {
  uint32_t declared;
  if (!file.ReadBE32(declared)) return false;
  // A declared length of 0 means a four-byte code, so it reads 4 bytes and reports 8.
  const uint64_t n = declared == 0 ? 4 : declared;
  if (n > file.Remaining())
    return file.Fail("identifier of " + std::to_string(n) + " bytes runs past the end of the file");
  // Bytes beyond width are consumed but dropped. out needs room for width + 1 chars, and a width
  // of 0 keeps nothing.
  const auto keep = static_cast<int32_t>(std::min<uint64_t>(n, static_cast<uint64_t>(width)));
  if (!file.ReadExact(out, static_cast<uint64_t>(keep)) || !file.Skip(n - static_cast<uint64_t>(keep))) return false;
  out[keep] = 0;
  kept = keep;
  bytes = 4 + n;
  return true;
}

// A count of UTF-16 units checked against the bytes left; reads the first
// `keep` of them into `out` and skips the others.
bool ReadUnits(CPSDStream& file, uint32_t count, uint32_t keep, std::u16string& out) {
  // Checked before resizing, so a huge declared count fails without allocating.
  if (uint64_t{count} * 2 > file.Remaining())
    return file.Fail("text of " + std::to_string(count) + " units runs past the end of the file");
  keep = std::min(keep, count);
  out.resize(keep);
  for (uint32_t i = 0; i < keep; ++i) {
    uint16_t unit;
    if (!file.ReadBE16(unit)) return false;
    out[i] = static_cast<char16_t>(unit);
  }
  return file.Skip(uint64_t{count - keep} * 2);
}

bool CheckNesting(CPSDStream& file, int depth) {
  // Each child's depth_ is one more than its parent's, so this limit bounds how deep Read can
  // recurse.
  if (depth > file.Limits().maxDescriptorDepth)
    return file.Fail("descriptor nested deeper than " + std::to_string(file.Limits().maxDescriptorDepth) + " levels");
  return true;
}

bool CheckItemCount(CPSDStream& file, uint32_t count, uint64_t minItemBytes) {
  // The INT32_MAX cap lets the count be stored as int32_t.
  if (count > file.Limits().maxDescriptorItems || count > static_cast<uint32_t>(INT32_MAX))
    return file.Fail("descriptor holds " + std::to_string(count) + " items, more than the limit of " +
                     std::to_string(file.Limits().maxDescriptorItems));
  // For example, 1000 object items need at least 10000 bytes left, or the count is rejected before
  // any item is read.
  if (uint64_t{count} * minItemBytes > file.Remaining())
    return file.Fail("descriptor holds " + std::to_string(count) + " items, more than the remaining " +
                     std::to_string(file.Remaining()) + " bytes can hold");
  return true;
}

}  // namespace

int32_t TruncateToInt32(double value) {
  // Out of range and NaN give the integer-indefinite value instead of
  // undefined behaviour.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Adds 0.5, truncates toward zero and keeps the low byte. So 127.5 gives 128, 256.0 gives 0, and
// -2.0 goes to -1.5, then -1, then 255.
uint8_t DoubleToByte(double value) { return static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt32(value + 0.5))); }

int32_t DoubleToFixed(double value) {
  const double scaled = value * 65536.0;
  if (!(scaled > -9223372036854775808.0 - 1.0 && scaled < 9223372036854775808.0)) return 0;  // low bits of INT64_MIN
  // Truncates toward zero and keeps the low 32 bits. So 1.5 gives 98304, and 32768.0 gives
  // 0x80000000, which reads as INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(scaled))));
}

// ---- base ----

CLFX2Field::CLFX2Field(const char typeCode[4]) { std::memcpy(type, typeCode, 4); }
CLFX2Field::~CLFX2Field() = default;

// The base getters fail or report nothing. Each value class overrides only the getters its type
// supports, so asking a field for the wrong kind of value returns false.
const CLFX2Field* CLFX2Field::GetItem(int32_t) const { return nullptr; }
bool CLFX2Field::GetEnum(char*, int32_t&) const { return false; }
bool CLFX2Field::GetText(char16_t*, int32_t&) const { return false; }
bool CLFX2Field::GetDouble(double&) const { return false; }
bool CLFX2Field::GetLong(int32_t&) const { return false; }
bool CLFX2Field::GetBool(uint8_t&) const { return false; }
bool CLFX2Field::GetByte(uint8_t&) const { return false; }
bool CLFX2Field::GetFixed(int32_t&) const { return false; }
int32_t CLFX2Field::GetCount() const { return 0; }

void CLFX2Field::SetKey(const char* text, int32_t length) {
  // Keys longer than kMaxFieldKeyLength are cut, and a negative length gives an empty key.
  const int32_t keep = std::clamp(length, 0, kMaxFieldKeyLength);
  if (keep > 0) std::memcpy(key, text, static_cast<size_t>(keep));
  key[keep] = 0;
  keyLength = keep;
}

const CLFX2Field* CLFX2Field::GetItemSafe(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return GetItem(index);
}

// With duplicate keys the first match wins. List elements have empty keys, so an empty key finds a
// list's first element.
int32_t CLFX2Field::FindIndex(std::string_view itemKey) const {
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i) {
    const CLFX2Field* item = GetItem(i);
    if (item && item->Key() == itemKey) return i;
  }
  return -1;
}

const CLFX2Field* CLFX2Field::FindItem(std::string_view itemKey) const {
  const int32_t index = FindIndex(itemKey);
  return index < 0 ? nullptr : GetItem(index);
}

// A path is keys separated by '.', with decimal indexes in brackets: "Clrs[2].Lctn" finds Clrs,
// then its item 2, then Lctn. An empty path does not return this field; it looks up an item with
// an empty key.
const CLFX2Field* CLFX2Field::FindPath(std::string_view path) const {
  const CLFX2Field* field = this;
  size_t pos = 0;
  for (;;) {
    if (pos < path.size() && path[pos] == '[') {
      const size_t close = path.find(']', pos + 1);
      // An unclosed bracket or an empty "[]" fails.
      if (close == std::string_view::npos || close == pos + 1) return nullptr;
      int64_t index = 0;
      for (size_t i = pos + 1; i < close; ++i) {
        if (path[i] < '0' || path[i] > '9') return nullptr;
        // The index stops growing at INT32_MAX + 1, so long digit runs cannot overflow and are
        // rejected just below.
        index = std::min<int64_t>(index * 10 + (path[i] - '0'), int64_t{INT32_MAX} + 1);
      }
      field = index > INT32_MAX ? nullptr : field->GetItemSafe(static_cast<int32_t>(index));
      pos = close + 1;
    } else {
      size_t end = path.find_first_of(".[", pos);
      if (end == std::string_view::npos) end = path.size();
      field = field->FindItem(path.substr(pos, end - pos));
      pos = end;
    }
    if (!field) return nullptr;
    if (pos >= path.size()) return field;
    // A '.' after an index is optional, so "[0]Lctn" works like "[0].Lctn".
    if (path[pos] == '.') ++pos;
  }
}

// Each *At getter fails both when the path does not resolve and when the field there lacks that
// getter.
bool CLFX2Field::GetEnumAt(std::string_view path, char* buffer, int32_t& length) const {
  const CLFX2Field* f = FindPath(path);
  return f && f->GetEnum(buffer, length);
}
bool CLFX2Field::GetDoubleAt(std::string_view path, double& value) const {
  const CLFX2Field* f = FindPath(path);
  return f && f->GetDouble(value);
}
bool CLFX2Field::GetLongAt(std::string_view path, int32_t& value) const {
  const CLFX2Field* f = FindPath(path);
  return f && f->GetLong(value);
}
bool CLFX2Field::GetBoolAt(std::string_view path, uint8_t& value) const {
  const CLFX2Field* f = FindPath(path);
  return f && f->GetBool(value);
}
bool CLFX2Field::GetByteAt(std::string_view path, uint8_t& value) const {
  const CLFX2Field* f = FindPath(path);
  return f && f->GetByte(value);
}
bool CLFX2Field::GetFixedAt(std::string_view path, int32_t& value) const {
  const CLFX2Field* f = FindPath(path);
  return f && f->GetFixed(value);
}

// ---- object and list ----

CLFX2Field_Objc::CLFX2Field_Objc() : CLFX2Field("Objc") {}

const CLFX2Field* CLFX2Field_Objc::GetItem(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
  return items[static_cast<size_t>(index)].get();
}

bool CLFX2Field_Objc::Read(CPSDStream& file, uint64_t& bytesRead) {
  // The layout is a UTF-16 class name, a class identifier and a 32-bit item count, then for each
  // item a key identifier, a 4-byte type code and the value.
  if (!CheckNesting(file, depth_)) return false;
  uint64_t total = 0, bytes = 0;
  uint32_t nameUnits;
  if (!file.ReadBE32(nameUnits) || !ReadUnits(file, nameUnits, kMaxClassNameLength, className)) return false;
  // Counts every unit read, including those past kMaxClassNameLength that ReadUnits skipped.
  total += 4 + uint64_t{nameUnits} * 2;
  if (!ReadIdentifier(file, classId, kMaxClassIdLength, classIdLength, bytes)) return false;
  total += bytes;
  uint32_t n;
  if (!file.ReadBE32(n) || !CheckItemCount(file, n, kMinObjectItemBytes)) return false;
  total += 4;
  // count is set before the items are read. GetItem checks against items, so after a failure
  // partway the items not yet read come back as null.
  count = static_cast<int32_t>(n);
  for (uint32_t i = 0; i < n; ++i) {
    char itemKey[kMaxFieldKeyLength + 1];
    int32_t itemKeyLength = 0;
    char typeCode[4];
    if (!ReadIdentifier(file, itemKey, kMaxFieldKeyLength, itemKeyLength, bytes) || !file.ReadExact(typeCode, 4))
      return false;
    total += bytes + 4;
    // A value of a type the encoding does not define has no size to skip it by.
    std::unique_ptr<CLFX2Field> field = CreateField(typeCode, itemKey, itemKeyLength);
    if (!field) {
      return file.Fail("unknown descriptor value type '" +
                       CleanText(std::string_view(typeCode, 4), CleanFor::kFileCode) + "' of item '" +
                       std::string(itemKey, static_cast<size_t>(itemKeyLength)) + "'");
    }
    field->depth_ = depth_ + 1;
    CLFX2Field* raw = field.get();
    // The child is stored before its Read, so a partly read child is still owned by the tree when
    // reading fails.
    items.push_back(std::move(field));
    if (!raw->Read(file, bytes)) return false;
    total += bytes;
  }
  bytesRead = total;
  return true;
}

CLFX2Field_VlLs::CLFX2Field_VlLs() : CLFX2Field("VlLs") {}

const CLFX2Field* CLFX2Field_VlLs::GetItem(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
  return items[static_cast<size_t>(index)].get();
}

bool CLFX2Field_VlLs::Read(CPSDStream& file, uint64_t& bytesRead) {
  if (!CheckNesting(file, depth_)) return false;
  // total starts at 4 for the count field. List elements carry no keys.
  uint64_t total = 4, bytes = 0;
  uint32_t n;
  if (!file.ReadBE32(n) || !CheckItemCount(file, n, kMinListElementBytes)) return false;
  count = static_cast<int32_t>(n);
  for (uint32_t i = 0; i < n; ++i) {
    char typeCode[4];
    if (!file.ReadExact(typeCode, 4)) return false;
    total += 4;
    std::unique_ptr<CLFX2Field> field = CreateField(typeCode, "", 0);
    if (!field)
      return file.Fail("unknown descriptor value type '" +
                       CleanText(std::string_view(typeCode, 4), CleanFor::kFileCode) + "' of list element " +
                       std::to_string(i));
    field->depth_ = depth_ + 1;
    CLFX2Field* raw = field.get();
    items.push_back(std::move(field));
    if (!raw->Read(file, bytes)) return false;
    total += bytes;
  }
  bytesRead = total;
  return true;
}

// ---- numbers ----

CLFX2Field_UntF::CLFX2Field_UntF() : CLFX2Field_doub("UntF") {}
bool CLFX2Field_UntF::Read(CPSDStream& file, uint64_t& bytesRead) {
  // A four-byte unit code, then a double; the getters are those of doub.
  if (!file.ReadExact(unit, 4) || !file.ReadBEDouble(value)) return false;
  bytesRead = 12;
  return true;
}

CLFX2Field_doub::CLFX2Field_doub() : CLFX2Field("doub") {}
bool CLFX2Field_doub::GetDouble(double& v) const {
  v = value;
  return true;
}
bool CLFX2Field_doub::GetByte(uint8_t& v) const {
  v = DoubleToByte(value);
  return true;
}
bool CLFX2Field_doub::GetFixed(int32_t& v) const {
  // Goes through DoubleToFixed, so 0.5 gives 32768.
  v = DoubleToFixed(value);
  return true;
}
bool CLFX2Field_doub::Read(CPSDStream& file, uint64_t& bytesRead) {
  if (!file.ReadBEDouble(value)) return false;
  bytesRead = 8;
  return true;
}

CLFX2Field_bool::CLFX2Field_bool() : CLFX2Field("bool") {}
bool CLFX2Field_bool::GetBool(uint8_t& v) const {
  v = value != 0 ? 1 : 0;
  return true;
}
bool CLFX2Field_bool::Read(CPSDStream& file, uint64_t& bytesRead) {
  if (!file.ReadByte(value)) return false;
  bytesRead = 1;
  return true;
}

CLFX2Field_long::CLFX2Field_long() : CLFX2Field("long") {}
bool CLFX2Field_long::GetLong(int32_t& v) const {
  v = value;
  return true;
}
bool CLFX2Field_long::GetByte(uint8_t& v) const {
  // Keeps the low byte, so 300 gives 44. This type has no double or fixed getter.
  v = static_cast<uint8_t>(static_cast<uint32_t>(value));
  return true;
}
bool CLFX2Field_long::Read(CPSDStream& file, uint64_t& bytesRead) {
  if (!file.ReadBE32(value)) return false;
  bytesRead = 4;
  return true;
}

// ---- enumeration and text ----

CLFX2Field_enum::CLFX2Field_enum() : CLFX2Field("enum") {}
bool CLFX2Field_enum::GetEnum(char* buffer, int32_t& length) const {
  // A null buffer only reports the length; otherwise the buffer needs valueIdLength + 1 chars. The
  // type identifier read alongside is not returned.
  length = valueIdLength;
  if (buffer) {
    std::memcpy(buffer, valueId, static_cast<size_t>(valueIdLength));
    buffer[valueIdLength] = 0;
  }
  return true;
}
bool CLFX2Field_enum::Read(CPSDStream& file, uint64_t& bytesRead) {
  uint64_t typeBytes = 0, valueBytes = 0;
  if (!ReadIdentifier(file, typeId, kMaxEnumIdLength, typeIdLength, typeBytes) ||
      !ReadIdentifier(file, valueId, kMaxEnumIdLength, valueIdLength, valueBytes))
    return false;
  bytesRead = typeBytes + valueBytes;
  return true;
}

CLFX2Field_TEXT::CLFX2Field_TEXT() : CLFX2Field("TEXT") {}
// Works like GetEnum: a null buffer gets the length, otherwise the buffer needs room for length +
// 1 units.
bool CLFX2Field_TEXT::GetText(char16_t* buffer, int32_t& textLength) const {
  textLength = length;
  if (buffer) {
    std::copy(text.begin(), text.end(), buffer);
    buffer[length] = 0;
  }
  return true;
}
bool CLFX2Field_TEXT::Read(CPSDStream& file, uint64_t& bytesRead) {
  uint32_t units;
  if (!file.ReadBE32(units)) return false;
  // The stored count includes the terminating zero unit.
  const uint32_t keep = units <= 1 ? 0 : std::min<uint32_t>(units - 1, kMaxTextLength);
  if (!ReadUnits(file, units, keep, text)) return false;
  length = static_cast<int32_t>(keep);
  bytesRead = 4 + uint64_t{units} * 2;
  return true;
}

// ---- types stepped over ----

namespace {

bool SkipUnicodeString(CPSDStream& file, uint64_t& bytes) {
  uint32_t units;
  std::u16string none;
  if (!file.ReadBE32(units) || !ReadUnits(file, units, 0, none)) return false;
  bytes += 4 + uint64_t{units} * 2;
  return true;
}

bool SkipIdentifier(CPSDStream& file, uint64_t& bytes) {
  // Width 0 keeps no bytes, so the one-char buffer only takes the terminator.
  char kept[1];
  int32_t keptLength = 0;
  uint64_t n = 0;
  if (!ReadIdentifier(file, kept, 0, keptLength, n)) return false;
  bytes += n;
  return true;
}

bool SkipFixed(CPSDStream& file, uint64_t n, uint64_t& bytes) {
  // Checked before skipping so that the failure gives its own message.
  if (n > file.Remaining()) return file.Fail("descriptor value runs past the end of the file");
  bytes += n;
  return file.Skip(n);
}

// A 32-bit length and that many bytes ("tdta", "alis", "Pth ").
bool SkipLengthBlock(CPSDStream& file, uint64_t& bytes) {
  uint32_t length;
  if (!file.ReadBE32(length)) return false;
  bytes += 4;
  return SkipFixed(file, length, bytes);
}

// One item of a reference: a form code and the form's fields.
bool SkipReferenceItem(CPSDStream& file, uint64_t& bytes) {
  char form[4];
  if (!file.ReadExact(form, 4)) return false;
  bytes += 4;
  auto is = [&](const char* f) { return std::memcmp(form, f, 4) == 0; };
  // prop skips a UTF-16 string and two identifiers, Clss a string and one identifier, and Enmr a
  // string and three. rele skips a string, an identifier and 4 bytes, Idnt and indx 4 bytes, and
  // name an identifier between two strings.
  if (is("prop")) return SkipUnicodeString(file, bytes) && SkipIdentifier(file, bytes) && SkipIdentifier(file, bytes);
  if (is("Clss")) return SkipUnicodeString(file, bytes) && SkipIdentifier(file, bytes);
  if (is("Enmr"))
    return SkipUnicodeString(file, bytes) && SkipIdentifier(file, bytes) && SkipIdentifier(file, bytes) &&
           SkipIdentifier(file, bytes);
  if (is("rele")) return SkipUnicodeString(file, bytes) && SkipIdentifier(file, bytes) && SkipFixed(file, 4, bytes);
  if (is("Idnt") || is("indx")) return SkipFixed(file, 4, bytes);
  if (is("name"))
    return SkipUnicodeString(file, bytes) && SkipIdentifier(file, bytes) && SkipUnicodeString(file, bytes);
  // An unknown form has no known size, so the rest of the reference cannot be stepped over.
  return file.Fail("unknown reference form '" + CleanText(std::string_view(form, 4), CleanFor::kFileCode) + "'");
}

// Smallest reference item: a form code and a 4-byte identifier or index.
constexpr uint64_t kMinReferenceItemBytes = 4 + 4;

}  // namespace

CLFX2Field_Skipped::CLFX2Field_Skipped(const char typeCode[4]) : CLFX2Field(typeCode) {}

bool CLFX2Field_Skipped::Steps(const char typeCode[4]) {
  // Only these types become CLFX2Field_Skipped; CreateField rejects any other code it does not
  // know.
  static constexpr const char* kTypes[] = {"tdta", "obj ", "GlbO", "type", "GlbC",
                                           "alis", "Pth ", "comp", "UnFl", "ObAr"};
  for (const char* t : kTypes)
    if (std::memcmp(typeCode, t, 4) == 0) return true;
  return false;
}

bool CLFX2Field_Skipped::Read(CPSDStream& file, uint64_t& bytesRead) {
  auto is = [&](const char* t) { return std::memcmp(type, t, 4) == 0; };
  uint64_t bytes = 0;
  bool ok = false;
  if (is("tdta") || is("alis") || is("Pth ")) {
    ok = SkipLengthBlock(file, bytes);
  } else if (is("comp")) {
    ok = SkipFixed(file, 8, bytes);
  } else if (is("type") || is("GlbC")) {
    ok = SkipUnicodeString(file, bytes) && SkipIdentifier(file, bytes);
  } else if (is("UnFl")) {
    // Unit, value count, then that many doubles.
    uint32_t count;
    // count * 8 is formed in 64 bits and checked against the bytes left.
    ok = SkipFixed(file, 4, bytes) && file.ReadBE32(count);
    if (ok) {
      bytes += 4;
      ok = SkipFixed(file, uint64_t{count} * 8, bytes);
    }
  } else if (is("GlbO") || is("ObAr")) {
    // An object in the layout of "Objc"; an object array has a count before it.
    // Its items are read (so that their own types are checked and nesting is
    // bounded) and dropped.
    if (is("ObAr")) ok = SkipFixed(file, 4, bytes);
    else ok = true;
    if (ok) {
      CLFX2Field_Objc object;
      // Uses the same depth as this field, so the items of a skipped object count toward the
      // nesting limit like those of one that is kept.
      object.depth_ = depth_;
      uint64_t objectBytes = 0;
      ok = object.Read(file, objectBytes);
      bytes += objectBytes;
    }
  } else if (is("obj ")) {
    uint32_t count;
    // The count is checked at 8 bytes per reference item before any item is stepped over.
    ok = file.ReadBE32(count) && CheckItemCount(file, count, kMinReferenceItemBytes);
    bytes += 4;
    for (uint32_t i = 0; ok && i < count; ++i) ok = SkipReferenceItem(file, bytes);
  }
  if (!ok) {
    // A failure already recorded by a reader keeps its more specific message.
    if (!file.Failed())
      file.Fail("cannot step over descriptor value of type '" +
                CleanText(std::string_view(type, 4), CleanFor::kFileCode) + "'");
    return false;
  }
  bytesRead = bytes;
  return true;
}

// Returns null for a type code it does not know, and the object or list being read then fails.
// Every field it creates gets its key here, empty for list elements.
std::unique_ptr<CLFX2Field> CreateField(const char typeCode[4], const char* fieldKey, int32_t fieldKeyLength) {
  std::unique_ptr<CLFX2Field> field;
  auto is = [&](const char* t) { return std::memcmp(typeCode, t, 4) == 0; };
  if (is("Objc")) field = std::make_unique<CLFX2Field_Objc>();
  else if (is("VlLs")) field = std::make_unique<CLFX2Field_VlLs>();
  else if (is("UntF")) field = std::make_unique<CLFX2Field_UntF>();
  else if (is("doub")) field = std::make_unique<CLFX2Field_doub>();
  else if (is("bool")) field = std::make_unique<CLFX2Field_bool>();
  else if (is("long")) field = std::make_unique<CLFX2Field_long>();
  else if (is("enum")) field = std::make_unique<CLFX2Field_enum>();
  else if (is("TEXT")) field = std::make_unique<CLFX2Field_TEXT>();
  else if (CLFX2Field_Skipped::Steps(typeCode)) field = std::make_unique<CLFX2Field_Skipped>(typeCode);
  else return nullptr;
  field->SetKey(fieldKey, fieldKeyLength);
  return field;
}

}  // namespace tandrel
