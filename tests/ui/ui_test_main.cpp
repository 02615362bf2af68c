// GoogleTest main for the widget tests: one QApplication on the offscreen
// platform for the whole run, so widgets can be created, driven with
// QTest's event helpers and grabbed without a display.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
