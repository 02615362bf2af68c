#pragma once
// A side's file-name box: an editable drop-down of recent names. It tells
// when its list closed without a choice, so the view can put the loaded
// name back.
#include <QComboBox>

namespace tandrel {

class CNameBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CNameBox(QWidget* parent = nullptr);
  void showPopup() override;
  void hidePopup() override;

 signals:
  void choiceAbandoned();

 private:
  bool chosen_ = false;
};

}  // namespace tandrel
