/*
 * Fills a CPSDContour from a contour descriptor object: the optional "Nm  " text becomes the name,
 * and each item of the "Crv " list becomes one point read from its "Hrzn" and "Vrtc" values.
 */
#include "effects/psd_contour.h"

#include "effects/lfx2_field.h"

namespace tandrel {

void CPSDContour::Clear() {
  name.reset();
  points.clear();
}

bool CPSDContour::Read(const CLFX2Field& contourObject) {
  Clear();
  const CLFX2Field* nameField = contourObject.FindItem("Nm  ");
  int32_t length = 0;
  // The length query with a null buffer only checks that the field holds text before the copy is
  // made.
  if (nameField && nameField->GetText(nullptr, length)) ReadTextCopy(contourObject, "Nm  ", name);
  if (const CLFX2Field* curve = contourObject.FindItem("Crv ")) {
    const int32_t count = curve->GetCount();
    // One zeroed point per list item, so a null item keeps (0, 0) in its slot and indexes stay
    // aligned.
    points.assign(static_cast<size_t>(count), ContourPoint{});
    for (int32_t i = 0; i < count; ++i) {
      const CLFX2Field* point = curve->GetItem(i);
      if (!point) continue;
      ContourPoint& p = points[static_cast<size_t>(i)];
      point->GetFixedAt("Hrzn", p.horizontal);
      point->GetFixedAt("Vrtc", p.vertical);
    }
  }
  return true;
}

bool CPSDContour::IsEqual(const CPSDContour& other) const {
  return NameLength() == other.NameLength() && PointCount() == other.PointCount() && name == other.name &&
         points == other.points;
}

}  // namespace tandrel
