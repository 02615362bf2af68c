#include "document_output.h"

#include <cstdio>

#include "effects_output.h"
#include "psd/text_encoding.h"

namespace tandrel {

namespace {

void WriteRect(JsonWriter& json, const PsdRect& r) {
  json.BeginInlineArray().Int(r.left).Int(r.top).Int(r.right).Int(r.bottom).EndArray();
}

std::string RectText(const PsdRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
  return text;
}

void WriteLayerJson(JsonWriter& json, const CPSDLayer& layer) {
  json.BeginObject();
  json.Field("name", Cp1251ToUtf8(layer.name));
  json.Field("kind", layer.IsGroup() ? "group" : "layer");
  json.Field("visible", layer.IsVisible());
  json.Key("rect");
  WriteRect(json, layer.rect);
  json.Field("opacity", layer.opacity);
  json.Field("blendMode", PrintableKey(layer.blendModeKey));
  json.Key("channels").BeginArray();
  for (const CPSDChannel& channel : layer.channels) {
    json.BeginObject()
        .Field("id", channel.id)
        .Field("compression", channel.compression)
        .Field("bytes", channel.length)
        .Field("decoded", channel.HasPlane())
        .EndObject();
  }
  json.EndArray();
  json.Key("layerMask");
  if (layer.layerMask) {
    json.BeginObject().Key("rect");
    WriteRect(json, layer.layerMask->rect);
    json.Field("decoded", layer.layerMask->HasPlane()).EndObject();
  } else {
    json.Null();
  }
  json.Field("vectorMask", layer.vectorMask != nullptr);
  json.Key("effects");
  WriteEffectsJson(json, layer.effects.get());
  if (layer.IsGroup()) {
    json.Key("children").BeginArray();
    for (const CPSDLayer* child : layer.children) WriteLayerJson(json, *child);
    json.EndArray();
  }
  json.EndObject();
}

void AppendLayerText(std::string& out, const CPSDLayer& layer, int depth) {
  out.append(size_t(depth) * 2 + 2, ' ');
  out += layer.IsGroup() ? "[group] " : "[layer] ";
  out += TerminalText(layer.name);
  if (!layer.IsVisible()) out += "  (hidden)";
  out += "  ";
  out += RectText(layer.rect);
  out += "  opacity ";
  out += std::to_string(layer.opacity);
  out += "  ";
  out += PrintableKey(layer.blendModeKey);
  out += "  channels";
  for (const CPSDChannel& channel : layer.channels) {
    out += ' ';
    out += std::to_string(channel.id);
  }
  if (layer.layerMask) {
    out += "  mask ";
    out += RectText(layer.layerMask->rect);
  }
  if (layer.vectorMask) out += "  vector mask";
  out += '\n';
  WriteEffectsText(out, layer.effects.get(), depth + 2);
  for (const CPSDLayer* child : layer.children) AppendLayerText(out, *child, depth + 1);
}

}  // namespace

const char* ColorModeName(uint16_t colorMode) {
  switch (colorMode) {
    case kColorModeBitmap: return "Bitmap";
    case kColorModeGrayscale: return "Grayscale";
    case kColorModeIndexed: return "Indexed";
    case kColorModeRGB: return "RGB";
    case kColorModeCMYK: return "CMYK";
    case kColorModeMultichannel: return "Multichannel";
    case kColorModeDuotone: return "Duotone";
    case kColorModeLab: return "Lab";
    default: return "unknown";
  }
}

const char* CompressionName(uint16_t compression) {
  switch (compression) {
    case 0: return "raw";
    case 1: return "RLE";
    case 2: return "ZIP";
    case 3: return "ZIP with prediction";
    default: return "unknown";
  }
}

void WriteDocumentJson(JsonWriter& json, const CPSDDocument& document, const std::string& path) {
  json.BeginObject()
      .Field("path", path)
      .Field("width", document.width)
      .Field("height", document.height)
      .Field("depth", document.depth)
      .Field("colorMode", document.colorMode)
      .Field("colorModeName", ColorModeName(document.colorMode))
      .Field("channels", document.channelCount)
      .Field("compositeCompression", document.compositeCompression)
      .Field("layerRecords", document.layers.size())
      .Field("mergedAlphaIsTransparency", document.mergedAlphaIsTransparency)
      .EndObject();
}

std::string DocumentToJson(const CPSDDocument& document, const std::string& path) {
  std::string out;
  JsonWriter json(out);
  json.BeginObject().Key("document");
  WriteDocumentJson(json, document, path);
  json.Key("layers").BeginArray();
  for (const CPSDLayer* layer : document.RootLayers()) WriteLayerJson(json, *layer);
  json.EndArray().EndObject();
  return out;
}

std::string DocumentToText(const CPSDDocument& document, const std::string& path) {
  std::string out = path + "\n";
  out += "  " + std::to_string(document.width) + " x " + std::to_string(document.height) + " pixels, " +
         std::to_string(document.depth) + "-bit " + ColorModeName(document.colorMode) + ", " +
         std::to_string(document.channelCount) + " channels, composite " +
         CompressionName(document.compositeCompression) + "\n";
  out += "  " + std::to_string(document.layers.size()) + " layer records" +
         (document.mergedAlphaIsTransparency ? ", merged alpha is transparency" : "") + "\n";
  out += "Layers (top-most first):\n";
  for (const CPSDLayer* layer : document.RootLayers()) AppendLayerText(out, *layer, 0);
  return out;
}

}  // namespace tandrel
