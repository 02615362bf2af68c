#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_bytes.h"
#include "psd/channel_decoders.h"
#include "psd/pointer_array.h"
#include "psd/psd_layer.h"
#include "stream/psd_limits.h"
#include "stream/psd_stream.h"

namespace tandrel {

// PSD colour modes.
enum PsdColorMode : uint16_t {
  kColorModeBitmap = 0,
  kColorModeGrayscale = 1,
  kColorModeIndexed = 2,
  kColorModeRGB = 3,
  kColorModeCMYK = 4,
  kColorModeMultichannel = 7,
  kColorModeDuotone = 8,
  kColorModeLab = 9,
};

// The file header's size: signature, version, reserved bytes, channels,
// height, width, depth and colour mode.
inline constexpr size_t kPsdHeaderBytes = 26;

// One image resource block as stored.
struct CPSDImageResource {
  char type[4] = {};
  int16_t id = 0;
  std::string name;          // empty when the stored name length is 0
  std::vector<uint8_t> data;  // empty when the stored size is 0
};

// One parsed PSD file. Filled once by Load, read-only afterwards. It keeps
// the file's bytes; channel planes are decoded from them when asked.
class CPSDDocument {
 public:
  CPSDDocument() = default;
  ~CPSDDocument();
  CPSDDocument(const CPSDDocument&) = delete;
  CPSDDocument& operator=(const CPSDDocument&) = delete;

  // Loads the file at path. On failure the document is left empty and
  // LoadError() says why. The header is checked from the file's first bytes
  // before the rest is read; setting *cancel stops the reading.
  bool Load(const std::string& path, const PsdLimits& limits = PsdLimits(),
            const std::atomic<bool>* cancel = nullptr);
  // The same reader over bytes already in memory (the document keeps a copy).
  bool LoadFromMemory(const uint8_t* data, size_t size, const PsdLimits& limits = PsdLimits());
  void Clear();
  const PsdLoadError& LoadError() const { return loadError_; }
  // After Load: whether it was cancelled, and the time of the file read.
  bool LoadCancelled() const { return fileBytes_.Cancelled(); }
  const FileStamp& FileTime() const { return fileBytes_.Stamp(); }

  // ---- Plane checks left to a comparison (psd/psd_pending_checks.cpp) ----
  // With this set, a load whose reader finds nothing wrong leaves the full
  // check of every RLE and ZIP plane pending: a comparison that decodes a
  // plane anyway checks it in the same pass and notes it sound, and
  // FinishPendingChecks checks the others. Until then the document is only
  // fit for comparing (DecodeAndCheckStoredPlane is the way to decode its
  // planes), and the comparison counts only if the checks pass.
  void LeavePlaneChecksPending(bool leave) { leaveChecks_ = leave; }
  bool ChecksPending() const { return !pendingChecks_.empty(); }
  // The plane whose data starts at `bytes` decoded soundly, with rowsFull as
  // DecodeAndCheckStoredPlane found it. Safe from several threads.
  void NoteSoundPlane(const uint8_t* bytes, bool rowsFull) const;
  // Runs the pending checks of planes not noted sound. On failure the
  // document is cleared and LoadError() says why, as Load would have.
  bool FinishPendingChecks();
  // Whether the plane's check is still pending: this document left its
  // checks pending and the plane (RLE or ZIP) has not been noted sound. Such
  // a plane must be decoded with DecodeAndCheckStoredPlane.
  bool PlaneCheckPending(const StoredPlane& plane) const;
  // Whether every RLE row of the plane unpacks whole: what its check found,
  // also when a decode noted it before FinishPendingChecks recorded it.
  bool PlaneRowsFull(const StoredPlane& plane) const;

