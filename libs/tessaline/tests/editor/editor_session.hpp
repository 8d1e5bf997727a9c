// A headless editor for the tests: a text buffer, its coordinator and a fake view whose layout puts every
// unit 7 points wide on one line. Scripts type text and run the view's commands the way the real view does:
// the coordinator is asked first, then the view's standard behaviour runs.
#pragma once

#include "tessaline/editor/native_text_view_coordinator.hpp"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tessaline {

inline std::ostream& operator<<(std::ostream& os, const Range& r) {
    return os << '(' << r.location << ", " << r.length << ')';
}

namespace test {

class FakeView : public EditorView {
  public:
    bool inWindow = true;
    std::vector<Color> caretColors;
    std::vector<SpellingServices> spelling;
    std::vector<Range> scrolledTo;
    std::vector<std::vector<Range>> restyles;
    std::optional<double> columnWidth;  // none: no laid-out column

    bool isInWindow() const override { return inWindow; }
    void setInsertionPointColor(const Color& c) override { caretColors.push_back(c); }
    void setSpellingServices(const SpellingServices& s) override { spelling.push_back(s); }
    std::optional<QRectF> viewportRect(Range r) const override {
        return QRectF(7.0 * static_cast<double>(r.location), 0, 7.0 * static_cast<double>(r.length), 14);
    }
    void scrollRangeToVisible(Range r) override { scrolledTo.push_back(r); }
    void restyled(const std::vector<Range>& scopes) override { restyles.push_back(scopes); }
    std::optional<double> textColumnWidth() const override { return columnWidth; }
};

inline EditorConfiguration defaultConfiguration() {
    EditorConfiguration c;
    c.markdown.extensions = {std::make_shared<StrikethroughExtension>(),
                             std::make_shared<HighlightExtension>()};
    return c;
}

// "|" marks the caret; "«" and "»" a selection; "¦" stands for a literal "|".
struct Marked {
    QString text;
    Range selection;
};

inline Marked parseMarked(const QString& marked) {
    Marked out;
    qsizetype start = -1;
    for (QChar c : marked) {
        if (c == u'|') {
            out.selection = {out.text.size(), 0};
        } else if (c == QChar(0xAB)) {
            start = out.text.size();
        } else if (c == QChar(0xBB)) {
            out.selection = {start, out.text.size() - start};
        } else if (c == QChar(0xA6)) {
            out.text += u'|';
        } else {
            out.text += c;
        }
    }
    return out;
}

inline QString marked(const QString& text, Range sel) {
    QString out = text;
    out.replace(u'|', QChar(0xA6));
    if (sel.length == 0) return out.insert(sel.location, u'|');
    out.insert(sel.end(), QChar(0xBB));
    return out.insert(sel.location, QChar(0xAB));
}

class Session {
  public:
    explicit Session(EditorConfiguration configuration = defaultConfiguration())
        : coordinator(buffer, &view, QStringLiteral("Sans"), 14) {
        coordinator.apply(configuration);
        coordinator.onTextMutation = [this](const MarkdownTextMutation& m) { mutations.push_back(m); };
    }

    // Loads a marked text as a document and places the selection.
    void load(const QString& markedText) {
        const Marked m = parseMarked(markedText);
        coordinator.touchUndoRecency(coordinator.documentKey());
        coordinator.rebuildDocument(m.text, false, m.selection);
        buffer.setSelection(m.selection);
        drain();
        mutations.clear();
    }

    QString state() const { return marked(buffer.text(), buffer.selection()); }

    void typeText(const QString& text) {
        coordinator.setCurrentInput(InputKind::KeyDown);
        for (QChar c : text) {
            if (c == u'\n')
                command(QStringLiteral("insertNewline"));
            else if (c == u'\t')
                command(QStringLiteral("insertTab"));
            else
                buffer.replace(buffer.selection(), QString(c), EditOrigin::Typing);
        }
        coordinator.setCurrentInput(InputKind::None);
    }

    // Runs one command: the coordinator first, then the view's standard behaviour. True when the
    // coordinator took it.
    bool command(const QString& name) {
        coordinator.setCurrentInput(InputKind::KeyDown);
        if (coordinator.doCommand(name)) return true;
        const Range sel = buffer.selection();
        if (name == QLatin1String("insertNewline")) {
            buffer.replace(sel, QStringLiteral("\n"), EditOrigin::Typing);
        } else if (name == QLatin1String("insertTab")) {
            buffer.replace(sel, QStringLiteral("\t"), EditOrigin::Typing);
        } else if (name == QLatin1String("deleteBackward")) {
            if (sel.length > 0)
                buffer.replace(sel, QString(), EditOrigin::Typing);
            else if (sel.location > 0)
                buffer.replace({sel.location - 1, 1}, QString(), EditOrigin::Typing);
        } else if (name == QLatin1String("moveLeft")) {
            buffer.setSelection(
                {sel.length > 0 ? sel.location : std::max<qsizetype>(0, sel.location - 1), 0});
        } else if (name == QLatin1String("moveRight")) {
            buffer.setSelection(
                {sel.length > 0 ? sel.end() : std::min(buffer.length(), sel.location + 1), 0});
        }
        return false;
    }

    // Steps of a script: "<ret>", "<tab>", "<btab>", "<bs>", "<left>", "<right>", "<undo>", "<redo>", or
    // text.
    void run(const std::vector<QString>& steps) {
        for (const QString& s : steps) {
            if (s == QLatin1String("<ret>"))
                command(QStringLiteral("insertNewline"));
            else if (s == QLatin1String("<tab>"))
                command(QStringLiteral("insertTab"));
            else if (s == QLatin1String("<btab>"))
                command(QStringLiteral("insertBacktab"));
            else if (s == QLatin1String("<bs>"))
                command(QStringLiteral("deleteBackward"));
            else if (s == QLatin1String("<left>"))
                command(QStringLiteral("moveLeft"));
            else if (s == QLatin1String("<right>"))
                command(QStringLiteral("moveRight"));
            else if (s == QLatin1String("<undo>"))
                buffer.undo();
            else if (s == QLatin1String("<redo>"))
                buffer.redo();
            else
                typeText(s);
        }
        drain();
    }

    // Runs the queued main-loop work (binding writes, inline state, command memory).
    static void drain() { QCoreApplication::processEvents(); }

    TextBuffer buffer;
    FakeView view;
    NativeTextViewCoordinator coordinator;
    std::vector<MarkdownTextMutation> mutations;
};

// Every unit's attributes, for comparing two stores.
inline std::vector<TextAttributes> units(const AttributeStore& store) {
    std::vector<TextAttributes> out;
    for (qsizetype i = 0; i < store.length(); ++i) out.push_back(store.attributesAt(i));
    return out;
}

}  // namespace test
}  // namespace tessaline
