/*
 * Writes BGRA pictures as 8-bit RGB or RGBA PNGs through libpng, either into a file made through
 * COutputFile and committed only on success, or appended to a byte vector. On top of that it
 * writes the --png outputs: for each side a composite NAME.png and a NAME-thumbnails.png strip of
 * layer rows, plus difference.png for a pair. CheckPngTargets first refuses any output that would
 * land on an input, then MakeFolder creates the folder. Pictures come through row callbacks, so
 * each writer makes one row at a time as libpng takes it.
 */
#include "png_output.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "compare/composite_source.h"
#include "compare/layer_alignment.h"
#include "compare/layer_item.h"
#include "compose/document_compositor.h"
#include "loaded_file.h"
#include "imaging/layer_item_factory.h"
#include "psd/psd_document.h"
#include "output_sink.h"
#include "pixel_output.h"
#include "psd/psd_layer.h"
#include "platform/output_file.h"
#include "terminal_text.h"
#include "thumbnail_strip.h"
#include "stream/text_encoding.h"

namespace tandrel {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& path) { return QuotedPath(path); }

// libpng's write callback for output to memory; the vector is the io pointer EncodeRows hands to
// png_set_write_fn.
void AppendToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* memory = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    memory->insert(memory->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // libpng's own way out: a long jump back to EncodeRows, outside any handler.
  if (!grown) png_error(png, "out of memory");
}

