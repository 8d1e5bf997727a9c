// One offscreen QApplication for the rendering tests (fonts and pixels need it).
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace tessaline::test {

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    int argc_ = 1;
    char name_[16] = "render_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

}  // namespace tessaline::test
