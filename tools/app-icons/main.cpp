// pelmoset-icons --out DIR: the application icon, the mark on its white tile, as a hicolor theme tree
// (DIR/hicolor/<size>x<size>/apps/pelmoset.png and DIR/hicolor/scalable/apps/pelmoset.svg).
#include "Design/PelmosetMark.hpp"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

bool writePng(const QDir& root, int side) {
    const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(side);
    if (!root.mkpath(folder)) return false;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PelmosetMark::paintAppIcon(painter, side);
    painter.end();
    return image.save(root.filePath(folder + QStringLiteral("/pelmoset.png")), "PNG");
}

bool writeSvg(const QDir& root) {
    const QString folder = QStringLiteral("hicolor/scalable/apps");
    if (!root.mkpath(folder)) return false;
    QSvgGenerator svg;
    svg.setFileName(root.filePath(folder + QStringLiteral("/pelmoset.svg")));
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("pelmoset"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    PelmosetMark::paintAppIcon(painter, 64);
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("The folder to write the theme tree into."),
                      QStringLiteral("DIR")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("out"))) {
        std::fputs("pelmoset-icons: --out DIR is required\n", stderr);
        return 2;
    }
    const QDir root(parser.value(QStringLiteral("out")));
    for (int side : sizes) {
        if (!writePng(root, side)) {
            std::fprintf(stderr, "pelmoset-icons: could not write the %d-pixel icon\n", side);
            return 1;
        }
    }
    if (!writeSvg(root)) {
        std::fputs("pelmoset-icons: could not write the scalable icon\n", stderr);
        return 1;
    }
    return 0;
}