// libpng reports errors by long jump; this keeps that jump in one frame
// that holds no C++ object needing destruction after it.
bool EncodeRows(png_structp png, png_infop info, std::FILE* file, std::vector<uint8_t>* memory, int32_t w, int32_t h,
                const PngRowSource& rows, bool keepAlpha, uint8_t* converted) {
  // Any later png_error lands back here with a nonzero value, so every libpng failure after this
  // point comes out as false.
  if (setjmp(png_jmpbuf(png))) return false;
  if (file)
    png_init_io(png, file);
  else
    png_set_write_fn(png, memory, AppendToMemory, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Channels are reordered from BGRA: input bytes 10, 20, 30, 255 become 30, 20, 10 for RGB, or
  // 30, 20, 10, 255 with alpha kept. `converted` must hold at least w * channels bytes; both
  // callers give it w * 4.
  const int channels = keepAlpha ? 4 : 3;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* p = rows(y);
    uint8_t* o = converted;
    for (int32_t x = 0; x < w; ++x, p += 4, o += channels) {
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
      if (keepAlpha) o[3] = p[3];
    }
    png_write_row(png, converted);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int32_t w, int32_t h, const PngRowSource& rows, bool keepAlpha,
              std::string& error) {
  // A zero or negative size or an empty row source is refused before any file is created.
  if (w <= 0 || h <= 0 || !rows) {
    error = "no image for " + Quoted(path);
    return false;
  }
  COutputFile file;
  std::string reason, refused;
  if (!file.Create(path, reason, refused)) {
    error = WriteFailure(path, reason, refused);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> converted(static_cast<size_t>(w) * 4);
  // errno is cleared before encoding and read right after, so a failure carries the system's
  // reason when the write set one, and otherwise just "cannot write 'PATH'".
  errno = 0;
  bool ok = info && EncodeRows(png, info, file.Stream(), nullptr, w, h, rows, keepAlpha, converted.data());
  const int writeError = errno;
  // The libpng structures are freed before the file is committed or discarded, whatever the
  // outcome.
  png_destroy_write_struct(&png, &info);
  if (ok && file.Commit(reason)) return true;
  if (ok) {
    error = WriteFailure(path, reason, {});
  } else {
    // The file is discarded, so no partly written PNG stays behind.
    file.Discard();
    error = "cannot write " + Quoted(path) + (writeError != 0 ? std::string(": ") + std::strerror(writeError) : std::string());
  }
  return false;
}

bool EncodePng(int32_t w, int32_t h, const PngRowSource& rows, bool keepAlpha, std::vector<uint8_t>& png) {
  png.clear();
  if (w <= 0 || h <= 0 || !rows) return false;
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  bool ok = false;
  // The handler covers the allocation of the row buffer; AppendToMemory deals with its own growth
  // through png_error.
  try {
    std::vector<uint8_t> converted(static_cast<size_t>(w) * 4);
    ok = info && EncodeRows(writer, info, nullptr, &png, w, h, rows, keepAlpha, converted.data());
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_write_struct(&writer, &info);
  // Cleared on failure so a partial stream is never returned.
  if (!ok) png.clear();
  return ok;
}

namespace {

// Makes the folder and what is missing on its way, refusing a folder another
// user controls.
bool MakeFolder(const std::string& dir, std::string& error) {
  COutputFolder folder;
  std::string reason, refused;
  if (folder.Open(dir, true, reason, refused)) return true;
  error = OutputFailure("create", dir, reason, refused);
  return false;
}

// The composite as kept, or converted again from the document a band of rows
// at a time as the PNG takes them; nothing for a document without one.
bool WriteComposite(const std::string& path, const PngInput& input, std::string& error) {
  CCompositeSource composite(input.composite, &input.document);
  // A document with no composite gets no file, and that is no failure.
  if (composite.Empty()) return true;
  std::vector<uint8_t> blank;
  bool failed = false;
  auto rowAt = [&](int32_t y) -> const uint8_t* {
    // A row that cannot be made is replaced by zeroed bytes so WritePng can finish; the flag then
    // has the finished file removed.
    if (const uint8_t* row = composite.Row(y)) return row;
    failed = true;
    blank.resize(static_cast<size_t>(composite.Width()) * 4);
    return blank.data();
  };
  const bool written = WritePng(path, composite.Width(), composite.Height(), rowAt, false, error);
  // Returns WritePng's own result and error unless the file was written with a missing row.
  if (!written || !failed) return written;
  std::error_code ignored;
  fs::remove(path, ignored);
  error = "out of memory writing " + Quoted(path);
  return false;
}

// One line per layer row, placeholders included, made as the PNG takes its
// rows: only one line's thumbnails are held at a time.
bool WriteThumbnailStrip(const std::string& path, const CPSDDocument& doc, const LayerItemList& rows,
                         std::string& error) {
  ThumbnailStrip strip(doc, rows);
  if (strip.Empty()) return true;
  // Refused before any file is created.
  if (strip.TooTall()) {
    error = "too many layers for one image in " + Quoted(path);
    return false;
  }
  return WritePng(
      path, strip.Width(), static_cast<int32_t>(strip.Height()), [&](int32_t y) { return strip.Row(y); }, false,
      error);
}

bool WriteSide(const std::string& base, const PngInput& input, const LayerItemList& rows, std::string& error) {
  // The composite is written first; the thumbnail strip is not tried once it fails.
  return WriteComposite(base + ".png", input, error) &&
         WriteThumbnailStrip(base + "-thumbnails.png", input.document, rows, error);
}

}  // namespace

std::string PngName(const std::string& path) {
  // Example: "-" gives "stdin", and "art/poster.psd" gives "poster".
  if (path == "-") return "stdin";
  return fs::path(path).stem().string();
}

bool CheckPngTargets(const std::string& dir, const std::vector<PngInput>& inputs, std::string& error) {
  std::vector<std::string> bases;
  // Example: one input "a/b.psd" with dir "out" checks out/b.png and out/b-thumbnails.png; two
  // inputs check out/left.png, out/left-thumbnails.png, out/right.png, out/right-thumbnails.png
  // and out/difference.png. Each output is checked against each input.
  if (inputs.size() == 1)
    bases = {(fs::path(dir) / PngName(inputs[0].path)).string()};
  else
    bases = {(fs::path(dir) / "left").string(), (fs::path(dir) / "right").string()};
  std::vector<std::string> outputs;
  for (const std::string& base : bases) outputs.insert(outputs.end(), {base + ".png", base + "-thumbnails.png"});
  if (inputs.size() == 2) outputs.push_back((fs::path(dir) / "difference.png").string());
  for (const std::string& output : outputs) {
    for (const PngInput& input : inputs) {
      if (WouldOverwriteInput(output, input.path)) {
        error = "--png would write " + Quoted(output) + " over the input file " + Quoted(input.path) +
                "; choose another folder";
        return false;
      }
    }
  }
  return true;
}

bool WritePngs(const std::string& dir, const PngInput& input, CompositeChoice composite, std::string& error) {
  if (!CheckPngTargets(dir, {input}, error)) return false;
  LayerItemList rows;
  // The single document's layer rows feed the thumbnail strip; a false result here is treated as
  // running out of memory.
  if (!BuildComparison(&input.document, nullptr, false, rows)) {
    error = "out of memory";
    return false;
  }
  // A document drawn from its layers is held whole; a stored composite is
  // converted as its rows are written.
  PngInput converted = input;
  DrawnPicture drawn;
  // When layers are not wanted, the input's stored composite is left as it is.
  const DrawResult drawing =
      WantsLayers(composite, input.document) ? DrawDocument(input.document, drawn) : DrawResult::kNothingToDraw;
  if (drawing == DrawResult::kOutOfMemory) {
    error = "out of memory drawing the layers of " + Quoted(input.path);
    return false;
  }
  if (drawing == DrawResult::kDrawn) {
    MatteLikeStoredComposite(drawn, input.document.mergedAlphaIsTransparency);
    // The composite now points into drawn.pixels, at 4 bytes a pixel, which stays alive until the
    // writing below has finished.
    converted.composite = {drawn.pixels.data(), drawn.width, drawn.height, int64_t{drawn.width} * 4};
  }
  return MakeFolder(dir, error) && WriteSide((fs::path(dir) / PngName(input.path)).string(), converted, rows, error);
}

bool WritePngs(const std::string& dir, const PngInput& left, const PngInput& right, const LayerItemList& leftRows,
               const LayerItemList& rightRows, std::string& error, const PixelFindings* pixels) {
  if (!CheckPngTargets(dir, {left, right}, error)) return false;
  // In order: the folder, the left side, the right side, then difference.png only when findings
  // are given; the first failure stops the rest and keeps its error.
  return MakeFolder(dir, error) && WriteSide((fs::path(dir) / "left").string(), left, leftRows, error) &&
         WriteSide((fs::path(dir) / "right").string(), right, rightRows, error) &&
         (!pixels || WriteDifferencePng((fs::path(dir) / "difference.png").string(), *pixels, error));
}

}  // namespace tandrel
