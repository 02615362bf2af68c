#include "effects/psd_layer_effects.h"

namespace tandrel {

CPSDLayerEffects::~CPSDLayerEffects() { ClearEffects(); }

void CPSDLayerEffects::ClearEffects() {}

}  // namespace tandrel
