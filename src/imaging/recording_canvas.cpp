/*
 * Turns each ICanvas call into one line of text appended to calls_, in call order, so a test can
 * compare what a painter asked for. Rectangles print as left,top,right,bottom, colours as #RRGGBB
 * and blits as x,y WxH. Pixel data passed to the blits is never read. Text widths come from
 * charWidth_, not from a font.
 */
#include "imaging/recording_canvas.h"

#include <algorithm>
#include <cstdio>

namespace tandrel {

namespace {
std::string Rect(const PsdRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
std::string Color(uint32_t rgb) {
  char text[8];
  // Only the low 24 bits print, so a top byte is dropped: 0xFF102030 prints as #102030. Eight
  // chars hold the '#', six hex digits and the terminator.
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
  return text;
}
std::string Size(int32_t x, int32_t y, int32_t w, int32_t h) {
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
}
}  // namespace

void CRecordingCanvas::FillRect(const PsdRect& r, uint32_t rgb) { calls_.push_back("FillRect " + Rect(r) + " " + Color(rgb)); }

void CRecordingCanvas::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
  calls_.push_back("Line " + std::to_string(x0) + "," + std::to_string(y0) + " -> " + std::to_string(x1) + "," +
                   std::to_string(y1) + " " + Color(rgb));
}

void CRecordingCanvas::Blit(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t*) {
  calls_.push_back("Blit " + Size(x, y, w, h));
}

void CRecordingCanvas::BlitAlpha(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t*) {
  calls_.push_back("BlitAlpha " + Size(x, y, w, h));
}

void CRecordingCanvas::DrawSunkenEdge(const PsdRect& r) { calls_.push_back("SunkenEdge " + Rect(r)); }

void CRecordingCanvas::DrawUtf8Text(const PsdRect& r, std::string_view utf8, uint32_t rgb,
                                    std::optional<uint32_t> background) {
  std::string call = "Utf8Text " + Rect(r) + " " + Color(rgb);
  // The background part appears only when one is given, and always before the quoted text.
  if (background) call += " on " + Color(*background);
  calls_.push_back(call + " '" + std::string(utf8) + "'");
}

int32_t CRecordingCanvas::Utf8TextWidth(std::string_view utf8) {
  // Continuation bytes (10xxxxxx) start no character.
  const auto characters = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; });
  // Example: "né" is three bytes but two characters, so with the default width of 6 it measures
  // 12.
  return static_cast<int32_t>(characters) * charWidth_;
}

void CRecordingCanvas::DrawText(const PsdRect& r, std::string_view text, uint32_t rgb,
                                std::optional<uint32_t> background) {
  std::string call = "Text " + Rect(r) + " " + Color(rgb);
  if (background) call += " on " + Color(*background);
  calls_.push_back(call + " '" + std::string(text) + "'");
}

// Counts bytes, not characters, so multibyte UTF-8 text measures wider here than through
// Utf8TextWidth.
int32_t CRecordingCanvas::TextWidth(std::string_view text) { return static_cast<int32_t>(text.size()) * charWidth_; }

void CRecordingCanvas::DrawPicture(RowPicture picture, int32_t x, int32_t y) {
  // Indexed by the RowPicture enumerator value, so the names must stay in enumerator order, one
  // per picture.
  static constexpr const char* kNames[kRowPictureCount] = {"eye",         "fadedEye", "triangleRight", "triangleDown",
                                                           "effectsMark", "folder",   "markerArrow"};
  const auto index = static_cast<size_t>(picture);
  // A value outside the table records as "Picture ?" instead of indexing past the array.
  calls_.push_back(std::string("Picture ") + (index < kRowPictureCount ? kNames[index] : "?") + " " +
                   std::to_string(x) + "," + std::to_string(y));
}

void CRecordingCanvas::SetClip(const PsdRect& r) { calls_.push_back("Clip " + Rect(r)); }

void CRecordingCanvas::ResetClip() { calls_.push_back("ResetClip"); }

}  // namespace tandrel
