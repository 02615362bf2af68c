#pragma once
// Help > Colours and signs: what every row colour and sign of the lists means.
#include <QString>

class QWidget;

namespace tandrel {

// The legend as a rich-text table: a swatch of each row colour with its
// sign, its word and its meaning.
QString LegendHtml();
// Shows the legend in a dialog of its own (not modal: it can stay beside
// the lists while they are read).
void ShowLegend(QWidget* parent);

}  // namespace tandrel
