/*
 * Builds the colours-and-signs help as HTML from the shared row legend table and shows it in a
 * dialog that deletes itself on close. Each table row uses the same background and text colour
 * functions as the lists, so the swatches match what is painted.
 */
#include "ui/legend_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "views/row_drawing.h"
#include "views/row_signs.h"

namespace tandrel {

namespace {

// Drops any top byte and pads to six hex digits; e.g. 0xFF gives "#0000ff".
QString Hex(uint32_t rgb) { return QString("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QChar('0')); }

}  // namespace

QString LegendHtml() {
  QString html = "<p>Each row of the lists says its status three ways: its colour, a sign at its right end and a "
                 "word in its tooltip and in the status bar.</p><table cellspacing=\"0\" cellpadding=\"4\">";
  html += "<tr><th>Row</th><th>Sign</th><th>Status</th><th>Meaning</th></tr>";
  for (const LegendEntry& entry : RowLegend()) {
    const QString text = Hex(RowTextColor(entry.rgb));
    // The uncounted-changes mark is drawn in amber, whatever the row's colour.
    const QString glyphColour = QString(entry.word) == "not counted" ? Hex(kUncountedMarkFill) : text;
    // %1 is the swatch background, %2 its text colour, %3 the sign's colour; only the meaning is
    // HTML-escaped.
    html += QString("<tr><td style=\"background:%1;color:%2\">&nbsp;Layer&nbsp;</td>"
                    "<td align=\"center\" style=\"background:%1;color:%3\"><b>%4</b></td><td>%5</td><td>%6</td></tr>")
                .arg(Hex(entry.rgb), text, glyphColour, QString::fromUtf8(entry.glyph), QString(entry.word),
                     QString(entry.meaning).toHtmlEscaped());
  }
  html += "</table><p>The selected row turns dark (light in a dark palette), with an outline and a bar at its left "
          "edge. When a moved row is selected, its partner in the other list is marked with a side bar.</p>";
  return html;
}

void ShowLegend(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  // The dialog frees itself when closed, so the caller keeps no pointer.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle("Colours and signs");
  dialog->setObjectName("legendDialog");
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QLabel(LegendHtml(), dialog);
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button emits rejected, which closes the dialog and so deletes it.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->show();
}

}  // namespace tandrel
