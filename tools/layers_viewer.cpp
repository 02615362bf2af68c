// tandrel-lists LEFT.psd RIGHT.psd: the two layers lists of a comparison in
// a window of their own, to try folding, scrolling and selecting in step.
#include <QApplication>
#include <cstdio>
#include <string>

#include "stream/text_encoding.h"
#include "ui/layers_test_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: tandrel-lists LEFT.psd RIGHT.psd\n");
    return 2;
  }
  tandrel::CLayersTestWindow window;
  std::string error;
  if (!window.Load(args[1].toStdString(), args[2].toStdString(), error)) {
    // The reason can hold a layer name from the file.
    std::fprintf(stderr, "tandrel-lists: %s\n", tandrel::CleanText(error, tandrel::CleanFor::kLayerName).c_str());
    return 2;
  }
  window.setWindowTitle(QStringLiteral("%1 - %2").arg(args[1], args[2]));
  window.show();
  return QApplication::exec();
}
