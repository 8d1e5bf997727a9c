#include "tessaline/render/image_embed.hpp"

#include "tessaline/render/editor_configuration.hpp"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace tessaline {

namespace {

QString canonical(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> readUuid(const QString& piece) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(piece).hasMatch()) return std::nullopt;
    return QUuid::fromString(piece);
}

// A C-locale number read completely.
std::optional<double> readNumber(const QString& piece) {
    const std::string s = piece.toStdString();
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ImageEmbedReference> ImageEmbedReference::fromContent(const QString& content) {
    const QStringList pieces = content.split(u'|', Qt::KeepEmptyParts);
    const QString name = pieces.value(0).trimmed();
    if (name.isEmpty()) return std::nullopt;
    ImageEmbedReference out{name, std::nullopt, std::nullopt};
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString piece = pieces[i].trimmed();
        if (piece.isEmpty()) continue;
        if (!out.nodeID) {
            if (const auto id = readUuid(piece)) {
                out.nodeID = id;
                continue;
            }
        }
        if (!out.requestedWidth) {
            if (const auto width = readNumber(piece); width && *width > 0) out.requestedWidth = width;
        }
    }
    return out;
}

std::optional<ImageEmbedReference> ImageEmbedReference::parse(const QString& markdown) {
    if (markdown.size() < 5 || !markdown.startsWith(QStringLiteral("![[")) ||
        !markdown.endsWith(QStringLiteral("]]"))) {
        return std::nullopt;
    }
    return fromContent(markdown.mid(3, markdown.size() - 5));
}

QString ImageEmbedReference::replacingEmbeds(
    const QString& text, const std::function<QString(const ImageEmbedReference&)>& transform) {
    static const QRegularExpression embed(QStringLiteral("!\\[\\[([^\\]\\r\\n]*)\\]\\]"));
    std::vector<QRegularExpressionMatch> matches;
    for (auto it = embed.globalMatch(text); it.hasNext();) matches.push_back(it.next());
    QString out = text;
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        if (const auto reference = fromContent(m->captured(1))) {
            out.replace(m->capturedStart(), m->capturedLength(), transform(*reference));
        }
    }
    return out;
}

QString ImageEmbedReference::markdown() const {
    QStringList parts{name};
    if (nodeID) parts << canonical(*nodeID);
    if (requestedWidth && *requestedWidth > 0) {
        const double w = *requestedWidth;
        if (w == std::floor(w) && std::abs(w) < 1e15) {
            parts << QString::number(static_cast<long long>(w));
        } else {
            char buffer[64];
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, w);  // shortest round trip
            parts << QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
        }
    }
    return QStringLiteral("![[") + parts.join(u'|') + QStringLiteral("]]");
}

EmbeddedImageRequest ImageEmbedReference::providerRequest() const {
    return {name, nodeID ? std::optional(canonical(*nodeID)) : std::nullopt, requestedWidth};
}

QString ImageEmbedReference::cacheKey() const {
    return nodeID ? canonical(*nodeID) : name;
}

QSizeF imageDisplaySize(QSizeF natural, bool isLink, std::optional<double> requestedWidth,
                        std::optional<double> containerWidth, double linePadding,
                        const ImageEmbedStyle& style) {
    double maximum = style.fallbackMaxWidth;
    if (containerWidth) {
        const double usable = *containerWidth - 2 * linePadding;
        if (usable > 0 && usable < style.unreasonableMaxWidth) maximum = usable;
    }
    double target = natural.width();
    if (isLink) {
        target = std::max(style.minimumWidth, natural.width());
    } else if (requestedWidth && *requestedWidth > 0) {
        target = std::max(style.minimumWidth, *requestedWidth);
    }
    const double display = std::min(maximum, target);
    const double scale = natural.width() > 0 ? display / natural.width() : 1;
    return natural * scale;
}

EmbeddedImageCache& EmbeddedImageCache::shared() {
    static EmbeddedImageCache cache;
    return cache;
}

std::optional<QImage> EmbeddedImageCache::image(const ImageEmbedReference& reference,
                                                const EmbeddedImageProvider& provider) {
    const QString fingerprint = provider.fingerprint();
    if (!lastFingerprint_ || *lastFingerprint_ != fingerprint) {
        cache_.clear();
        lastFingerprint_ = fingerprint;
    }
    const QString key = reference.cacheKey();
    if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    auto image = provider.image(reference.providerRequest());
    if (image) cache_.insert(key, *image);
    return image;
}

}  // namespace tessaline
