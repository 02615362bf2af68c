#pragma once
// The window's choice of composite (View menu), remembered in the settings.
#include "pipeline/composite_choice.h"

namespace tandrel {

class CSettingsStore;

inline constexpr const char* kSettingComposite = "Composite";

// kAuto where nothing (or something unknown) is stored.
CompositeChoice LoadCompositeChoice(const CSettingsStore& store);
bool SaveCompositeChoice(CSettingsStore& store, CompositeChoice choice);

}  // namespace tandrel
