#include "psd/psd_document.h"

#include <cstring>
#include <new>

#include "effects/psd_layer_effects.h"
#include "psd/plane_checks.h"

namespace tandrel {

CPSDDocument::~CPSDDocument() { Clear(); }

int CPSDDocument::ColorChannelCount(uint16_t mode) {
  switch (mode) {
    case kColorModeBitmap:
    case kColorModeGrayscale:
    case kColorModeIndexed:
    case kColorModeDuotone:
      return 1;
    case kColorModeRGB:
    case kColorModeMultichannel:
    case kColorModeLab:
      return 3;
    case kColorModeCMYK:
      return 4;
    default:
      return 0;
  }
}

uint64_t CPSDDocument::CompositePlaneSize() const {
  return PlaneSize({0, 0, width, height}, depth);
}

int32_t CPSDDocument::CountLayersWithoutGroupEnds() const {
  int32_t count = 0;
  for (const auto& layer : layers)
    if (!layer->IsGroupEnd()) ++count;
  return count;
}

void CPSDDocument::Clear() {
  colorModeData.clear();
  colorModeData.shrink_to_fit();
  resources.clear();
  // The tree views point into the records: drop them first.
  rootLayers.Clear();
  layers.clear();
  SetCompositeData({});
  fileBytes_.Clear();
  ForgetPendingChecks();
  mergedAlphaIsTransparency = false;
}

bool CPSDDocument::Load(const std::string& path, const PsdLimits& limits, const std::atomic<bool>* cancel) {
  Clear();
  loadError_ = {};
  FileReadOptions options;
  options.cancel = cancel;
  // The header, read alone first: a file that is no PSD fails as it would
  // whole, without the rest of it ever being read. A file shorter than the
  // header is read whole and fails there.
  options.headBytes = kPsdHeaderBytes;
  options.checkHead = [&](const uint8_t* head, size_t size) {
    if (size < kPsdHeaderBytes && size >= 4 && std::memcmp(head, "8BPS", 4) == 0) return true;
    CPSDStream file(head, size, limits);
    uint64_t consumed = 0;
    if (ReadHeader(file, consumed)) return true;
    loadError_ = file.Error();
    return false;
  };
  std::string reason;
  if (!fileBytes_.ReadFile(path, reason, options)) {
    if (!reason.empty()) loadError_ = {{}, reason, 0};
    Clear();
    return false;
  }
  return LoadFileBytes(limits);
}

bool CPSDDocument::LoadFromMemory(const uint8_t* data, size_t size, const PsdLimits& limits) {
  Clear();
  loadError_ = {};
  if (!fileBytes_.Assign(data, size)) {
    loadError_.message = "out of memory";
    return false;
  }
  return LoadFileBytes(limits);
}

bool CPSDDocument::LoadFileBytes(const PsdLimits& limits) {
  CPSDStream file(fileBytes_.data(), fileBytes_.size(), limits);
  bool ok = false;
  try {
    ok = LoadStream(file);
    // The channel data checks left for later; one that fails comes before
    // anything the reader found wrong after it.
    ok = RunDeferredChecks(file, leaveChecks_ ? &pendingChecks_ : nullptr) && ok;
  } catch (const std::bad_alloc&) {
    file.Fail("out of memory");
    ok = false;
  }
  if (!ok) {
    if (!file.Failed()) file.Fail("load failed");
    loadError_ = file.Error();
    Clear();
  }
  return ok;
}

bool CPSDDocument::LoadStream(CPSDStream& file) {
  uint64_t consumed = 0;
  if (!ReadHeader(file, consumed) || !ReadColorModeData(file, consumed) ||
      !ReadImageResources(file, consumed) || !ReadLayerAndMaskInfo(file, consumed) ||
      !ReadImageData(file, consumed))
    return false;
  if (layers.empty() && !AddBackgroundLayer()) return file.Fail("cannot add the background layer");
  CPSDStream::Scope scope(file, "layer tree");
  if (!BuildLayerTree()) return file.Fail("group markers do not pair up");
  return true;
}

}  // namespace tandrel
