#pragma once
// The information strip under a preview: the file's title on the left and
// "last updated: ..." on the right, in a sunken frame.
#include <QWidget>

class QLabel;

namespace tandrel {

class CDataUpdateDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CDataUpdateDlg(QWidget* parent = nullptr);
  // Both texts empty for an empty side.
  void Show(const QString& title, const QString& time);
  QString Title() const { return titleText_; }
  // The title as it shows: cut in the middle with "…" where the strip is too narrow.
  QString ShownTitle() const;
  QString Time() const;
  // What the time is (UTC, and the local time); empty for an empty side.
  void SetTimeTooltip(const QString& text);
  QString TimeTooltip() const;
  // The preview above has the keyboard focus: the strip's top edge says so
  // in the highlight colour.
  void SetPreviewFocused(bool focused);
  bool PreviewFocused() const { return previewFocused_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Arrange();
  QLabel* title_;
  QString titleText_;
  QLabel* time_;
  bool previewFocused_ = false;
};

}  // namespace tandrel