  // Section readers; each reports the bytes it consumed, counting its own length field.
  bool ReadHeader(CPSDStream& file, uint64_t& consumed);
  bool ReadColorModeData(CPSDStream& file, uint64_t& consumed);
  bool ReadImageResources(CPSDStream& file, uint64_t& consumed);
  bool ReadImageResource(CPSDStream& file, CPSDImageResource& resource, uint64_t& consumed);
  bool ReadLayerAndMaskInfo(CPSDStream& file, uint64_t& consumed);
  bool ReadLayerInfo(CPSDStream& file, uint64_t& consumed);
  bool ReadGlobalLayerMaskInfo(CPSDStream& file, uint64_t& consumed);
  bool ReadTaggedBlocks(CPSDStream& file, uint64_t remaining, uint64_t& consumed);
  bool ReadImageData(CPSDStream& file, uint64_t& consumed);

  bool BuildLayerTree();
  bool AddBackgroundLayer();

  // Queries.
  int ColorChannelCount() const { return ColorChannelCount(colorMode); }
  static int ColorChannelCount(uint16_t colorMode);
  int32_t CountLayersWithoutGroupEnds() const;
  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  uint16_t Depth() const { return depth; }
  const CPointerArray<CPSDLayer>& RootLayers() const { return rootLayers; }
  uint32_t ResourceCount() const { return static_cast<uint32_t>(resources.size()); }
  // Bytes of one composite plane (height rows of (width x depth + 7) / 8 bytes).
  uint64_t CompositePlaneSize() const;

  // Header.
  char signature[4] = {};
  int16_t version = 0;
  uint8_t reserved[6] = {};
  uint16_t channelCount = 0;
  int32_t height = 0;
  int32_t width = 0;
  uint16_t depth = 0;
  uint16_t colorMode = 0;

  std::vector<uint8_t> colorModeData;
  std::vector<CPSDImageResource> resources;

  // Every record in file order (bottom-most first), including group folders
  // and group ends; owns them.
  std::vector<std::unique_ptr<CPSDLayer>> layers;
  // Top-level layers and groups, top-most first; group ends never appear.
  CPointerArray<CPSDLayer> rootLayers;
  bool mergedAlphaIsTransparency = false;

  // Global layer mask info, as read; not used elsewhere.
  uint32_t globalMaskLength = 0;
  uint16_t overlayColorSpace = 0;
  uint16_t globalMaskColor[4] = {};
  uint16_t globalMaskOpacity = 0;
  uint8_t globalMaskKind = 0;

  uint16_t compositeCompression = 0;
  // The composite's planes one after another. A loaded document keeps them as
  // stored and decodes them on the first call: the previews ask for them,
  // comparing never does.
  const std::vector<uint8_t>& CompositeData() const;
  // Replaces the composite with planes already decoded.
  void SetCompositeData(std::vector<uint8_t> planes);
  // The decoded size, without decoding.
  uint64_t CompositeSize() const;
  // Lets go of the decoded composite where it can be decoded again from the
  // file's bytes; the next CompositeData() call decodes it anew. Only while
  // no other thread reads the composite.
  void ReleaseDecodedComposite();
  // The composite as stored in the file's bytes; none once SetCompositeData
  // replaced it.
  const StoredPlane& CompositeStored() const { return compositeStored_; }

  // ---- 32-bit pixels (psd/pixels.cpp) ----
  // Blue, green, red, alpha bytes, rows top to bottom. Called with out ==
  // nullptr: the bytes the image needs. Returns 0 for no image.
  static constexpr int kPixelFormat32 = 1;
  int64_t GetCompositePixels(int format, int alignBits, uint8_t* out) const;
  // ---- end of 32-bit pixels ----

 private:
  bool LoadStream(CPSDStream& file);
  bool LoadFileBytes(const PsdLimits& limits);
  void ForgetPendingChecks();
  PsdLoadError loadError_;
  // The file as read: the layers' channel planes are views into it.
  CFileBytes fileBytes_;
  // The composite as stored, until CompositeData() decodes it.
  StoredPlane compositeStored_;
  uint64_t compositeSize_ = 0;
  mutable bool compositePending_ = false;
  mutable std::mutex compositeLock_;
  mutable std::vector<uint8_t> compositeData_;
  bool leaveChecks_ = false;
  std::vector<PendingPlaneCheck> pendingChecks_;
  mutable std::mutex soundLock_;
  mutable std::unordered_map<const uint8_t*, bool> soundPlanes_;  // data start -> rowsFull
};

}  // namespace tandrel
