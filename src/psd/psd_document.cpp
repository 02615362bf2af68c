#include "psd/psd_document.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "effects/psd_layer_effects.h"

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
  compositeData.clear();
  compositeData.shrink_to_fit();
  std::vector<uint8_t>().swap(fileBytes_);
  mergedAlphaIsTransparency = false;
}

bool CPSDDocument::Load(const std::string& path, const PsdLimits& limits) {
  Clear();
  loadError_ = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    loadError_.message = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    loadError_.message = "is a folder";
    return false;
  }
  std::vector<uint8_t>& bytes = fileBytes_;
  bool readOk = true;
  int readError = ENOMEM;
  try {
    // One read of the whole file where its size is known; the loop covers
    // files that grow or report no size.
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.resize(size_t(info.st_size));
    size_t used = std::fread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(used);
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    readOk = !std::ferror(file);
    if (!readOk) readError = errno;
  } catch (const std::bad_alloc&) {
    readOk = false;
  }
  std::fclose(file);
  if (!readOk) {
    Clear();
    loadError_.message = std::string("cannot read the file: ") + std::strerror(readError);
    return false;
  }
  return LoadFileBytes(limits);
}

bool CPSDDocument::LoadFromMemory(const uint8_t* data, size_t size, const PsdLimits& limits) {
  Clear();
  loadError_ = {};
  try {
    fileBytes_.assign(data, data + size);
  } catch (const std::bad_alloc&) {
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
    ok = file.RunDeferredChecks() && ok;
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
