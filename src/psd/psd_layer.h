#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "psd/channel_decoders.h"
#include "psd/pointer_array.h"
#include "psd/psd_rect.h"

namespace tandrel {

class CPSDDocument;
class CPSDLayerEffects;
class CPSDStream;

// One channel entry of a layer record.
struct CPSDChannel {
  int16_t id = 0;            // 0.. colour channels, -1 transparency, -2 user mask, -3 real user mask
  uint16_t compression = 0;  // 0 raw, 1 RLE, 2 ZIP, 3 ZIP with prediction
  uint64_t length = 0;       // bytes in the file, including the 2-byte compression field
  // The plane over the layer rectangle: as stored in the file, decoded on
  // demand; or, for layers made in memory, held decoded in `data`.
  StoredPlane stored;
  std::vector<uint8_t> data;

  bool HasPlane() const { return !data.empty() || stored.Present(); }
};

// A layer mask plane over its own rectangle (as stored in the file, or held
// decoded in `data`), or the raw "vmsk" block of a vector mask over the whole
// document (in `data`).
struct CPSDMaskImage {
  PsdRect rect;
  StoredPlane stored;
  std::vector<uint8_t> data;
  uint32_t Size() const { return static_cast<uint32_t>(data.empty() ? stored.DecodedSize() : data.size()); }
  bool HasPlane() const { return !data.empty() || stored.Present(); }
  // The plane as a view: the stored one, or `data` as a raw plane of rows of
  // (width x depth + 7) / 8 bytes.
  StoredPlane Plane(uint16_t depth) const;
};

// An additional layer information block kept as stored.
struct CPSDInfoBlock {
  char key[4] = {};
  std::vector<uint8_t> data;
  uint64_t Length() const { return data.size(); }
};

// One layer record: a layer, a group folder or a group end.
class CPSDLayer {
 public:
  static constexpr uint8_t kDefaultFlags = 0x29;  // protected, bit 4 meaningful, bit 5
  static constexpr uint32_t kMaxNameLength = 255;

  explicit CPSDLayer(CPSDDocument* document);
  ~CPSDLayer();
  CPSDLayer(const CPSDLayer&) = delete;
  CPSDLayer& operator=(const CPSDLayer&) = delete;

  // Readers (layer record and its extra data, then channel image data).
  bool ReadLayerRecord(CPSDStream& file, uint64_t& consumed);
  bool ReadLayerMaskData(CPSDStream& file, uint64_t& consumed);
  bool ReadBlendingRanges(CPSDStream& file, uint64_t& consumed);
  bool ReadLayerName(CPSDStream& file, uint64_t& consumed);
  bool ReadAdditionalLayerInfo(CPSDStream& file, uint64_t size);
  bool ReadChannelData(CPSDStream& file, uint64_t& consumed);

  // Queries.
  void GetRect(PsdRect& out) const { out = rect; }
  int32_t GetName(char* buffer, int32_t capacity) const;
  const std::string& Name() const { return name; }
  uint32_t NameLength() const { return static_cast<uint32_t>(name.size()); }
  bool IsVisible() const { return (flags & 0x02) == 0; }
  int32_t SectionType() const;  // 0 when there is no (usable) "lsct" block
  bool IsGroup() const;
  bool IsGroupEnd() const;
  bool IsPixelDataIrrelevant() const { return (flags & 0x18) == 0x18; }
  int32_t FindInfoBlock(const char key[4]) const;
  bool GetMaskRect(PsdRect& out) const;
  bool GetVectorMaskRect(PsdRect& out) const;
  int16_t ChannelCount() const { return static_cast<int16_t>(channels.size()); }
  // Channel k's plane as a view (see CPSDMaskImage::Plane); none past the end.
  StoredPlane ChannelPlane(size_t k) const;

  // ---- 32-bit pixels and vector mask rendering (psd/pixels.cpp, imaging/vector_mask.cpp) ----
  // Same conventions as CPSDDocument::GetCompositePixels. GetMaskPixels
  // returns -1 when there is no layer mask, 0 when it has no plane.
  int64_t GetPixels(int format, int alignBits, uint8_t* out) const;
  int64_t GetMaskPixels(int format, int alignBits, uint8_t* out) const;
  // The vector mask outline, black on white, over width x height pixels;
  // -1 when the layer has no vector mask.
  int64_t RenderVectorMask(int format, int32_t width, int32_t height, int alignBits, uint8_t* out) const;
  // ---- end of 32-bit pixels ----

  // Construction helpers (used for the synthesized background layer and tests).
  bool SetName(const char* text, uint32_t length);
  void SetRect(const PsdRect& r) { rect = r; }
  void SetChannelCount(int k);
  bool SetChannelData(const uint8_t* source, uint64_t sourceSize);
  bool SetParent(CPSDLayer* newParent);
  bool AddChild(CPSDLayer* layer) { return children.Push(layer) >= 0; }
  bool RemoveChild(CPSDLayer* layer);

  CPSDDocument* document;
  CPSDLayer* parent = nullptr;
  CPointerArray<CPSDLayer> children;

  PsdRect rect;
  std::vector<CPSDChannel> channels;
  char blendModeKey[4] = {};
  uint8_t opacity = 255;
  uint8_t clipping = 0;
  uint8_t flags = kDefaultFlags;
  uint8_t filler = 0;

  uint32_t maskDataLength = 0;
  PsdRect maskRect;
  uint8_t maskDefaultColor = 0;
  uint8_t maskFlags = 0;
  uint8_t maskRealFlags = 0;
  uint8_t maskRealBackground = 0;
  PsdRect maskRealRect;
  bool maskHasRealFields = false;  // the mask data held the real user mask fields (36 bytes or more)
  // Mask parameters (mask flags bit 4): which are present, then their values.
  uint8_t maskParameterFlags = 0;
  uint8_t maskUserDensity = 0;
  double maskUserFeather = 0;
  uint8_t maskVectorDensity = 0;
  double maskVectorFeather = 0;

  std::vector<uint8_t> blendingRanges;
  std::string name;  // single-byte characters as stored, at most 255
  // The Unicode name of the 'luni' block as UTF-8, where it differs from the
  // single-byte name (characters outside its code page); empty otherwise.
  // Shown in the lists; matching and search use `name`.
  std::string unicodeName;
  std::vector<CPSDInfoBlock> infoBlocks;
  uint32_t layerVersion = 0;
  uint32_t layerId = 0;

  std::unique_ptr<CPSDMaskImage> layerMask;
  std::unique_ptr<CPSDMaskImage> vectorMask;
  std::unique_ptr<CPSDLayerEffects> effects;

 private:
  bool ReadInfoBlock(CPSDStream& file, const char key[4], uint32_t length);
  void DecideLayerMask();
};

}  // namespace tandrel
