// GoogleTest main for the widget tests: one QApplication on the offscreen
// platform for the whole run, so widgets can be created, driven with
// QTest's event helpers and grabbed without a display.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // No desktop applications: the image editor is only what a test sets.
  for (const char* variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    qputenv(variable, "/nonexistent/tandrel-ui-tests");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
