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
  // Buttons show only their pictures (the hot picture when hovered); the
  // extension button that would hold hidden buttons has no size.
  setStyleSheet(
      "QToolBar { border: 0px; spacing: 1px; padding: 0px 2px; }"
      "QToolButton { border: 0px; padding: 0px; margin: 0px; }"
      "QToolButton:checked { background: palette(midlight); border-radius: 3px; }"
      "QToolBarExtension { width: 0px; height: 0px; max-width: 0px; max-height: 0px; border: 0px; image: none; }");
}

}  // namespace tandrel
