// A long single-line title (a megabyte from a server, or pasted) in the meeting page's title field, next to
// a plain QLabel showing the same title elided by Qt to the same width: the field given the title and shown
// (its layout and first paint), a key typed at the title's end, a paste of the whole title into an empty
// field, and the home row's elided paint of that title. Offscreen; the last line reports field / label for
// each size.
#include "Design/Elision.hpp"
#include "Meetings/NoteTitleField.hpp"
#include "ratio_report.hpp"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 640;

QString title(qsizetype length) {
    const QString words = QStringLiteral("Quarterly planning with the whole design team about the launch ");
    QString text;
    text.reserve(length + words.size());
    while (text.size() < length) text += words;
    return text.left(length);
}

QFont titleFont() {
    QFont font(QStringLiteral("Instrument Serif"));
    font.setPixelSize(36);
    return font;
}

void BM_TitleFieldOpen(benchmark::State& state) {
    const QString text = title(state.range(0));
    for (auto _ : state) {
        QWidget window;
        window.resize(kWidth, 120);
        auto* field = new NoteTitleField(&window);
        field->setFont(titleFont());
        field->setGeometry(0, 0, kWidth, 100);
        field->setText(text);
        window.show();
        field->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(field->lineCount());
    }
}
BENCHMARK(BM_TitleFieldOpen)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ElidedLabelOpen(benchmark::State& state) {
    const QString text = title(state.range(0));
    for (auto _ : state) {
        QWidget window;
        window.resize(kWidth, 120);
        auto* label = new QLabel(&window);
        label->setFont(titleFont());
        label->setGeometry(0, 0, kWidth, 100);
        label->setText(QFontMetrics(titleFont()).elidedText(text, Qt::ElideRight, kWidth));
        window.show();
        label->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ElidedLabelOpen)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A key at the end of the title: the caret taken there with Ctrl+End first, outside the timing.
void BM_TitleFieldKey(benchmark::State& state) {
    const QString text = title(state.range(0));
    QWidget window;
    window.resize(kWidth, 120);
    auto* field = new NoteTitleField(&window);
    field->setFont(titleFont());
    field->setGeometry(0, 0, kWidth, 100);
    field->setText(text);
    window.show();
    field->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        QTest::keyClick(field, typed ? Qt::Key_Backspace : Qt::Key_X);
        field->repaint();
        QCoreApplication::processEvents();
        typed = !typed;
    }
}
BENCHMARK(BM_TitleFieldKey)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TitleFieldPaste(benchmark::State& state) {
    const QString text = title(state.range(0));
    QApplication::clipboard()->setText(text);
    for (auto _ : state) {
        QWidget window;
        window.resize(kWidth, 120);
        auto* field = new NoteTitleField(&window);
        field->setFont(titleFont());
        field->setGeometry(0, 0, kWidth, 100);
        window.show();
        field->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        field->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TitleFieldPaste)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The one-line cut the rows and labels paint with, next to Qt's over the whole text.
void BM_BoundedElision(benchmark::State& state) {
    const QString text = title(state.range(0));
    const QFontMetricsF metrics(titleFont());
    for (auto _ : state) benchmark::DoNotOptimize(Elision::elided(metrics, text, kWidth));
}
BENCHMARK(BM_BoundedElision)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QtElision(benchmark::State& state) {
    const QString text = title(state.range(0));
    const QFontMetricsF metrics(titleFont());
    for (auto _ : state) benchmark::DoNotOptimize(metrics.elidedText(text, Qt::ElideRight, kWidth));
}
BENCHMARK(BM_QtElision)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::ClosingLineReporter reporter([](const bench::Medians& times) {
        for (const char* size : {"100000", "1000000"}) {
            const auto at = [&](const char* name) {
                return times.real(std::string(name) + "/" + size + "/real_time");
            };
            std::printf(
                "%s characters: field open %.2f ms, elided label open %.2f ms (field/label %.2f); key %.2f "
                "ms; "
                "paste %.2f ms; bounded elision %.3f ms, Qt's %.3f ms\n",
                size, at("BM_TitleFieldOpen"), at("BM_ElidedLabelOpen"),
                at("BM_ElidedLabelOpen") > 0 ? at("BM_TitleFieldOpen") / at("BM_ElidedLabelOpen") : 0.0,
                at("BM_TitleFieldKey"), at("BM_TitleFieldPaste"), at("BM_BoundedElision"),
                at("BM_QtElision"));
        }
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
