#pragma once
// The status bar's part about the previews' pixels: the read-out of both
// documents' pixel under the pointer, which stands in the message area while
// the pointer is over a picture (a note shown there is left to run out), and
// the legend of the difference view's shades (shown in that view only).
#include <QObject>

class QLabel;
class QStatusBar;
class QWidget;

namespace tandrel {

class CTandrelView;

class CPreviewStatus : public QObject {
  Q_OBJECT
 public:
  CPreviewStatus(CTandrelView& view, QStatusBar& bar, QObject* parent);

  QWidget* ShadeLegend() const { return legend_; }

 private:
  void ShowPixel(int x, int y, bool over);
  void FollowMode();

  CTandrelView& view_;
  QStatusBar& bar_;
  QString shown_;  // the read-out the bar shows, empty when none
  QWidget* legend_ = nullptr;
};

}  // namespace tandrel
