// What the view's comparison counts: the options remembered in the settings,
// given to both lists before every build.
#include "ui/layers_list_box.h"
#include "ui/tandrel_view.h"
#include "views/comparison_settings.h"

namespace tandrel {

void CTandrelView::InitComparisonOptions() {
  const ComparisonOptions options = LoadComparisonOptions(settings_);
  for (CLayersListBox* list : lists_) list->Model().SetComparisonOptions(options);
}

bool CTandrelView::CountsAppearance() const { return ComparisonOptionsInUse().countAppearance; }

const ComparisonOptions& CTandrelView::ComparisonOptionsInUse() const {
  return lists_[0]->Model().RowsComparisonOptions();
}

const ComparisonOptions& CTandrelView::ComparisonOptionsToBuild() const {
  return lists_[0]->Model().ComparisonOptionsSet();
}

bool CTandrelView::SetCountAppearance(bool on) {
  ComparisonOptions options = LoadComparisonOptions(settings_);
  options.countAppearance = on;
  SaveComparisonOptions(settings_, options);
  for (CLayersListBox* list : lists_) list->Model().SetComparisonOptions(options);
  // Rows already built keep what they counted until they are built again.
  return SideLoaded(0) || SideLoaded(1);
}

}  // namespace tandrel
