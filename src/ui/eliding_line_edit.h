#pragma once
// The edit field of a file-name box: while it does not have the focus, a
// path too long for it shows its start and its end with "…" between them,
// and the whole path is its tooltip. Typing sees the text as it is.
#include <QLineEdit>

namespace tandrel {

class CElidingLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CElidingLineEdit(QWidget* parent = nullptr);
  // The text as painted now: elided, or the text itself.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextArea() const;
};

}  // namespace tandrel
