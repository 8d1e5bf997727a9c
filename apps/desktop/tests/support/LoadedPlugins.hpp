// How many of Qt's image format plugins this process has loaded, each named on the standard error.
#pragma once

#include <cstdio>
#include <cstring>

#include <link.h>

inline int loadedImageFormatPlugins() {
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
