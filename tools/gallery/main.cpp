// pelmoset-gallery --out DIR [--verify] [--road] [--follow-scheme]: saves a picture of every entry of the
// catalogue, in the light and the dark appearance, as DIR/<area>/<entry>.<state>.<light|dark>.png, offscreen;
// a page also at the window's least and largest size (<entry>.<state>.<least|largest>.<light|dark>.png).
// With --verify it reads every picture back and fails when one is empty or a single flat colour. With
// --check it saves nothing and instead checks every drawn state (LayoutCheck.hpp), failing on each fault it
// names. With --follow-scheme it instead switches the scheme both ways under every picture
// (SchemeFollow.hpp). With --road it also runs the end-to-end road (under the test services: PipeWire, D-Bus,
// the keyring), which saves the real application's window at each step as DIR/Road/<road>-<step>.png.
#include "Base/FormatLocale.hpp"
#include "Base/Log.hpp"
#include "Base/Translations.hpp"
#include "Design/Appearance.hpp"
#include "Design/DesignStyle.hpp"
#include "Design/Fonts.hpp"

#include "App/RootAlerts.hpp"
#include "FocusCheck.hpp"
#include "Gallery.hpp"
#include "LayoutCheck.hpp"
#include "LongNames.hpp"
#include "SchemeFollow.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The offscreen platform's note for each window that asks what it does not do (raise, size hints): a line per
// picture, which says nothing about the pictures.
QtMessageHandler platformHandler = nullptr;
void withoutPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support "))) return;
    platformHandler(type, context, message);
}

// Laid out at its size and shown, as a picture is taken.
void showStage(gallery::Stage& stage) {
    stage.adjustSize();
    // Wrapping text asks for its height at the width it got.
    if (stage.hasHeightForWidth())
        stage.resize(stage.width(), std::max(stage.height(), stage.heightForWidth(stage.width())));
    stage.show();
    // Columns pass a new height up one level per turn of the event loop.
    for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
}

// The entry at one of its sizes (its own when none), on its stage, laid out and shown.
std::unique_ptr<gallery::Stage> staged(const gallery::Entry& entry, const std::optional<QSize>& size) {
    QWidget* content = entry.make();
    if (size) content->setFixedSize(*size);
    auto stage = std::make_unique<gallery::Stage>(content, entry.backdrop);
    showStage(*stage);
    return stage;
}

// The picture's name: <area>/<entry>.<state>[.<size>].<scheme>.
QString pictureName(const gallery::Entry& entry, const QString& size, const char* scheme) {
    QString name = QStringLiteral("%1/%2.%3").arg(entry.area, entry.name, entry.state);
    if (!size.isEmpty()) name += QLatin1Char('.') + size;
    return name + QLatin1Char('.') + QString::fromLatin1(scheme);
}

// The catalogue's entries whose <area>/<entry>.<state> matches `pattern` (every one when it is empty).
std::vector<gallery::Entry> chosen(const QString& pattern) {
    std::vector<gallery::Entry> entries = gallery::catalogue();
    if (pattern.isEmpty()) return entries;
    const QRegularExpression match(pattern);
    std::erase_if(entries, [&](const gallery::Entry& entry) {
        return !match.match(QStringLiteral("%1/%2.%3").arg(entry.area, entry.name, entry.state)).hasMatch();
    });
    return entries;
}

bool verify(const QString& file) {
    const QImage image(file);
    if (image.isNull() || image.width() == 0 || image.height() == 0) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace

// One road program with its pictures in `folder`; its exit code.
[[maybe_unused]] static int runRoadProgram(const QString& program, const QStringList& arguments,
                                           const QString& folder, const QString& platform) {
    QProcess road;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELMOSET_ROAD_PICTURES"), QDir(folder).absolutePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    road.setProcessEnvironment(env);
    road.setProcessChannelMode(QProcess::ForwardedChannels);
    road.start(program, arguments);
    if (!road.waitForStarted() || !road.waitForFinished(-1) || road.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "pelmoset-gallery: %s did not run to its end\n", qPrintable(program));
        return 1;
    }
    return road.exitCode();
}

