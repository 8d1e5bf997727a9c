// A value put into a sentence can reorder only itself: whatever directional controls and letters it holds,
// the sentence's own words stay where they are, read as the bidirectional algorithm orders them (ICU's ubidi)
// and as the text engine that draws them lays them out (QTextLayout).
#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

#include <gtest/gtest.h>

#include <unicode/ubidi.h>

#include <QFont>
#include <QTextLayout>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

// Failures show the texts, each control as its code point.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"';
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Format)
            *os << "<U+" << QString::number(c.unicode(), 16).toUpper().toStdString() << '>';
        else
            *os << QString(c).toStdString();
    }
    *os << '"';
}

namespace {

const QString kRLO = QStringLiteral("\u202E"), kLRO = QStringLiteral("\u202D"),
              kRLE = QStringLiteral("\u202B"), kLRE = QStringLiteral("\u202A"),
              kPDF = QStringLiteral("\u202C"), kRLI = QStringLiteral("\u2067"),
              kLRI = QStringLiteral("\u2066"), kFSI = QStringLiteral("\u2068"),
              kPDI = QStringLiteral("\u2069");
const QString kHebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");        // shalom
const QString kArabic = QStringLiteral("\u0645\u0631\u062D\u0628\u0627");  // marhaba

// The text in visual order, left to right, without its directional controls, in a paragraph of `level`
// (UBIDI_LTR, or UBIDI_DEFAULT_LTR: the direction of the first strong letter).
QString visual(const QString& text, UBiDiLevel level) {
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()),
                  level, nullptr, &status);
    std::vector<UChar> out(static_cast<std::size_t>(text.size()) + 1);
    const int32_t length = ubidi_writeReordered(bidi, out.data(), static_cast<int32_t>(out.size()),
                                                UBIDI_REMOVE_BIDI_CONTROLS, &status);
    ubidi_close(bidi);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U_SUCCESS(status) ? QString(reinterpret_cast<const QChar*>(out.data()), length) : QString();
}

// Where the text engine draws each character of `line`: its left and right edges (empty for the controls).
struct Span {
    qreal left = 0;
    qreal right = 0;
};
std::vector<Span> drawnSpans(const QString& line) {
    QTextLayout layout(line, QFont(QStringLiteral("sans"), 12));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(100000);
    layout.endLayout();
    std::vector<Span> spans;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qreal a = textLine.cursorToX(static_cast<int>(i), QTextLine::Leading);
        const qreal b = textLine.cursorToX(static_cast<int>(i), QTextLine::Trailing);
        spans.push_back({std::min(a, b), std::max(a, b)});
    }
    return spans;
}

// The value's characters inside the filled sentence: [start, end) of the sentence.
struct Placed {
    qsizetype start;
    qsizetype end;
};

// Whether everything drawn before `start` lies left of everything drawn in [start, end), and that left of
// everything drawn from `end` on: the value keeps its slot, and the words around it keep theirs.
::testing::AssertionResult staysInItsSlot(const QString& line, Placed value) {
    const std::vector<Span> spans = drawnSpans(line);
    auto extent = [&](qsizetype from, qsizetype to) {
        Span out{1e9, -1e9};
        for (qsizetype i = from; i < to; ++i) {
            if (spans[static_cast<std::size_t>(i)].right - spans[static_cast<std::size_t>(i)].left < 0.01)
                continue;
            out.left = std::min(out.left, spans[static_cast<std::size_t>(i)].left);
            out.right = std::max(out.right, spans[static_cast<std::size_t>(i)].right);
        }
        return out;
    };
    const Span before = extent(0, value.start), inside = extent(value.start, value.end),
               after = extent(value.end, line.size());
    if (before.right > inside.left + 0.5 || inside.right > after.left + 0.5 ||
        before.right > after.left + 0.5)
        return ::testing::AssertionFailure()
               << "drawn before [" << before.left << ", " << before.right << "], value [" << inside.left
               << ", " << inside.right << "], after [" << after.left << ", " << after.right << "]";
    return ::testing::AssertionSuccess();
}

struct IsolationCase {
    const char* name;
    QString value;
};

