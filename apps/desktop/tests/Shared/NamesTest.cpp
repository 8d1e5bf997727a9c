// The one trimming rule for names: Unicode white space at both ends goes, everything else stays.
#include "Shared/Names.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Names, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Row {
        const char* name;
        std::string typed;
        std::string saved;
    };
    const Row rows[] = {
        {"ASCII spaces, tabs and line breaks", " \t\nAna Souza\r\n ", "Ana Souza"},
        {"no-break spaces only", "\u00A0\u00A0", ""},
        {"narrow no-break, figure, ideographic spaces", "\u202F\u2007Design\u3000", "Design"},
        {"line and paragraph separators", "\u2028Team\u2029", "Team"},
        {"inner white space stays", " Ana\u00A0 Maria ", "Ana\u00A0 Maria"},
        {"a zero-width space is no white space", "\u200BAna", "\u200BAna"},
        {"letters outside ASCII at the ends", " \u00C9lodie \u00E7 ", "\u00C9lodie \u00E7"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Names::trimmed(row.typed), row.saved) << row.name;
    }
}
