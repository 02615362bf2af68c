#pragma once
// Base of the dialogs whose layout is built in code: a caption, the
// button-face background, three fonts for content, centred on its owner,
// modal unless asked otherwise. Commands other than OK and Cancel go to the
// owner.
#include <QDialog>
#include <QFont>

namespace tandrel {

class CDynamicDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CDynamicDlg(QWidget* parent = nullptr, bool modeless = false);

  // Runs the dialog: modal, or shown and returning at once when modeless.
  int DoModal();

  const QFont& SmallFont() const { return smallFont_; }
  const QFont& NormalFont() const { return normalFont_; }
  const QFont& BoldFont() const { return boldFont_; }

 signals:
  // Any other command: handled by the owner.
  void command(int id);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void CentreOnOwner();

 private:
  bool modeless_;
  QFont smallFont_, normalFont_, boldFont_;
};

}  // namespace tandrel
