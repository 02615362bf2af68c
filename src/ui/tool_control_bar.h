#pragma once
// The main window's toolbars: fixed in one row, no grip, no frame around
// the buttons and never an overflow button.
#include <QToolBar>

namespace tandrel {

class CExtToolControlBarNoBorder : public QToolBar {
  Q_OBJECT
 public:
  // The show/hide command and the object name carry the bar's identifier.
  CExtToolControlBarNoBorder(const QString& title, int id, QWidget* parent);
};

}  // namespace tandrel
