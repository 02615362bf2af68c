#pragma once
// The About box: the program's picture, its version, a legal notice and
// links to the maker's site and to a support mail with the subject "Tandrel".
#include <QLabel>
#include <QPixmap>

#include "ui/dynamic_dialog.h"

namespace tandrel {

// A link label that opens its target with the desktop's default handler.
class CEmailHyperlink : public QLabel {
  Q_OBJECT
 public:
  CEmailHyperlink(const QString& text, const QString& target, QWidget* parent);
  const QString& Target() const { return target_; }

 private:
  QString target_;
};

class CAbout : public CDynamicDlg {
  Q_OBJECT
 public:
  static constexpr const char* kWebAddress = "https://quenwick.example/tandrel";
  static constexpr const char* kSupportAddress = "help@quenwick.example";

  explicit CAbout(QWidget* parent = nullptr);
  // "version 0.1.0": the whole version, as the package and --version name it.
  static QString VersionText();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kVersionTop = 243;  // just below the picture
  QRect pictureRect_;
  int versionHeight_ = 15;
  QPixmap picture_;
};

}  // namespace tandrel