std::vector<IsolationCase> isolationCases() {
    return {
        {"unterminated RLO", kRLO + "txt.exe"},
        {"terminated RLO", kRLO + "txt.exe" + kPDF},
        {"LRO over right-to-left letters", kLRO + kHebrew + " 12"},
        {"unterminated RLE", kRLE + "abc def"},
        {"LRE over Arabic", kLRE + kArabic + " x"},
        {"stray PDF", "plain" + kPDF + kRLO + "rest"},
        {"unterminated RLI", kRLI + "abc"},
        {"unterminated LRI over Hebrew", kLRI + kHebrew},
        {"unterminated FSI", kFSI + kHebrew + " 7"},
        {"stray PDI before an override", "x" + kPDI + kRLO + "evil"},
        {"PDI closing embeddings inside an isolate", kRLI + kLRE + "ab" + kPDI + kRLO + "cd"},
        {"nested, none closed", kRLO + kLRE + "ab" + kRLI + "cd" + kLRO + "ef"},
        {"Hebrew letters only", kHebrew + " " + kHebrew},
        {"Arabic with digits at its end", kArabic + " 2026"},
        {"deeper than the algorithm nests", QString(200, QChar(0x202E)) + "deep" + QString(3, QChar(0x2067))},
        {"right-to-left mark", QStringLiteral("\u200F") + "abc!"},
    };
}

// Each value in the sentences of the application: alone, beside a number, beside another value.
TEST(BidiTextTest, AnIsolatedValueReordersOnlyItself) {
    for (const IsolationCase& c : isolationCases()) {
        SCOPED_TRACE(c.name);
        const QString isolated = BidiText::isolated(c.value);
        const QString alone = visual(BidiText::closed(c.value), UBIDI_DEFAULT_LTR);
        // "Moved to %@ today": the words before and after in place, the value as it reads alone.
        const QString sentence = "Moved to " + isolated + " today";
        EXPECT_EQ(visual(sentence, UBIDI_LTR), "Moved to " + alone + " today");
        EXPECT_TRUE(staysInItsSlot(sentence, {9, 9 + isolated.size()}));
        // A number after the value does not join a right-to-left run of it.
        const QString counted =
            QString::fromStdString(Texts::put("%@ · %lld notes", {c.value.toStdString(), "3"}));
        EXPECT_EQ(visual(counted, UBIDI_LTR), alone + " · 3 notes");
        EXPECT_TRUE(staysInItsSlot(counted, {0, isolated.size()}));
        // Two values beside each other keep their order.
        const QString pair = QString::fromStdString(
            Texts::put("%@, %@ and others", {c.value.toStdString(), (kHebrew + "!").toStdString()}));
        EXPECT_EQ(visual(pair, UBIDI_LTR),
                  alone + ", " + visual(kHebrew + "!", UBIDI_DEFAULT_LTR) + " and others");
        EXPECT_TRUE(staysInItsSlot(pair, {0, isolated.size()}));
    }
}

// The reproduction's title reversed its sentence's words; the test above would fail on a value put in as
// it came, which this shows for the one case.
TEST(BidiTextTest, AValuePutInAsItCameReordersTheSentence) {
    const QString raw = "Moved to " + kRLO + "txt.exe today";
    EXPECT_NE(visual(raw, UBIDI_LTR).right(6), " today");
    EXPECT_FALSE(staysInItsSlot(raw + " later", {9, 17}));
    EXPECT_EQ(visual(QString::fromStdString(Texts::fill("Moved to %@", {(kRLO + "txt.exe").toStdString()})),
                     UBIDI_LTR),
              "Moved to exe.txt");
}

