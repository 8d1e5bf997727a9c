// The application's window is made under the design style: its menu bar shows the style's extension
// button and reads no image file, which would load every image format plugin of the system.
#include "Design/DesignStyle.hpp"
#include "Window/Application.hpp"

#include <QApplication>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <link.h>

namespace {

int imageFormatPlugins() {
    int plugins = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* count) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/")) {
                std::fprintf(stderr, "loaded %s\n", info->dlpi_name);
                ++*static_cast<int*>(count);
            }
            return 0;
        },
        &plugins);
    return plugins;
}

// A fresh process (the binary run again for this test alone): what another test loaded stays out of it.
TEST(ApplicationStyle, TheWindowIsMadeUnderTheDesignStyleAndLoadsNoImageFormatPlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (imageFormatPlugins() != 0) std::exit(2);
            Application application(nullptr);
            if (!qobject_cast<DesignStyle*>(application.window().menuBar()->style())) std::exit(3);
            std::exit(imageFormatPlugins() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
