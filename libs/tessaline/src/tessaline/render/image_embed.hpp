// Image embeds, "![[name|id|width]]": reading and writing them, and the process-wide cache of the images a
// host's provider returns, emptied whenever the provider's fingerprint changes.
#pragma once

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tessaline {

struct EmbeddedImageRequest {
    QString name;
    std::optional<QString> id;
    std::optional<double> requestedWidth;
};

class EmbeddedImageProvider {
  public:
    virtual ~EmbeddedImageProvider() = default;
    virtual QString fingerprint() const = 0;
    virtual std::optional<QImage> image(const EmbeddedImageRequest& request) const = 0;
};

struct ImageEmbedReference {
    QString name;
    std::optional<QUuid> nodeID;
    std::optional<double> requestedWidth;

    // The content between "![[" and "]]"; nothing when its first part is empty.
    static std::optional<ImageEmbedReference> fromContent(const QString& content);
    // A whole string "![[…]]", taken whole.
    static std::optional<ImageEmbedReference> parse(const QString& markdown);
    // Every accepted embed replaced by `transform` of it, last first.
    static QString replacingEmbeds(const QString& text,
                                   const std::function<QString(const ImageEmbedReference&)>& transform);
    QString markdown() const;
    EmbeddedImageRequest providerRequest() const;
    QString cacheKey() const;
};

struct ImageEmbedStyle;

// How large a picture is shown: links widen small images to the minimum width, embeds keep their natural
// width unless one is requested; no picture is wider than the column (less its padding), or than the
// fallback width when no usable column width is known.
QSizeF imageDisplaySize(QSizeF natural, bool isLink, std::optional<double> requestedWidth,
                        std::optional<double> containerWidth, double linePadding,
                        const ImageEmbedStyle& style);

class EmbeddedImageCache {
  public:
    static EmbeddedImageCache& shared();
    std::optional<QImage> image(const ImageEmbedReference& reference, const EmbeddedImageProvider& provider);

  private:
    QHash<QString, QImage> cache_;
    std::optional<QString> lastFingerprint_;
};

}  // namespace tessaline
