/*
 * A dialog base that fixes three pixel-sized fonts and a button-face background when it is built,
 * then centres itself and runs modal or modeless through DoModal. A modeless dialog deletes itself
 * on close, so its creator must not keep the pointer. Enter accepts the dialog like a default
 * button would.
 */
#include "ui/dynamic_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace tandrel {

namespace {
QFont ArialPixels(int pixels, int weight) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}
}  // namespace

CDynamicDlg::CDynamicDlg(QWidget* parent, bool modeless)
    : QDialog(parent), modeless_(modeless), smallFont_(ArialPixels(14, QFont::Normal)),
      normalFont_(ArialPixels(15, QFont::Normal)), boldFont_(ArialPixels(15, QFont::DemiBold)) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  if (modeless_) setAttribute(Qt::WA_DeleteOnClose);
}

// Centres on the owner's top-level frame, else on its screen's free area, else stays put; e.g.
// area centre (500,400) and a 300x200 dialog give top-left (350,300).
void CDynamicDlg::CentreOnOwner() {
  const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                     : screen()       ? screen()->availableGeometry()
                                      : QRect();
  if (area.isValid()) move(area.center() - rect().center());
}

int CDynamicDlg::DoModal() {
  CentreOnOwner();
  // A modeless dialog returns 0 at once; only exec() gives a real result code.
  if (modeless_) {
    show();
    return 0;
  }
  return exec();
}

void CDynamicDlg::keyPressEvent(QKeyEvent* event) {
  // Enter closes a dialog that has no buttons of its own, like Esc.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tandrel
