// Wiki links between their storage form [[name|id]] and their display form [[name]] (embeds with a leading
// "!"), with the identifier and storage range of every displayed link kept in a map.
#pragma once

#include "tessaline/text_range.hpp"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

namespace tessaline {

struct WikiLinkService {
    struct RangeKey {
        qsizetype location = 0;
        qsizetype length = 0;
        RangeKey() = default;
        RangeKey(qsizetype l, qsizetype n) : location(l), length(n) {}
        explicit RangeKey(Range r) : location(r.location), length(r.length) {}
        friend bool operator==(const RangeKey&, const RangeKey&) = default;
    };
    struct LinkMetadata {
        std::optional<QString> id;
        Range storageRange;
        friend bool operator==(const LinkMetadata&, const LinkMetadata&) = default;
    };
    using Metadata = QHash<RangeKey, LinkMetadata>;
    // The identifier a displayed character carries (the editor's "NodeLinkID" attribute), if any.
    using IDAttributeLookup = std::function<std::optional<QString>(qsizetype index)>;
    using NameLookup = std::function<std::optional<QString>(const QString& id)>;

    static inline const QString storagePattern =
        QStringLiteral("!?\\[\\[([^\\|\\]\\r\\n]*)(?:\\|([^\\]\\r\\n]+))?\\]\\]");
    static inline const QString displayPattern = QStringLiteral("(?<!!)\\[\\[([^\\]\\r\\n]*)\\]\\]");

    static std::pair<QString, Metadata> makeDisplayState(const QString& storage,
                                                         const NameLookup& nameForID = {});
    static std::pair<QString, Metadata> makeStorageState(const QString& display, const Metadata& existing,
                                                         const IDAttributeLookup& idAt = {});
    // Where an edit of the shown text lands in the stored form, when the stored form takes the same edit
    // (no link near it); nothing when the stored form must be built again.
    static std::optional<qsizetype> storageEditLocation(const QString& displayText, Range editedRange,
                                                        qsizetype changeInLength,
                                                        qsizetype previousStorageLength,
                                                        const Metadata& previousMetadata);
    static std::optional<std::pair<QString, Metadata>> updatedStorageState(const QString& displayText,
                                                                           Range editedRange,
                                                                           qsizetype changeInLength,
                                                                           const QString& previousStorage,
                                                                           const Metadata& previousMetadata);
    static std::optional<QString> resolveIdentifier(const QVariant& link, const IDAttributeLookup& idAt,
                                                    qsizetype index);
    static std::pair<QString, std::optional<QString>> displayFragmentAndID(const QString& storageFragment);
    static Range caretRangeAfterReplacing(Range displayRange, const QString& storageFragment);
};

inline size_t qHash(const WikiLinkService::RangeKey& key, size_t seed = 0) {
    return ::qHash(std::pair<qint64, qint64>(key.location, key.length), seed);
}

}  // namespace tessaline
