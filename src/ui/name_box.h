#pragma once
// A side's file-name box: an editable drop-down of recent names. Names are
// bytes: each item shows its name readably and keeps the bytes it came from.
// The box changes files only on an explicit choice: a pick from the list or
// Enter (exactly the typed name); the mouse wheel never picks, and files
// dropped on it go to the window (which opens them on the box's side). It
// tells when its list closed without a choice, so the view can put the
// loaded name back.
#include <QComboBox>
#include <string>
#include <vector>

namespace tandrel {

class CNameBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CNameBox(QWidget* parent = nullptr);
  void showPopup() override;
  void hidePopup() override;

  // Replaces the items, most recent first, and selects the first.
  void SetNames(const std::vector<std::string>& names);
  std::vector<std::string> Names() const;
  // The bytes of item `index`.
  std::string NameAt(int index) const;
  // The name the text in the box stands for: an item's bytes when the text
  // is that item's, else the file the text names on disk.
  std::string TypedName() const;
  // Shows `name` in the edit field.
  void ShowName(const std::string& name);
  // While locked (a load runs) the box takes no new name: its text cannot be
  // edited, its list does not open and Enter does nothing. Unlike disabling,
  // locking keeps the text typed so far and the keyboard focus where they are.
  void SetLocked(bool locked);
  bool IsLocked() const { return locked_; }

 signals:
  void choiceAbandoned();
  // Enter was pressed in the edit field.
  void nameEntered();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool chosen_ = false;
  bool popupShown_ = false;  // the list is open (hidePopup is also called on a closed one)
  bool locked_ = false;
};

}  // namespace tandrel
