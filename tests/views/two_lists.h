#pragma once
// Two linked layers lists over a pair of hand-built documents, as the
// comparison window wires them: partners, the right one right-handed, the
// marker strip on the left one.
#include <string>
#include <vector>

#include "views/layers_list_model.h"
#include "views/marker_strip_feed.h"
#include "fixtures/compare_test_support.h"

namespace tandrel::testing_support {

// Keeps what a list tells its marker strip.
struct RecordingStrip : IMarkerStripFeed {
  std::vector<uint32_t> markers;
  int32_t top = -2, last = -2, selection = -2;
  void ClearMarkers() override { markers.clear(); }
  void AppendMarker(uint32_t rgb) override { markers.push_back(rgb); }
  void SetIndexes(int32_t t, int32_t l, int32_t s) override {
    top = t;
    last = l;
    selection = s;
  }
};

struct TwoLists {
  explicit TwoLists(int32_t windowHeight = 1000, int32_t windowWidth = 300) {
    left.SetPartner(&right);
    right.SetPartner(&left);
    right.SetRightHand(true);
    left.SetMarkerStrip(&strip);
    left.OnSize(windowWidth, windowHeight);
    right.OnSize(windowWidth, windowHeight);
  }
  // Builds both lists with the link off, then links them, as a rebuild does.
  void Build(const TestDocument* l, const TestDocument* r) {
    left.SetLinked(false);
    right.SetLinked(false);
    left.BuildComparison(l ? &l->doc : nullptr, r ? &r->doc : nullptr);
    right.BuildComparison(r ? &r->doc : nullptr, l ? &l->doc : nullptr);
    left.SetLinked(true);
    right.SetLinked(true);
  }

  CLayersListModel left;
  CLayersListModel right;
  RecordingStrip strip;
};

// Labels of the visible rows: the name, a group's name followed by "/",
// "Effects", "fx<slot>" for an effect, "-" for a placeholder.
std::vector<std::string> Shown(const CLayersListModel& list);

// An effects set, switched on, with a drop shadow and a stroke.
CPSDLayerEffects& GiveDropShadowAndStroke(CPSDLayer& layer);

// A client point on the folding triangle of visible row i (which must be a
// layer or group row on screen).
void TrianglePoint(const CLayersListModel& list, int32_t i, int32_t& x, int32_t& y);

}  // namespace tandrel::testing_support
