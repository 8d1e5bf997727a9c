#include "Base/BidiText.hpp"

#include <QChar>
#include <QList>

#include <cstddef>
#include <vector>

namespace BidiText {

namespace {

constexpr char16_t kLRE = 0x202A, kRLE = 0x202B, kPDF = 0x202C, kLRO = 0x202D, kRLO = 0x202E;
constexpr char16_t kLRI = 0x2066, kRLI = 0x2067, kFSI = 0x2068, kPDI = 0x2069;
// Openers kept at most: each raises the embedding level by one or two, and the algorithm's limit is 125,
// so the kept ones stay well within it even inside a few isolates of the surrounding text.
constexpr std::size_t kMaxDepth = 32;

bool opensEmbedding(char16_t c) {
    return c == kLRE || c == kRLE || c == kLRO || c == kRLO;
}

bool opensIsolate(char16_t c) {
    return c == kLRI || c == kRLI || c == kFSI;
}

// The bidirectional class B: every control is closed at a paragraph's end.
bool endsParagraph(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x1C || c == 0x1D || c == 0x1E || c == 0x85 || c == 0x2029;
}

bool isControl(char16_t c) {
    return opensEmbedding(c) || opensIsolate(c) || c == kPDF || c == kPDI;
}

struct Opened {
    bool isolate;
    bool kept;  // false past the depth limit: dropped, and so is its terminator
};

// Appends one paragraph of the value (no paragraph separator inside), its controls balanced.
void appendClosed(QString& out, QStringView paragraph) {
    std::vector<Opened> open;
    for (const QChar ch : paragraph) {
        const char16_t c = ch.unicode();
        if (opensEmbedding(c) || opensIsolate(c)) {
            const bool kept = open.size() < kMaxDepth;
            open.push_back({opensIsolate(c), kept});
            if (kept) out += ch;
        } else if (c == kPDF) {
            // Closes the last embedding opened inside the current isolate, or nothing.
            if (open.empty() || open.back().isolate) continue;
            if (open.back().kept) out += ch;
            open.pop_back();
        } else if (c == kPDI) {
            // Closes the last isolate and every embedding opened inside it, or nothing.
            std::size_t at = open.size();
            while (at > 0 && !open[at - 1].isolate) --at;
            if (at == 0) continue;
            if (open[at - 1].kept) out += ch;
            open.resize(at - 1);
        } else {
            out += ch;
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->kept) out += QChar(it->isolate ? kPDI : kPDF);
    }
}

// Calls `paragraph` for each run between paragraph separators and `separator` for each separator.
template <typename Paragraph, typename Separator>
void eachParagraph(const QString& value, Paragraph paragraph, Separator separator) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (!endsParagraph(value.at(i).unicode())) continue;
        paragraph(QStringView(value).sliced(start, i - start));
        separator(value.at(i));
        start = i + 1;
    }
    paragraph(QStringView(value).sliced(start));
}

}  // namespace

QString closed(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    eachParagraph(
        value, [&](QStringView paragraph) { appendClosed(out, paragraph); }, [&](QChar c) { out += c; });
    return out;
}

std::string closed(std::string_view utf8) {
    return closed(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))).toStdString();
}

QString isolated(const QString& value) {
    QString out;
    out.reserve(value.size() + 4);
    eachParagraph(
        value,
        [&](QStringView paragraph) {
            if (paragraph.isEmpty()) return;
            out += QChar(kFSI);
            appendClosed(out, paragraph);
            out += QChar(kPDI);
        },
        [&](QChar c) { out += c; });
    return out;
}

std::string isolated(std::string_view utf8) {
    return isolated(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))).toStdString();
}

bool canReorder(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirPDF:
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirPDI:
                return true;
            default:
                break;
        }
    }
    return false;
}

QString inLine(const QString& value, const QString& line) {
    return canReorder(value) || canReorder(line) ? isolated(value) : value;
}

std::string inLine(std::string_view value, std::string_view line) {
    const QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    const QString around = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return canReorder(text) || canReorder(around) ? isolated(text).toStdString() : std::string(value);
}

QString withoutControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (!isControl(ch.unicode())) out += ch;
    }
    return out;
}

}  // namespace BidiText
