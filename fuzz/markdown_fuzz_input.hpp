// What the Markdown engine's fuzz targets share: the text of the input bytes and the syntax registries the
// editor and its hosts configure.
#pragma once

#include "tessaline/directive_model.hpp"
#include "tessaline/extension_registry.hpp"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace markdown_fuzz {

using namespace tessaline;

// Bytes as text: UTF-8 (what notes hold), or, when `rawUnits`, as UTF-16 units taken as they are, so unpaired
// surrogates and every code unit reach the parsers.
inline QString textOf(const std::uint8_t* data, std::size_t size, bool rawUnits) {
    if (!rawUnits) return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString out(qsizetype(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        out[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return out;
}

struct Syntax {
    std::vector<ExtensionPtr> extensions;
    std::vector<DirectivePtr> directives;
    ExtensionRegistry registry;
};

// 0: nothing registered (the application's editor); 1: the built-in extensions; 2: those and the font and
// colour directives.
inline const Syntax& syntax(int which) {
    static const Syntax none{{}, {}, ExtensionRegistry::empty()};
    static const Syntax builtins = [] {
        std::vector<ExtensionPtr> e{std::make_shared<StrikethroughExtension>(),
                                    std::make_shared<HighlightExtension>(),
                                    std::make_shared<ContainerExtension>(Color::rgb(1, 2, 3))};
        return Syntax{e, {}, ExtensionRegistry(e, DirectiveRegistry({}, {}))};
    }();
    static const Syntax directives = [] {
        std::vector<ExtensionPtr> e = builtins.extensions;
        std::vector<DirectivePtr> d{std::make_shared<FontDirective>(), std::make_shared<ColorDirective>()};
        return Syntax{e, d, ExtensionRegistry(e, DirectiveRegistry(d, {}))};
    }();
    return which == 0 ? none : which == 1 ? builtins : directives;
}

// A broken promise of the engine: the fuzzer keeps the input.
[[noreturn]] inline void fail() {
    std::abort();
}

}  // namespace markdown_fuzz
