// pelmoset-gallery --out DIR [--verify] [--road] [--follow-scheme]: saves a picture of every entry of the
// catalogue, in the light and the dark appearance, as DIR/<area>/<entry>.<state>.<light|dark>.png, offscreen.
// With --verify it reads every picture back and fails when one is empty or a single flat colour. With
// --follow-scheme it instead switches the scheme both ways under every picture (SchemeFollow.hpp). With --road
// it also runs the end-to-end road (under the test services: PipeWire, D-Bus, the keyring), which saves the
// real application's window at each step as DIR/Road/<road>-<step>.png.
#include "App/FormatLocale.hpp"
#include "App/Translations.hpp"
#include "Design/Appearance.hpp"
#include "Design/DesignStyle.hpp"
#include "Design/Fonts.hpp"

#include "FocusCheck.hpp"
#include "Gallery.hpp"
#include "SchemeFollow.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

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
    parser.addOption(follow);
    parser.process(app);
    if (!parser.isSet(out)) {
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
    }
    const QDir root(parser.value(out));
    if (parser.isSet(follow)) {
        std::vector<gallery::StagedPicture> pictures;
        for (const gallery::Entry& entry : gallery::catalogue()) {
            pictures.push_back({QStringLiteral("%1/%2.%3").arg(entry.area, entry.name, entry.state), [entry] {
                                    auto stage = std::make_unique<gallery::Stage>(entry.make(), entry.backdrop);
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
    int failures = 0;
    int saved = 0;
    for (const gallery::Entry& entry : gallery::catalogue()) {
        for (const auto& [scheme, word] :
             {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
            Appearance::setOverride(scheme);
            gallery::Stage stage(entry.make(), entry.backdrop);
            showStage(stage);
            const QString file =
                root.filePath(QStringLiteral("%1/%2.%3.%4.png")
                                  .arg(entry.area, entry.name, entry.state, QString::fromLatin1(word)));
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (!stage.grab().save(file)) {
                std::fprintf(stderr, "pelmoset-gallery: could not save %s\n", qPrintable(file));
                ++failures;
                continue;
            }
            ++saved;
            if (parser.isSet(check) && !verify(file)) {
                std::fprintf(stderr, "pelmoset-gallery: %s is empty\n", qPrintable(file));
                ++failures;
            }
            if (parser.isSet(check) && scheme == ColorScheme::light) {
                for (const QString& control : gallery::controlsTakingClickFocus(stage)) {
                    std::fprintf(stderr, "pelmoset-gallery: in %s, %s takes the focus on a click\n",
                                 qPrintable(file), qPrintable(control));
                    ++failures;
                }
            }
        }
    }
    Appearance::setOverride(std::nullopt);
    std::printf("%d pictures saved in %s\n", saved, qPrintable(root.absolutePath()));
    if (parser.isSet(road) && runRoad(root.filePath(QStringLiteral("Road"))) != 0) ++failures;
    return failures == 0 ? 0 : 1;
}
