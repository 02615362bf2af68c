/*
 * Prints one document's header and its layer tree, as text or as JSON. WalkLayers drives both
 * forms with an explicit stack: it calls enter for every layer, parents before members, and leave
 * once a group's members are done. The JSON form opens a "children" array in enter and closes it,
 * along with the group's object, in leave. The text form ignores leave and indents by depth
 * instead. The object-level WriteDocumentJson writes only the header fields and also serves the
 * comparison output, with a path and composite source.
 */
#include "document_output.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "effects_output.h"
#include "indentation.h"
#include "pixel_output.h"
#include "terminal_text.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

// Written in the order left, top, right, bottom.
void WriteRect(JsonWriter& json, const PsdRect& r) {
  json.BeginInlineArray().Int(r.left).Int(r.top).Int(r.right).Int(r.bottom).EndArray();
}

// Four ints of up to 11 characters each, plus the punctuation, stay under 64 bytes.
std::string RectText(const PsdRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
  return text;
}

// Visits a layer forest top-most first, parents before their members, on an
// own stack so that any nesting depth is safe. `enter(layer, depth)` is called
// for each layer; `leave(layer)` after a group's members.
template <typename Enter, typename Leave>
void WalkLayers(const CPointerArray<CPSDLayer>& roots, Enter enter, Leave leave) {
  // One entry per open level: the group whose members are being visited, and how far through them
  // the walk has got.
  struct Level {
    const CPSDLayer* group;  // nullptr for the roots
    std::vector<CPSDLayer*>::const_iterator next, end;
  };
  std::vector<Level> stack{{nullptr, roots.begin(), roots.end()}};
  while (!stack.empty()) {
    // This reference is used only before the push below, which may reallocate the stack.
    Level& level = stack.back();
    // An exhausted level calls leave for a group but never for the roots, then resumes the parent
    // level.
    if (level.next == level.end) {
      if (level.group) leave(*level.group);
      stack.pop_back();
      continue;
    }
    // next is advanced before a child level is pushed, so the parent continues at the next sibling
    // once that child level pops.
    const CPSDLayer* layer = *level.next++;
    // Roots get depth 0 and members of a top-level group get 1.
    enter(*layer, static_cast<int>(stack.size()) - 1);
    // An empty group is still pushed; the next pass finds it exhausted and calls leave at once, so
    // JSON writes an empty "children" array.
    if (layer->IsGroup()) stack.push_back({layer, layer->children.begin(), layer->children.end()});
  }
}

// "name" is always the decoded single-byte name; "unicodeName" appears only when the file holds
// one. The blend mode is four bytes cleaned as a file code, a layer mask is an object or null, and
// a vector mask is reported only as true or false.
void WriteLayerJsonFields(JsonWriter& json, const CPSDLayer& layer) {
  json.Field("name", Cp1251ToUtf8(layer.name));
  // The name the lists show, where the file holds a Unicode one that says more.
  if (!layer.unicodeName.empty()) json.Field("unicodeName", layer.unicodeName);
  json.Field("kind", layer.IsGroup() ? "group" : "layer");
  json.Field("visible", layer.IsVisible());
  json.Key("rect");
  WriteRect(json, layer.rect);
  json.Field("opacity", layer.opacity);
  json.Field("blendMode", CleanText(std::string_view(layer.blendModeKey, 4), CleanFor::kFileCode));
  json.Key("channels").BeginArray();
  for (const CPSDChannel& channel : layer.channels) {
    json.BeginInlineObject()
        .Field("id", channel.id)
        .Field("compression", channel.compression)
        .Field("bytes", channel.length)
        .Field("decoded", channel.HasPlane())
        .EndObject();
  }
  json.EndArray();
  json.Key("layerMask");
  if (layer.layerMask) {
    json.BeginInlineObject().Key("rect");
    WriteRect(json, layer.layerMask->rect);
    json.Field("decoded", layer.layerMask->HasPlane()).EndObject();
  } else {
    json.Null();
  }
  json.Field("vectorMask", layer.vectorMask != nullptr);
  json.Key("effects");
  WriteEffectsJson(json, layer.effects.get());
}

