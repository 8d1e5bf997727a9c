// The text view's tests: one offscreen application, an editor in a window, and clicks at text positions.
#pragma once

#include "tessaline/extension_registry.hpp"
#include "tessaline/view/markdown_text_view.hpp"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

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

inline EditorConfiguration viewConfiguration() {
    EditorConfiguration c;
    c.markdown.extensions = {std::make_shared<StrikethroughExtension>(),
                             std::make_shared<HighlightExtension>()};
    c.markdown.textInsets = {12, 10};
    return c;
}

// An editor alone in a shown window.
struct Editor {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MarkdownTextView* view = nullptr;

    explicit Editor(const QString& markdown, int width = 420, int height = 300,
                    EditorConfiguration configuration = viewConfiguration()) {
        view = new MarkdownTextView(window.get());
        view->setBaseFont(QStringLiteral("DejaVu Sans"), 14);
        view->setConfiguration(configuration);
        view->resize(width, height);
        window->resize(width, height);
        window->show();
        view->setMarkdown(markdown, Range{0, 0});
        view->setFocus();
        QCoreApplication::processEvents();
    }

    QString text() const { return view->displayText(); }
    Range selection() const { return view->selection(); }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, at.toPoint());
    }
    // The middle of the character at `index`.
    QPointF characterCenter(qsizetype index) const {
        const QRectF a = view->caretRect(index), b = view->caretRect(index + 1);
        return {(a.left() + b.left()) / 2, a.center().y()};
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(view, key, modifiers); }
    void type(const QString& text) { QTest::keyClicks(view, text); }
};

// A view shown with `text` in a resizable scroll area; `fits` makes it grow with its text, as a note's page
// holds it.
struct ScrollAreaView {
    QScrollArea area;
    MarkdownTextView* view = new MarkdownTextView;

    ScrollAreaView(const QString& text, bool fits, int width, int height,
                   Qt::ScrollBarPolicy bar = Qt::ScrollBarAsNeeded) {
        area.resize(width, height);
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        area.setVerticalScrollBarPolicy(bar);
        view->setFitsContent(fits);
        view->setBaseFont(QStringLiteral("DejaVu Sans"), 14);
        view->setConfiguration(viewConfiguration());
        area.setWidget(view);
        area.show();
        view->setMarkdown(text, Range{0, 0});
    }
};

}  // namespace test
}  // namespace tessaline
