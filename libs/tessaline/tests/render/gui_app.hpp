// One QApplication for the Markdown engine's widget tests (fonts, pixels, menus): offscreen, or on the X
// server of $DISPLAY for the tests that need a real clipboard.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace tessaline::test {

class GuiEnvironment : public ::testing::Environment {
  public:
    explicit GuiEnvironment(bool onDisplay = false) : onDisplay_(onDisplay) {}

    void SetUp() override {
        qputenv("QT_QPA_PLATFORM",
                onDisplay_ && !qEnvironmentVariableIsEmpty("DISPLAY") ? "xcb" : "offscreen");
        if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    bool onDisplay_;
    int argc_ = 1;
    char name_[16] = "tessaline_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

}  // namespace tessaline::test
