/*
 * Reads and writes the window's composite choice as its name string under kSettingComposite.
 */
#include "views/composite_setting.h"

#include <string>

#include "platform/settings_store.h"

namespace tandrel {

CompositeChoice LoadCompositeChoice(const CSettingsStore& store) {
  std::string name;
  if (!store.ReadString(kSettingComposite, name)) return CompositeChoice::kAuto;
  // A stored name that CompositeChoiceFromName does not recognise falls back to kAuto, just as a
  // missing value does.
  return CompositeChoiceFromName(name).value_or(CompositeChoice::kAuto);
}

bool SaveCompositeChoice(CSettingsStore& store, CompositeChoice choice) {
  return store.WriteString(kSettingComposite, CompositeChoiceName(choice));
}

}  // namespace tandrel