// What closing keeps and drops: openers closed innermost first before the paragraph ends, terminators that
// close nothing of the value's own dropped, the rest as it stands.
TEST(BidiTextTest, ClosingBalancesTheValueItself) {
    struct Case {
        const char* name;
        QString value;
        QString closed;
    };
    const std::vector<Case> cases = {
        {"no controls", "Weekly sync", "Weekly sync"},
        {"balanced stays", kRLO + "ab" + kPDF + kRLI + "c" + kPDI, kRLO + "ab" + kPDF + kRLI + "c" + kPDI},
        {"open ones closed innermost first", kRLO + "a" + kLRI + "b" + kRLE + "c",
         kRLO + "a" + kLRI + "b" + kRLE + "c" + kPDF + kPDI + kPDF},
        {"stray PDF and PDI dropped", kPDF + "a" + kPDI + "b", "ab"},
        {"PDF cannot close across an isolate", kRLE + "a" + kFSI + "b" + kPDF + "c",
         kRLE + "a" + kFSI + "bc" + kPDI + kPDF},
        {"PDI closes the embeddings inside its isolate", kRLI + kLRE + "a" + kPDI + "b",
         kRLI + kLRE + "a" + kPDI + "b"},
        {"each paragraph closed at its end", kRLO + "a\nb" + kRLI + "c\u2029d",
         kRLO + "a" + kPDF + "\nb" + kRLI + "c" + kPDI + "\u2029d"},
        {"a PDI after a line break closes nothing", kFSI + "a\n" + kPDI + "b", kFSI + "a" + kPDI + "\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BidiText::closed(c.value), c.closed);
        EXPECT_EQ(QString::fromStdString(BidiText::closed(c.value.toStdString())), c.closed);
    }
    // Past the depth the algorithm keeps, openers and their terminators go together.
    const QString deep = QString(40, QChar(0x202B)) + "x" + QString(40, QChar(0x202C)) + "y";
    EXPECT_EQ(BidiText::closed(deep), QString(32, QChar(0x202B)) + "x" + QString(32, QChar(0x202C)) + "y");
}

// Each paragraph of a value is isolated on its own; an empty value stays empty. A filled text isolates the
// texts that could reorder it, positional ones too, and every text of a sentence that could itself; a
// left-to-right text in a left-to-right sentence, and every number, go in as they stand.
TEST(BidiTextTest, IsolationWrapsEachParagraphAndOnlyWhatCanReorder) {
    EXPECT_EQ(BidiText::isolated(QString()), QString());
    EXPECT_EQ(BidiText::isolated(QStringLiteral("ab")), kFSI + "ab" + kPDI);
    EXPECT_EQ(BidiText::isolated(kRLO + "a\nb"), kFSI + kRLO + "a" + kPDF + kPDI + "\n" + kFSI + "b" + kPDI);
    EXPECT_EQ(BidiText::isolated(QStringLiteral("a\n")), kFSI + "a" + kPDI + "\n");
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> values;
        QString filled;
    };
    const std::string hebrew = kHebrew.toStdString();
    const std::vector<Case> cases = {
        {"left-to-right texts as they stand",
         "%2$@ has %1$lld of %2$@",
         {"12", "Ana (draft)!"},
         "Ana (draft)! has 12 of Ana (draft)!"},
        {"a right-to-left text isolated",
         "%2$@ has %1$lld of %2$@",
         {"12", hebrew},
         kFSI + kHebrew + kPDI + " has 12 of " + kFSI + kHebrew + kPDI},
        {"a control isolated and closed",
         "%lld in %@",
         {"4", (kRLO + "x").toStdString()},
         "4 in " + kFSI + kRLO + "x" + kPDF + kPDI},
        {"an Arabic-Indic digit isolated", "Room %@", {"\u0663"}, "Room " + kFSI + "\u0663" + kPDI},
        {"a right-to-left sentence isolates every text",
         hebrew + " %@",
         {"Ana"},
         kHebrew + " " + kFSI + "Ana" + kPDI},
        {"an empty text stays empty", "%@ %@", {"", hebrew}, " " + kFSI + kHebrew + kPDI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string filled = c.values.size() == 2 ? Texts::put(c.text, {c.values[0], c.values[1]})
                                                        : Texts::put(c.text, {c.values[0]});
        EXPECT_EQ(QString::fromStdString(filled), c.filled);
    }
    EXPECT_EQ(BidiText::inLine(QStringLiteral("Ana")), QStringLiteral("Ana"));
    EXPECT_EQ(BidiText::inLine(QStringLiteral("Ana"), kHebrew + " %1"), kFSI + "Ana" + kPDI);
    EXPECT_EQ(BidiText::inLine(std::string_view("x\u2069")), (kFSI + "x" + kPDI).toStdString());
}

// An accessible name reads the value's letters in their logical order, without the controls.
TEST(BidiTextTest, AccessibleNamesDropTheControls) {
    const QString filled =
        QString::fromStdString(Texts::fill("Moved to %@", {(kRLO + "txt.exe").toStdString()}));
    EXPECT_EQ(BidiText::withoutControls(filled), "Moved to txt.exe");
    EXPECT_EQ(BidiText::withoutControls(kLRE + kHebrew + kPDF + QStringLiteral("\u200F")),
              kHebrew + QStringLiteral("\u200F"));
}

}  // namespace
