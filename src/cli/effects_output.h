#pragma once
#include <string>

#include "json_writer.h"
#include "output_sink.h"

namespace tandrel {

class CPSDLayerEffects;

// The value of a layer's "effects" key: null, or
// {"masterSwitch": n, "items": [{"slot", "name", "classKey", "enabled", "fields"}]}
// where "fields" holds every stored field of the effect by its name.
void WriteEffectsJson(JsonWriter& json, const CPSDLayerEffects* effects);

// "Effects: on|off" and one line per effect ("Drop Shadow: on"), indented by
// `indent` levels of two spaces (effects one level deeper); nothing without
// an effects set.
void WriteEffectsText(OutputSink& out, const CPSDLayerEffects* effects, int indent);

}  // namespace tandrel
