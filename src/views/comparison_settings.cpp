/*
 * Reads and writes the comparison options through the settings store, where only countAppearance
 * is kept, as a DWord under kSettingCountAppearance.
 */
#include "views/comparison_settings.h"

#include <cstdint>

#include "platform/settings_store.h"

namespace tandrel {

ComparisonOptions LoadComparisonOptions(const CSettingsStore& store) {
  ComparisonOptions options;
  uint32_t number = 0;
  // A failed read leaves the default, and any nonzero number reads as on.
  if (store.ReadDWord(kSettingCountAppearance, number)) options.countAppearance = number != 0;
  return options;
}

bool SaveComparisonOptions(CSettingsStore& store, const ComparisonOptions& options) {
  return store.WriteDWord(kSettingCountAppearance, options.countAppearance ? 1 : 0);
}

}  // namespace tandrel
