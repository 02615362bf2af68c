#pragma once
// The main window's toolbars: fixed in one row, no grip, no frame around
// the buttons and never an overflow button.
#include <QToolBar>

namespace tandrel {

class CExtToolControlBarNoBorder : public QToolBar {
  Q_OBJECT
 public:
  CExtToolControlBarNoBorder(const QString& title, int id, QWidget* parent);
  int BarId() const { return id_; }

 private:
  int id_;
};

}  // namespace tandrel
