#include "ui/about.h"

#include <QDesktopServices>
#include <QPainter>
#include <QUrl>
#include <cstdio>

#include "ui/artwork.h"

namespace tandrel {

CEmailHyperlink::CEmailHyperlink(const QString& text, const QString& target, QWidget* parent)
    : QLabel(parent), target_(target) {
  setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()));
  setTextFormat(Qt::RichText);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  setOpenExternalLinks(false);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QLabel::linkActivated, this, [this](const QString&) { QDesktopServices::openUrl(QUrl(target_)); });
}

QString CAbout::VersionText() {
  int major = 1, minor = 0;
  if (std::sscanf(TANDREL_VERSION, "%d.%d", &major, &minor) != 2) major = 1, minor = 0;
  return QString::asprintf("vesrion %d.%d", major, minor);
}

CAbout::CAbout(QWidget* parent) : CDynamicDlg(parent) {
  setWindowTitle("Tandrel - About");
  setFixedSize(250, 430);
  const int w = width();
  const int h = height();
  pictureRect_ = QRect((w - 202) / 2, 11, 202, 232);
  picture_ = AboutPicture(devicePixelRatioF());

  auto place = [&](QWidget* widget, int left, int top, int right, int bottom) {
    widget->setFont(NormalFont());
    widget->setGeometry(left, top, right - left, bottom - top);
  };
  auto* notice = new QLabel(QString::fromUtf8("\u00A9 2026 Quenwick"), this);
  place(notice, 55, h - 60, w - 65, h - 45);
  auto* site = new CEmailHyperlink("Quenwick", kWebAddress, this);
  place(site, 55, h - 40, w - 65, h - 25);
  // The mail line reaches further left and right than the lines above it,
  // so that the label and the whole address fit in this font.
  auto* email = new QLabel("email:", this);
  place(email, 25, h - 20, 73, h - 5);
  email->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* mail = new CEmailHyperlink(kSupportAddress, QString("mailto:%1?subject=Tandrel").arg(kSupportAddress), this);
  place(mail, 77, h - 21, w - 6, h - 6);
}

void CAbout::paintEvent(QPaintEvent* event) {
  CDynamicDlg::paintEvent(event);
  QPainter p(this);
  p.drawPixmap(pictureRect_, picture_);
  p.setFont(SmallFont());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(pictureRect_.left(), 243, pictureRect_.width(), 15), Qt::AlignHCenter | Qt::AlignVCenter,
             VersionText());
}

}  // namespace tandrel