// The road tests with their pictures in `folder`: the recording's road offscreen and, where it was built,
// the person's road on the X server; the number that failed.
static int runRoad(const QString& folder) {
#ifdef PELMOSET_ROAD_TESTS
    int failed = 0;
    if (runRoadProgram(QStringLiteral(PELMOSET_ROAD_TESTS), {QStringLiteral("--gtest_filter=Road.*")}, folder,
                       qEnvironmentVariable("QT_QPA_PLATFORM")) != 0)
        ++failed;
#ifdef PELMOSET_PERSON_ROAD_TESTS
    if (runRoadProgram(QStringLiteral(PELMOSET_PERSON_ROAD_TESTS), {}, folder, QStringLiteral("xcb")) != 0)
        ++failed;
#endif
    std::printf("the road's pictures are in %s\n", qPrintable(folder));
    return failed;
#else
    (void)folder;
    std::fprintf(stderr, "pelmoset-gallery: this build has no road tests\n");
    return 1;
#endif
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every scheme switch logs at debug: only on request (PELMOSET_LOG_LEVEL=debug), so that what went wrong
    // stands out.
    Log::setStandardErrorLevel(Log::Level::info);
    platformHandler = qInstallMessageHandler(withoutPlatformNotes);
    QApplication app(argc, argv);
    DesignStyle::install();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption check(QStringLiteral("verify"),
                                   QStringLiteral("Fail on an empty or flat picture."));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The interface language (pt-BR, es, zh-Hans, fr, de); English "
                       "without it."),
        QStringLiteral("LANGUAGE"));
    const QCommandLineOption road(
        QStringLiteral("road"),
        QStringLiteral("Also save the application's window at each step of the road."));
    const QCommandLineOption follow(
        QStringLiteral("follow-scheme"),
        QStringLiteral("Switch the scheme both ways under every picture, through the "
                       "portal stand-in of scripts/test-services."));
    parser.addOption(out);
    parser.addOption(check);
    parser.addOption(road);
    parser.addOption(language);
    const QCommandLineOption layout(
        QStringLiteral("check"),
        QStringLiteral("Save nothing; check every state at every size and in both schemes for cut text, "
                       "overlaps, children outside their parent, low contrast and uncounted plurals."));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only the entries whose <area>/<entry>.<state> matches."),
                                  QStringLiteral("PATTERN"));
    const QCommandLineOption longNames(
        QStringLiteral("long-names"),
        QStringLiteral("Save the pictures with every name the states show made long."));
    parser.addOption(longNames);
    parser.addOption(follow);
    parser.addOption(layout);
    parser.addOption(only);
    parser.process(app);
    if (!parser.isSet(out) && !parser.isSet(layout)) {
        std::fprintf(stderr, "pelmoset-gallery: --out DIR is required\n");
        return 2;
    }
    Fonts::registerBundled();
    EnglishNumerus plurals;
    QCoreApplication::installTranslator(&plurals);
    if (parser.isSet(language) && !Translations::install(parser.value(language))) {
        std::fprintf(stderr, "pelmoset-gallery: no interface catalogue for %s\n",
                     qPrintable(parser.value(language)));
        return 2;
    }
    if (parser.isSet(language)) {
        gallery::setLocale(
            feature::Locale{FormatLocale::name(parser.value(language).toStdString(), icu::Locale("en_US"))});
        FormatLocale::apply(parser.value(language).toStdString());
        Fonts::setInterfaceLanguage(parser.value(language));
    }
    if (parser.isSet(layout)) {
        // The watch is asked first; below it the catalogue, then the English forms.
        QTranslator catalogue;
        std::vector<const QTranslator*> below;
        if (parser.isSet(language) && catalogue.load(Translations::catalogue(parser.value(language))))
            below.push_back(&catalogue);
        below.push_back(&plurals);
        gallery::PluralWatch watch(below);
        QCoreApplication::installTranslator(&watch);
        QElapsedTimer clock;
        clock.start();
        int states = 0;
        int faults = 0;
        // The windows of their own a state draws (an alert, an open menu) are checked as they are taken.
        QStringList windowFaults;
        gallery::checkWindows(!parser.isSet(language), &windowFaults);
        // Each state in both schemes, then, where it shows a name, with its names long (in the light scheme:
        // the layout is the same in both).
        const auto checkAt = [&](const gallery::Entry& entry, const std::vector<gallery::Size>& sizes,
                                 std::size_t i, const QString& variant, const char* word,
                                 std::unique_ptr<gallery::Stage> stage) {
            QStringList found =
                gallery::layoutFaults(*stage, stage->grab().toImage(), !parser.isSet(language));
            found += windowFaults;
            windowFaults.clear();
            found += watch.take();
            found.removeDuplicates();
            ++states;
            QString name = sizes[i].name;
            if (!variant.isEmpty()) name = name.isEmpty() ? variant : variant + QLatin1Char('.') + name;
            for (const QString& fault : found)
                std::printf("%s: %s\n", qPrintable(pictureName(entry, name, word)), qPrintable(fault));
            faults += static_cast<int>(found.size());
        };
        for (const gallery::Entry& entry : chosen(parser.value(only))) {
            for (const auto& [scheme, word] :
                 {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
                Appearance::setOverride(scheme);
                std::vector<gallery::Size> sizes{{QString(), std::nullopt}};
                for (std::size_t i = 0; i < sizes.size(); ++i) {
                    windowFaults.clear();  // a window retaken for the state before, at this change
                    std::unique_ptr<gallery::Stage> stage = staged(entry, sizes[i].size);
                    if (i == 0) sizes = gallery::sizesOf(stage->content());
                    checkAt(entry, sizes, i, QString(), word, std::move(stage));
                }
            }
            Appearance::setOverride(ColorScheme::light);
            gallery::setLongNames(true);
            std::vector<gallery::Size> sizes{{QString(), std::nullopt}};
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                windowFaults.clear();
                std::unique_ptr<gallery::Stage> stage = staged(entry, sizes[i].size);
                if (gallery::namesLengthened() == 0) break;
                if (i == 0) sizes = gallery::sizesOf(stage->content());
                checkAt(entry, sizes, i, QStringLiteral("longNames"), "light", std::move(stage));
            }
            gallery::setLongNames(false);
        }
        gallery::checkWindows(true, nullptr);
        Appearance::setOverride(std::nullopt);
        std::printf("%d states checked in %.1f s, %d faults\n", states, clock.elapsed() / 1000.0, faults);
        return faults == 0 ? 0 : 1;
    }
    const QDir root(parser.value(out));
    const std::vector<gallery::Entry> entries = chosen(parser.value(only));
    if (parser.isSet(follow)) {
        std::vector<gallery::StagedPicture> pictures;
        for (const gallery::Entry& entry : entries) {
            pictures.push_back({QStringLiteral("%1/%2.%3").arg(entry.area, entry.name, entry.state), [entry] {
                                    auto stage =
                                        std::make_unique<gallery::Stage>(entry.make(), entry.backdrop);
                                    showStage(*stage);
                                    return std::unique_ptr<QWidget>(std::move(stage));
                                }});
        }
        const int failed = gallery::followScheme(pictures, root);
        if (failed < 0) {
            std::printf("skipped: no portal stand-in (source scripts/test-services)\n");
            return 77;
        }
        return failed == 0 ? 0 : 1;
    }
    gallery::setLongNames(parser.isSet(longNames));
    int failures = 0;
    int saved = 0;
    for (const gallery::Entry& entry : entries) {
        for (const auto& [scheme, word] :
             {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
            Appearance::setOverride(scheme);
            std::vector<gallery::Size> sizes{{QString(), std::nullopt}};
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                std::unique_ptr<gallery::Stage> stage = staged(entry, sizes[i].size);
                if (i == 0) sizes = gallery::sizesOf(stage->content());
                const QString file = root.filePath(pictureName(entry, sizes[i].name, word) + ".png");
                QDir().mkpath(QFileInfo(file).absolutePath());
                if (!stage->grab().save(file)) {
                    std::fprintf(stderr, "pelmoset-gallery: could not save %s\n", qPrintable(file));
                    ++failures;
                    continue;
                }
                ++saved;
                if (parser.isSet(check) && !verify(file)) {
                    std::fprintf(stderr, "pelmoset-gallery: %s is empty\n", qPrintable(file));
                    ++failures;
                }
                if (parser.isSet(check) && scheme == ColorScheme::light && i == 0) {
                    for (const QString& control : gallery::controlsTakingClickFocus(*stage)) {
                        std::fprintf(stderr, "pelmoset-gallery: in %s, %s takes the focus on a click\n",
                                     qPrintable(file), qPrintable(control));
                        ++failures;
                    }
                    for (const QString& stop : gallery::tabStopsShowingNothing(*stage)) {
                        std::fprintf(stderr,
                                     "pelmoset-gallery: in %s, Tab stops at %s, which shows no mark\n",
                                     qPrintable(file), qPrintable(stop));
                        ++failures;
                    }
                    for (const QString& field : gallery::fieldsKeepingTab(*stage)) {
                        std::fprintf(stderr,
                                     "pelmoset-gallery: in %s, Tab types into %s instead of moving on\n",
                                     qPrintable(file), qPrintable(field));
                        ++failures;
                    }
                }
            }
        }
    }
    Appearance::setOverride(std::nullopt);
    std::printf("%d pictures saved in %s\n", saved, qPrintable(root.absolutePath()));
    if (parser.isSet(road) && runRoad(root.filePath(QStringLiteral("Road"))) != 0) ++failures;
    return failures == 0 ? 0 : 1;
}
