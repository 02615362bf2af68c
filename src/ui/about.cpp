/*
 * Builds the About box as a fixed-size dialog whose size follows its fonts. The constructor
 * measures the four text labels, sizes the box from them, and places the picture and the labels.
 * paintEvent then draws the picture and the version text into the strip reserved below it.
 * CEmailHyperlink is a rich-text label that opens its stored target when its link is activated.
 */
#include "ui/about.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "ui/artwork.h"

namespace tandrel {

CEmailHyperlink::CEmailHyperlink(const QString& text, const QString& target, QWidget* parent)
    : QLabel(parent), target_(target) {
  // Both parts are HTML-escaped because the label is rich text, so a '<' in the text shows
  // literally.
  setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()));
  setTextFormat(Qt::RichText);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // With external links off, the connection below opens target_ itself, whatever the href holds.
  setOpenExternalLinks(false);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QLabel::linkActivated, this, [this](const QString&) { QDesktopServices::openUrl(QUrl(target_)); });
}

// The version is joined to the literal at compile time.
QString CAbout::VersionText() { return QStringLiteral("version " TANDREL_VERSION); }

CAbout::CAbout(QWidget* parent) : CDynamicDlg(parent) {
  setWindowTitle("Tandrel - About");
  auto* notice = new QLabel(QString::fromUtf8("\u00A9 2026 Quenwick"), this);
  auto* site = new CEmailHyperlink("Quenwick", kWebAddress, this);
  auto* email = new QLabel("email:", this);
  email->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* mail = new CEmailHyperlink(kSupportAddress, QString("mailto:%1?subject=Tandrel").arg(kSupportAddress), this);

  // The lines below the picture take the room their texts need in the
  // font they are shown in; the box grows with them from its usual 250 x 430.
  for (QLabel* label : {static_cast<QLabel*>(notice), static_cast<QLabel*>(site), email, static_cast<QLabel*>(mail)})
    label->setFont(NormalFont());
  auto need = [](QLabel* label) { return label->sizeHint(); };
  // Every line takes the tallest label's hint, and at least 15.
  const int line = std::max({15, need(notice).height(), need(site).height(), need(email).height(), need(mail).height()});
  const int gap = 5;
  const int emailWidth = std::max(48, need(email).width());
  const int mailWidth = need(mail).width();
  // Example: an email label 48 wide and a mail label 150 wide give 25+48+4+150+6 = 233, so the
  // width stays 250.
  const int w = std::max({250, 25 + emailWidth + 4 + mailWidth + 6, 55 + need(notice).width() + 10,
                          55 + need(site).width() + 10});
  // The version line under the picture is as tall as its font needs.
  versionHeight_ = std::max(15, QFontMetrics(SmallFont()).height());
  const int textTop = kVersionTop + versionHeight_ + 5;
  // Example: a 15-pixel version font gives textTop 243+15+5 = 263, then 263+45+10+6 = 324, so the
  // height stays 430.
  const int h = std::max(430, textTop + 3 * line + 2 * gap + 6);
  setFixedSize(w, h);
  // The picture is centred horizontally: at width 250 it starts at 24, and its bottom at 11+232 =
  // 243 meets kVersionTop.
  pictureRect_ = QRect((w - 202) / 2, 11, 202, 232);
  picture_ = AboutPicture(devicePixelRatioF());
  // Lines stack upward from the bottom edge: at height 430 with 15-pixel lines, mail is at 409,
  // site at 389 and notice at 369.
  const int mailTop = h - 6 - line;
  const int siteTop = mailTop - gap - line;
  const int noticeTop = siteTop - gap - line;
  notice->setGeometry(55, noticeTop, w - 55 - 10, line);
  site->setGeometry(55, siteTop, need(site).width(), line);
  // The mail line reaches further left than the lines above it.
  email->setGeometry(25, mailTop, emailWidth, line);
  mail->setGeometry(25 + emailWidth + 4, mailTop, mailWidth, line);
}

void CAbout::paintEvent(QPaintEvent* event) {
  // The base class paints first, so the picture and the text land on top.
  CDynamicDlg::paintEvent(event);
  QPainter p(this);
  p.drawPixmap(pictureRect_, picture_);
  p.setFont(SmallFont());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(pictureRect_.left(), kVersionTop, pictureRect_.width(), versionHeight_), Qt::AlignHCenter | Qt::AlignVCenter,
             VersionText());
}

}  // namespace tandrel
