// What the view's comparison counts: the options remembered in the settings,
// kept by the list pair for every build.
#include "ui/tandrel_view.h"
#include "views/comparison_settings.h"
#include "views/layers_list_pair.h"

namespace tandrel {

void CTandrelView::InitComparisonOptions() {
  const ComparisonOptions options = LoadComparisonOptions(settings_);
  pair_->SetComparisonOptions(options);
}

bool CTandrelView::CountsAppearance() const { return ComparisonOptionsInUse().countAppearance; }

const ComparisonOptions& CTandrelView::ComparisonOptionsInUse() const {
  return pair_->ComparisonOptionsInUse();
}

const ComparisonOptions& CTandrelView::ComparisonOptionsToBuild() const {
  return pair_->ComparisonOptionsToBuild();
}

bool CTandrelView::SetCountAppearance(bool on) {
  ComparisonOptions options = LoadComparisonOptions(settings_);
  options.countAppearance = on;
  SaveComparisonOptions(settings_, options);
  pair_->SetComparisonOptions(options);
  // Rows already built keep what they counted until they are built again.
  return SideLoaded(0) || SideLoaded(1);
}

}  // namespace tandrel
