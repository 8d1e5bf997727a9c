// The application's window is made under the design style: its menu bar shows the style's extension
// button and reads no image file, which would load every image format plugin of the system.
#include "Design/DesignStyle.hpp"
#include "LoadedPlugins.hpp"
#include "Window/Application.hpp"

#include <QApplication>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A fresh process (the binary run again for this test alone): what another test loaded stays out of it.
TEST(ApplicationStyle, TheWindowIsMadeUnderTheDesignStyleAndLoadsNoImageFormatPlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends with _Exit: what it made is left as it is, and the sanitized build's leak check does
    // not count it.
    EXPECT_EXIT(
        {
            if (loadedImageFormatPlugins() != 0) std::_Exit(2);
            Application application(nullptr);
            if (!qobject_cast<DesignStyle*>(application.window().menuBar()->style())) std::_Exit(3);
            std::_Exit(loadedImageFormatPlugins() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
