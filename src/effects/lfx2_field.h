#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

class CPSDStream;

// Widths kept of the identifiers and texts of a descriptor. Longer values are
// consumed whole from the file and cut to these widths.
constexpr int32_t kMaxFieldKeyLength = 31;
constexpr int32_t kMaxClassNameLength = 32;  // UTF-16 code units
constexpr int32_t kMaxClassIdLength = 7;
constexpr int32_t kMaxEnumIdLength = 15;
constexpr int32_t kMaxTextLength = 256;  // UTF-16 code units

// One node of a descriptor tree: a keyed, typed value. The base answers "no
// value" to every getter; each subclass overrides the getters its value
// supports. Keys and paths carry their length (string_view), and the length is
// part of the key: "Md  " is not found as "Md".
class CLFX2Field {
 public:
  // Item at index of an object or list; null for every other field and for an
  // index out of range.
  virtual const CLFX2Field* GetItem(int32_t index) const;
  virtual ~CLFX2Field();
  // Enumeration value: length = bytes of the value; when buffer is given
  // (at least kMaxEnumIdLength + 1 bytes) copies them and a zero byte.
  virtual bool GetEnum(char* buffer, int32_t& length) const;
  // Text: length = code units; when buffer is given (at least length + 1 units)
  // copies them and a zero unit.
  virtual bool GetText(char16_t* buffer, int32_t& length) const;
  virtual bool GetDouble(double& value) const;
  virtual bool GetLong(int32_t& value) const;
  virtual bool GetBool(uint8_t& value) const;
  virtual bool GetByte(uint8_t& value) const;
  virtual bool GetFixed(int32_t& value) const;
  // Reads the value at the current file position; bytesRead is the number of
  // bytes the value occupies in the file (also when it fails part-way).
  virtual bool Read(CPSDStream& file, uint64_t& bytesRead) = 0;
  virtual int32_t GetCount() const;

  // Keeps at most kMaxFieldKeyLength bytes of the key.
  void SetKey(const char* text, int32_t length);
  std::string_view Key() const { return {key, static_cast<size_t>(keyLength)}; }
  std::string_view Type() const { return {type, 4}; }

  const CLFX2Field* GetItemSafe(int32_t index) const;
  int32_t FindIndex(std::string_view itemKey) const;
  const CLFX2Field* FindItem(std::string_view itemKey) const;
  // Resolves "name", "[index]" and their sequences joined by "." ("phase.Hrzn",
  // "Clrs[2].Lctn"); null when any step fails.
  const CLFX2Field* FindPath(std::string_view path) const;

  bool GetEnumAt(std::string_view path, char* buffer, int32_t& length) const;
  bool GetDoubleAt(std::string_view path, double& value) const;
  bool GetLongAt(std::string_view path, int32_t& value) const;
  bool GetBoolAt(std::string_view path, uint8_t& value) const;
  bool GetByteAt(std::string_view path, uint8_t& value) const;
  bool GetFixedAt(std::string_view path, int32_t& value) const;

  char type[4] = {};
  char key[kMaxFieldKeyLength + 1] = {};
  int32_t keyLength = 0;

 protected:
  explicit CLFX2Field(const char typeCode[4]);

  // Nesting of this field among objects and lists (the root object is 1).
  int depth_ = 1;
  friend class CLFX2Field_Objc;
  friend class CLFX2Field_VlLs;
  friend class CLFX2Field_Skipped;
};

// Object: the root of every descriptor, and "Objc" values inside it.
class CLFX2Field_Objc : public CLFX2Field {
 public:
  CLFX2Field_Objc();
  const CLFX2Field* GetItem(int32_t index) const override;
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;
  int32_t GetCount() const override { return count; }

  std::u16string className;  // at most kMaxClassNameLength units
  char classId[kMaxClassIdLength + 1] = {};
  int32_t classIdLength = 0;
  std::vector<std::unique_ptr<CLFX2Field>> items;
  int32_t count = 0;
};

class CLFX2Field_VlLs : public CLFX2Field {
 public:
  CLFX2Field_VlLs();
  const CLFX2Field* GetItem(int32_t index) const override;
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;
  int32_t GetCount() const override { return count; }

  std::vector<std::unique_ptr<CLFX2Field>> items;
  int32_t count = 0;
};

class CLFX2Field_doub : public CLFX2Field {
 public:
  CLFX2Field_doub();
  bool GetDouble(double& v) const override;
  bool GetByte(uint8_t& v) const override;
  bool GetFixed(int32_t& v) const override;
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;

  double value = 0;

 protected:
  explicit CLFX2Field_doub(const char typeCode[4]) : CLFX2Field(typeCode) {}
};

// A double with its unit; converts like a plain double.
class CLFX2Field_UntF : public CLFX2Field_doub {
 public:
  CLFX2Field_UntF();
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;

  char unit[4] = {};
};

class CLFX2Field_bool : public CLFX2Field {
 public:
  CLFX2Field_bool();
  bool GetBool(uint8_t& v) const override;
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;

  uint8_t value = 0;
};

class CLFX2Field_long : public CLFX2Field {
 public:
  CLFX2Field_long();
  bool GetLong(int32_t& v) const override;
  bool GetByte(uint8_t& v) const override;
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;

  int32_t value = 0;
};

class CLFX2Field_enum : public CLFX2Field {
 public:
  CLFX2Field_enum();
  bool GetEnum(char* buffer, int32_t& length) const override;
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;

  char typeId[kMaxEnumIdLength + 1] = {};
  int32_t typeIdLength = 0;
  char valueId[kMaxEnumIdLength + 1] = {};
  int32_t valueIdLength = 0;
};

class CLFX2Field_TEXT : public CLFX2Field {
 public:
  CLFX2Field_TEXT();
  bool GetText(char16_t* buffer, int32_t& length) const override;
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;

  std::u16string text;  // empty for an empty text; at most kMaxTextLength units
  int32_t length = 0;
};

// A value of one of the other types of the descriptor encoding ("tdta", "obj ",
// "GlbO", "type", "GlbC", "alis", "Pth ", "comp", "UnFl", "ObAr"): stepped over
// by its own layout and kept as no value, so every getter answers "absent" and
// it has no items. Its type code stays as stored.
class CLFX2Field_Skipped : public CLFX2Field {
 public:
  explicit CLFX2Field_Skipped(const char typeCode[4]);
  bool Read(CPSDStream& file, uint64_t& bytesRead) override;

  // Whether a type code is one of the types this class steps over.
  static bool Steps(const char typeCode[4]);
};

// The field class for a type code, keyed; null for an unknown type code.
std::unique_ptr<CLFX2Field> CreateField(const char typeCode[4], const char* key, int32_t keyLength);

// Number conversions shared by the getters: value + 0.5 truncated to 32 bits,
// low byte kept; value * 65536 truncated to 64 bits, low 32 bits kept. Values
// outside the integer range (and NaN) give the integer-indefinite value, whose
// low bits are 0.
uint8_t DoubleToByte(double value);
int32_t DoubleToFixed(double value);
int32_t TruncateToInt32(double value);

}  // namespace tandrel
