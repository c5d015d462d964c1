// One QApplication for the whole test program, made on the main thread before any
// test runs, with the front end's fonts and Spanish texts as the programs set them.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/fonts.h"
#include "platform/qt/translation.h"

namespace {

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "zorva-qt-test";
    static char* argv[] = {name, nullptr};
    // These tests draw off screen whatever display the shell that runs them has.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qtfe::install_font_substitutions();
    qtfe::install_spanish_translation();
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
