// I-beam pointer cursors recoloured to a coloured span's ink and background, made once per colour pair.
#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QString>

#include <optional>

namespace tessaline::InvertedIBeamCursor {

// "r,g,b,a" of the colour in RGB, each component in its shortest decimal form.
QString colorKey(const QColor& color);
// The I-beam the recolouring starts from: a dark beam inside a light halo.
QImage baseImage();
// Every pixel of `source` darker than half its own alpha takes `ink`, the others `halo`; alpha stays.
QImage recolored(const QImage& source, const QColor& ink, const QColor& halo);
// The cached cursor for the pair, else a new one; nothing when either colour is invalid.
std::optional<QCursor> cursor(const QColor& ink, const QColor& halo);
// How many cursors the cache holds.
int cachedCount();

}  // namespace tessaline::InvertedIBeamCursor
