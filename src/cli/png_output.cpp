#include "png_output.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "compare/layer_item.h"
#include "imaging/layer_item_factory.h"
#include "imaging/layer_row_thumbnails.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

constexpr int32_t kGap = 10;          // between the images of one row, as the rows show them
constexpr int32_t kRowSpacing = 2;    // between rows
constexpr uint8_t kBackground = 0xF0;  // button face

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WritePng(const std::string& path, int32_t w, int32_t h, const uint8_t* pixels, bool keepAlpha,
              std::string& error) {
  if (w <= 0 || h <= 0 || !pixels) {
    error = "no image for " + path;
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory writing '" + path + "'";
    return false;
  }
  const int channels = keepAlpha ? 4 : 3;
  std::vector<uint8_t> row(static_cast<size_t>(w) * channels);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write '" + path + "'";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* p = pixels + static_cast<size_t>(y) * w * 4;
    uint8_t* o = row.data();
    for (int32_t x = 0; x < w; ++x, p += 4, o += channels) {
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
      if (keepAlpha) o[3] = p[3];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

bool WriteSide(const std::string& dir, const std::string& name, const CPSDDocument& doc, const LayerItemList& rows,
               std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create '" + dir + "': " + ec.message();
    return false;
  }
  const std::string base = (fs::path(dir) / name).string();

  const int64_t size = doc.GetCompositePixels(CPSDDocument::kPixelFormat32, 16, nullptr);
  if (size > 0) {
    std::vector<uint8_t> composite(static_cast<size_t>(size));
    doc.GetCompositePixels(CPSDDocument::kPixelFormat32, 16, composite.data());
    if (!WritePng(base + ".png", doc.width, doc.height, composite.data(), false, error)) return false;
  }

  // One line per layer row, placeholders included.
  std::vector<const CLayerItem_Layer*> lines;
  for (const auto& row : rows)
    if (row->kind == CLayerItem::kKindLayer) lines.push_back(static_cast<const CLayerItem_Layer*>(row.get()));
  int32_t tw, th;
  CLayerItemFactory::ThumbnailSize(doc.width, doc.height, tw, th);
  if (lines.empty() || tw == 0) return true;
  const int32_t stripWidth = 3 * tw + 2 * kGap;
  const int32_t stripHeight = static_cast<int32_t>(lines.size()) * (th + kRowSpacing) - kRowSpacing;
  std::vector<uint8_t> strip(static_cast<size_t>(stripWidth) * stripHeight * 4, kBackground);
  auto place = [&](const std::vector<uint8_t>& image, int32_t x, int32_t y) {
    if (image.size() != static_cast<size_t>(tw) * th * 4) return;
    for (int32_t r = 0; r < th; ++r)
      std::memcpy(&strip[(static_cast<size_t>(y + r) * stripWidth + x) * 4], &image[static_cast<size_t>(r) * tw * 4],
                  static_cast<size_t>(tw) * 4);
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t y = static_cast<int32_t>(i) * (th + kRowSpacing);
    place(lines[i]->layerThumbnail, 0, y);
    for (size_t m = 0; m < lines[i]->maskThumbnails.size() && m < 2; ++m)
      place(lines[i]->maskThumbnails[m], static_cast<int32_t>(m + 1) * (tw + kGap), y);
  }
  return WritePng(base + "-thumbnails.png", stripWidth, stripHeight, strip.data(), false, error);
}

}  // namespace

bool WritePngs(const std::string& dir, const CPSDDocument& document, const std::string& name, std::string& error) {
  LayerItemList rows;
  if (!BuildComparisonWithThumbnails(&document, nullptr, false, rows)) {
    error = "out of memory";
    return false;
  }
  return WriteSide(dir, name, document, rows, error);
}

bool WritePngs(const std::string& dir, const CPSDDocument& left, const CPSDDocument& right, std::string& error) {
  LayerItemList leftRows, rightRows;
  if (!BuildComparisonWithThumbnails(&left, &right, false, leftRows) ||
      !BuildComparisonWithThumbnails(&right, &left, true, rightRows)) {
    error = "out of memory";
    return false;
  }
  return WriteSide(dir, "left", left, leftRows, error) && WriteSide(dir, "right", right, rightRows, error);
}

}  // namespace tandrel
