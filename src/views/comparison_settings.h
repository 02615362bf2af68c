#pragma once
// The comparison's options as the window remembers them between runs.
#include "compare/comparison_options.h"

namespace tandrel {

class CSettingsStore;

// The settings value behind "Count appearance changes": 1 on, 0 off.
inline constexpr const char* kSettingCountAppearance = "CountAppearance";

// The remembered options; the defaults where nothing (or nothing readable) is stored.
ComparisonOptions LoadComparisonOptions(const CSettingsStore& store);
bool SaveComparisonOptions(CSettingsStore& store, const ComparisonOptions& options);

}  // namespace tandrel
