#include "ui/name_box.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <iterator>

#include "ui/eliding_line_edit.h"
#include "views/file_name_text.h"

namespace tandrel {
namespace {

QString Shown(const std::string& name) { return QString::fromStdString(DisplayFileName(name)); }

}  // namespace

CNameBox::CNameBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Long paths keep their start and their file name in view.
  setLineEdit(new CElidingLineEdit(this));
  view()->setTextElideMode(Qt::ElideMiddle);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(11);
  // Wheel notches pass by: only a click or the keyboard gives it the focus.
  setFocusPolicy(Qt::StrongFocus);
  lineEdit()->setMaxLength(259);
  // A dropped file is opened by the window, not typed into the box.
  setAcceptDrops(false);
  lineEdit()->setAcceptDrops(false);
  // "A.psd" and "a.psd" are two files.
  completer()->setCaseSensitivity(Qt::CaseSensitive);
  connect(this, &QComboBox::activated, this, [this] { chosen_ = true; });
  lineEdit()->installEventFilter(this);
}

bool CNameBox::eventFilter(QObject* watched, QEvent* event) {
  // Keys sent to the edit field itself take the same way as the box's own.
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (!locked_) emit nameEntered();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void CNameBox::SetNames(const std::vector<std::string>& names) {
  clear();
  for (const std::string& name : names) addItem(Shown(name), QByteArray::fromStdString(name));
  if (!names.empty()) setCurrentIndex(0);
}

std::vector<std::string> CNameBox::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < count(); ++i) names.push_back(NameAt(i));
  return names;
}

std::string CNameBox::NameAt(int index) const { return itemData(index).toByteArray().toStdString(); }

std::string CNameBox::TypedName() const {
  const QString text = currentText();
  for (int i = 0; i < count(); ++i)
    if (itemText(i) == text) return NameAt(i);
  return FileNameFromDisplay(text.toStdString());
}

void CNameBox::ShowName(const std::string& name) { setEditText(Shown(name)); }

void CNameBox::SetLocked(bool locked) {
  locked_ = locked;
  if (locked) hidePopup();
  lineEdit()->setReadOnly(locked);
}

void CNameBox::showPopup() {
  if (locked_) return;
  chosen_ = false;
  popupShown_ = true;
  QComboBox::showPopup();
}

void CNameBox::hidePopup() {
  QComboBox::hidePopup();
  if (!popupShown_) return;  // Qt closes a list that never opened, e.g. when the box is disabled
  popupShown_ = false;
  // The choice, if any, is reported after the list closes.
  QTimer::singleShot(0, this, [this] {
    if (!chosen_) emit choiceAbandoned();
    chosen_ = false;
  });
}

void CNameBox::wheelEvent(QWheelEvent* event) {
  // Stepping through recent files would load each one: the wheel goes to
  // the window around the box instead.
  event->ignore();
}

void CNameBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Exactly the typed text, whether or not the list holds it; the
    // completer's case-blind match never stands in for it.
    if (!locked_) emit nameEntered();
    event->accept();
    return;
  }
  // Locked, the keys that step through the list or open it (each step would
  // choose a file) go to the window.
  static constexpr Qt::Key kListKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F4,
                                          Qt::Key_Home, Qt::Key_End, Qt::Key_Space};
  if (locked_ && std::find(std::begin(kListKeys), std::end(kListKeys), event->key()) != std::end(kListKeys)) {
    event->ignore();
    return;
  }
  QComboBox::keyPressEvent(event);
}

}  // namespace tandrel
