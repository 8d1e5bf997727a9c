// Key press to repainted frame in a 100 KB note: our text view (coordinator cycle, layout of the touched
// paragraphs, painting of the visible part) next to a QTextEdit holding the same text as plain text. The
// ratio of the two is the point; run once with the default settings.
#include "tessaline/view/markdown_text_view.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace {

using namespace tessaline;

QString note(qsizetype bytes) {
    QString out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += QStringLiteral(
                   "## Section %1\n\nThe team met on *Tuesday* to review **item %1**, the `config_%1` file "
                   "and [the plan](https://example.com/plan/%1).\n\n"
                   "- first point %1\n- [x] done %1\n- [ ] open %1\n\n> a quote for %1\n\n"
                   "```cpp\nint value = %1;\n```\n\n")
                   .arg(i);
    }
    return out;
}

// One typed letter and its deletion, each followed by a repaint of the window: the note keeps its size.
void typeAndRepaint(QWidget* target, QWidget* painted, bool insert) {
    QKeyEvent press(QEvent::KeyPress, insert ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                    insert ? QStringLiteral("x") : QString());
    QApplication::sendEvent(target, &press);
    painted->repaint();
}

void BM_TextViewKeyToFrame(benchmark::State& state) {
    const QString text = note(100 * 1024);
    QScrollArea area;
    area.resize(700, 600);
    area.setWidgetResizable(true);
    auto* view = new MarkdownTextView;
    view->setFitsContent(true);
    area.setWidget(view);
    area.show();
    const qsizetype at = text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3;
    view->setMarkdown(text, Range{at, 0});
    QCoreApplication::processEvents();
    view->setFocus();
    view->scrollRangeToVisible({at, 0});
    QCoreApplication::processEvents();
    bool insert = true;
    for (auto _ : state) {
        typeAndRepaint(view, area.viewport(), insert);
        insert = !insert;
    }
}
BENCHMARK(BM_TextViewKeyToFrame)->Unit(benchmark::kMicrosecond);

void BM_QTextEditKeyToFrame(benchmark::State& state) {
    const QString text = note(100 * 1024);
    QTextEdit edit;
    edit.resize(700, 600);
    edit.setPlainText(text);
    edit.show();
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(int(text.indexOf(QStringLiteral("Tuesday"), text.size() / 2) + 3));
    edit.setTextCursor(cursor);
    edit.ensureCursorVisible();
    edit.setFocus();
    QCoreApplication::processEvents();
    bool insert = true;
    for (auto _ : state) {
        typeAndRepaint(&edit, edit.viewport(), insert);
        insert = !insert;
    }
}
BENCHMARK(BM_QTextEditKeyToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
