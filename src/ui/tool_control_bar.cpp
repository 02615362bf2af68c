#include "ui/tool_control_bar.h"

#include <QAction>
#include <QToolButton>

#include "ui/artwork.h"

namespace tandrel {

CExtToolControlBarNoBorder::CExtToolControlBarNoBorder(const QString& title, int id, QWidget* parent)
    : QToolBar(title, parent) {
  setObjectName(QStringLiteral("bar%1").arg(id));
  // The show/hide command carries the bar's identifier.
  toggleViewAction()->setData(id);
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(kArtworkWidth, kArtworkHeight));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Buttons show only their pictures (the hot picture when hovered). Where
  // the row is too narrow for a bar (a narrow window, a large scale), its
  // extension arrow holds what does not fit, so that nothing is cut off
  // out of reach.
  setStyleSheet(
      "QToolBar { border: 0px; spacing: 1px; padding: 0px 2px; }"
      "QToolButton { border: 0px; padding: 0px; margin: 0px; }"
      "QToolButton:checked { background: palette(midlight); border-radius: 3px; }"
      "QToolButton:focus { border: 1px solid palette(highlight); border-radius: 3px; }");
}

}  // namespace tandrel
