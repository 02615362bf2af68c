// Names, paths and file contents shown in the window's widgets show as the
// characters they are, never as markup: a file name that looks like HTML
// is no heading and no picture in a tooltip, a title or a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "platform/settings_store.h"
#include "ui/data_update_dlg.h"
#include "ui/eliding_line_edit.h"
#include "ui/main_frame.h"
#include "test_folder.h"

namespace tandrel {
namespace {

const QString kMarkupName = "<h1>HEADING<img width=200 height=60>.psd";

// What Qt shows of a tooltip or a label of automatic format: markup rendered
// when the text looks like markup, else the text itself.
QString ShownAsText(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

TEST(PlainTextTest, TheNameBoxTooltipShowsTheNameAsItIs) {
  CElidingLineEdit box;
  box.setText("/home/me/" + kMarkupName);
  EXPECT_EQ(ShownAsText(box.toolTip()), "/home/me/" + kMarkupName);
  box.setText("plain.psd");
  EXPECT_EQ(box.toolTip(), "plain.psd") << "a name without markup is left as it is";
}

TEST(PlainTextTest, TheTitleUnderAPreviewShowsTheNameAsItIs) {
  CDataUpdateDlg title;
  title.resize(300, 20);
  title.Show(kMarkupName, "2026-01-01 12:00");
  bool seen = false;
  for (const QLabel* label : title.findChildren<QLabel*>()) {
    if (label->toolTip().isEmpty()) continue;
    seen = true;
    EXPECT_EQ(ShownAsText(label->toolTip()), kMarkupName);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  EXPECT_TRUE(seen);
}

TEST(PlainTextTest, AnErrorMessageShowsTheNameAsItIs) {
  const auto dir = testing_ui::FreshFolderForThisTest("tandrel_plain_");
  {
    CSettingsStore store((dir / "settings.conf").string());
    CMainFrame frame(store);
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shown = box->text();
      format = box->textFormat();
      box->done(QMessageBox::Ok);
    });
    frame.ShowError("cannot open '" + kMarkupName + "'", "Open", QString());
    EXPECT_EQ(shown, "cannot open '" + kMarkupName + "'");
    EXPECT_EQ(format, Qt::PlainText);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tandrel
