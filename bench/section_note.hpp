// The benchmarks' long note: every kind of block, each section numbered apart, at least `bytes` long.
#pragma once

#include <QString>

inline QString sectionNote(qsizetype bytes) {
    QString out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += QStringLiteral(
                   "## Section %1\n\nThe team met on *Tuesday* to review **item %1**, the `config_%1` file "
                   "and [the plan](https://example.com/plan/%1). Notes follow \\* with an escape.\n\n"
                   "- first point %1\n- [x] done %1\n- [ ] open %1\n\n> a quote for %1\n\n"
                   "```cpp\nint value = %1;\n```\n\n1. one\n1. two\n\n")
                   .arg(i);
    }
    return out;
}
