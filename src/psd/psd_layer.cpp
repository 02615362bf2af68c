#include "psd/psd_layer.h"

#include <algorithm>
#include <cstring>

#include "effects/psd_layer_effects.h"
#include "psd/psd_document.h"

namespace tandrel {

CPSDLayer::CPSDLayer(CPSDDocument* owner) : document(owner) {}

CPSDLayer::~CPSDLayer() = default;

// Like the C library's bounded copies: at most capacity - 1 characters and the
// zero byte, all inside the buffer. A caller that needs N characters passes N + 1.
int32_t CPSDLayer::GetName(char* buffer, int32_t capacity) const {
  if (!buffer || capacity <= 0) return 0;
  const int32_t n = std::min<int32_t>(capacity - 1, static_cast<int32_t>(name.size()));
  std::memcpy(buffer, name.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

int32_t CPSDLayer::FindInfoBlock(const char key[4]) const {
  for (size_t i = 0; i < infoBlocks.size(); ++i)
    if (std::memcmp(infoBlocks[i].key, key, 4) == 0) return static_cast<int32_t>(i);
  return -1;
}

// A section divider block shorter than 4 bytes has no type: an ordinary layer.
// Photoshop marks some nested groups with "lsdk", which has the same layout.
int32_t CPSDLayer::SectionType() const {
  int32_t index = FindInfoBlock("lsct");
  if (index < 0) index = FindInfoBlock("lsdk");
  if (index < 0) return 0;
  const std::vector<uint8_t>& d = infoBlocks[static_cast<size_t>(index)].data;
  if (d.size() < 4) return 0;
  return static_cast<int32_t>((uint32_t{d[0]} << 24) | (uint32_t{d[1]} << 16) | (uint32_t{d[2]} << 8) | d[3]);
}

bool CPSDLayer::IsGroup() const {
  const int32_t type = SectionType();
  return type == 1 || type == 2;
}

bool CPSDLayer::IsGroupEnd() const { return SectionType() == 3; }

bool CPSDLayer::GetMaskRect(PsdRect& out) const {
  if (!layerMask) return false;
  out = layerMask->rect;
  return true;
}

bool CPSDLayer::GetVectorMaskRect(PsdRect& out) const {
  if (!vectorMask) return false;
  out = vectorMask->rect;
  return true;
}

bool CPSDLayer::SetName(const char* text, uint32_t length) {
  name.assign(text, std::min(length, kMaxNameLength));
  return true;
}

void CPSDLayer::SetChannelCount(int k) {
  const int colorChannels = document->ColorChannelCount();
  channels.assign(static_cast<size_t>(std::max(k, 0)), CPSDChannel{});
  for (int j = 0; j < k; ++j) channels[static_cast<size_t>(j)].id = static_cast<int16_t>(colorChannels - k + j);
}

bool CPSDLayer::SetChannelData(const uint8_t* source, uint64_t sourceSize) {
  const uint64_t plane = PlaneSize(rect, document->depth);
  uint64_t offset = 0;
  for (CPSDChannel& channel : channels) {
    // A composite with fewer planes than colour channels leaves the rest without data.
    if (plane == 0 || sourceSize - offset < plane) break;
    channel.data.assign(source + offset, source + offset + plane);
    offset += plane;
  }
  return true;
}

bool CPSDLayer::SetParent(CPSDLayer* newParent) {
  if (newParent == this) return false;
  if (newParent == parent) return true;
  if (parent) {
    parent->RemoveChild(this);
    parent = nullptr;
  }
  if (newParent) {
    if (!newParent->AddChild(this)) return false;
    parent = newParent;
  }
  return true;
}

namespace {

// A plane held decoded, seen as a raw stored plane over `rect`.
StoredPlane HeldPlane(const std::vector<uint8_t>& data, const PsdRect& rect, uint16_t depth) {
  StoredPlane plane;
  plane.bytes = data.empty() ? nullptr : data.data();
  plane.size = data.size();
  plane.rowBytes = PlaneRowBytes(rect.Width(), depth);
  plane.rows = rect.Height() > 0 ? uint64_t(rect.Height()) : 0;
  return plane;
}

}  // namespace

StoredPlane CPSDMaskImage::Plane(uint16_t depth) const { return data.empty() ? stored : HeldPlane(data, rect, depth); }

StoredPlane CPSDLayer::ChannelPlane(size_t k) const {
  if (k >= channels.size()) return {};
  const CPSDChannel& channel = channels[k];
  return channel.data.empty() ? channel.stored : HeldPlane(channel.data, rect, document->depth);
}

bool CPSDLayer::RemoveChild(CPSDLayer* layer) {
  const int32_t index = children.Find(layer);
  return index >= 0 && children.RemoveAt(index) >= 0;
}

}  // namespace tandrel
