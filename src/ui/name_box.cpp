#include "ui/name_box.h"

#include <QLineEdit>
#include <QTimer>

namespace tandrel {

CNameBox::CNameBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(11);
  lineEdit()->setMaxLength(259);
  connect(this, &QComboBox::activated, this, [this] { chosen_ = true; });
}

void CNameBox::showPopup() {
  chosen_ = false;
  QComboBox::showPopup();
}

void CNameBox::hidePopup() {
  QComboBox::hidePopup();
  // The choice, if any, is reported after the list closes.
  QTimer::singleShot(0, this, [this] {
    if (!chosen_) emit choiceAbandoned();
    chosen_ = false;
  });
}

}  // namespace tandrel