// Indented two columns more than the header lines. The effects below use a depth capped at
// kMaxIndentLevels, plus 2.
void WriteLayerText(OutputSink& out, const CPSDLayer& layer, int depth) {
  out.Spaces(IndentSpaces(depth) + 2);
  out.Write(DepthMarker(depth));
  out.Write(layer.IsGroup() ? "[group] " : "[layer] ");
  out.Write(layer.unicodeName.empty() ? CleanText(layer.name, CleanFor::kLayerName)
                                      : CleanText(layer.unicodeName, CleanFor::kTerminal));
  if (!layer.IsVisible()) out.Write("  (hidden)");
  out.Write("  ");
  out.Write(RectText(layer.rect));
  out.Write("  opacity ");
  out.Write(std::to_string(layer.opacity));
  out.Write("  ");
  out.Write(CleanText(std::string_view(layer.blendModeKey, 4), CleanFor::kFileCode));
  out.Write("  channels");
  for (const CPSDChannel& channel : layer.channels) {
    out.Put(' ');
    out.Write(std::to_string(channel.id));
  }
  if (layer.layerMask) {
    out.Write("  mask ");
    out.Write(RectText(layer.layerMask->rect));
  }
  if (layer.vectorMask) out.Write("  vector mask");
  out.Put('\n');
  WriteEffectsText(out, layer.effects.get(), std::min(depth, kMaxIndentLevels) + 2);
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

// Codes 0 to 3; anything else is "unknown".
const char* CompressionName(uint16_t compression) {
  switch (compression) {
    case 0: return "raw";
    case 1: return "RLE";
    case 2: return "ZIP";
    case 3: return "ZIP with prediction";
    default: return "unknown";
  }
}

// path and composite are optional. When given, composite is passed on even if the optional inside
// it is empty.
void WriteDocumentJson(JsonWriter& json, const CPSDDocument& document, const std::string* path,
                       const std::optional<CompositeSource>* composite) {
  json.BeginObject();
  if (path) json.Field("path", *path);
  json.Field("width", document.width)
      .Field("height", document.height)
      .Field("depth", document.depth)
      .Field("colorMode", document.colorMode)
      .Field("colorModeName", ColorModeName(document.colorMode))
      .Field("channels", document.channelCount)
      .Field("compositeCompression", document.compositeCompression)
      .Field("layerRecords", document.layers.size())
      .Field("mergedAlphaIsTransparency", document.mergedAlphaIsTransparency);
  if (composite) {
    json.Key("composite");
    WriteCompositeSourceJson(json, *composite);
  }
  json.EndObject();
}

void WriteDocumentJson(OutputSink& out, const CPSDDocument& document, const std::string* path) {
  JsonWriter json(out);
  json.BeginObject().Key("document");
  WriteDocumentJson(json, document, path);
  json.Key("layers").BeginArray();
  WalkLayers(
      document.RootLayers(),
      [&](const CPSDLayer& layer, int) {
        json.BeginObject();
        WriteLayerJsonFields(json, layer);
        if (layer.IsGroup())
          json.Key("children").BeginArrayOfLines();
        else
          json.EndObject();
      },
      [&](const CPSDLayer&) { json.EndArray().EndObject(); });
  json.EndArray().EndObject();
}

// With a null path, as for --textconv, the path line is left out and output starts with the size
// line.
void WriteDocumentText(OutputSink& out, const CPSDDocument& document, const std::string* path) {
  if (path) {
    out.Write(CleanText(*path, CleanFor::kTerminal));
    out.Put('\n');
  }
  out.Write("  " + std::to_string(document.width) + " x " + std::to_string(document.height) + " pixels, " +
            std::to_string(document.depth) + "-bit " + ColorModeName(document.colorMode) + ", " +
            std::to_string(document.channelCount) + " channels, composite " +
            CompressionName(document.compositeCompression) + "\n");
  out.Write("  " + std::to_string(document.layers.size()) + " layer records" +
            (document.mergedAlphaIsTransparency ? ", merged alpha is transparency" : "") + "\n");
  out.Write("Layers (top-most first):\n");
  WalkLayers(
      document.RootLayers(), [&](const CPSDLayer& layer, int depth) { WriteLayerText(out, layer, depth); },
      [](const CPSDLayer&) {});
}

}  // namespace tandrel
