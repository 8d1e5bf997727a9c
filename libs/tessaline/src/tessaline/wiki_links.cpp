#include "tessaline/wiki_links.hpp"

#include <QRegularExpression>

#include <limits>
#include <vector>

namespace tessaline {

namespace {

const QRegularExpression& storageExpression() {
    static const QRegularExpression re(WikiLinkService::storagePattern);
    Q_ASSERT(re.isValid());
    return re;
}

bool usableName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'|') && !name.contains(u']') && !name.contains(u'\n') &&
           !name.contains(u'\r');
}

}  // namespace

std::pair<QString, WikiLinkService::Metadata> WikiLinkService::makeDisplayState(const QString& storage,
                                                                                const NameLookup& nameForID) {
    QString display;
    Metadata map;
    qsizetype copied = 0;
    auto it = storageExpression().globalMatch(storage);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        display += QStringView(storage).mid(copied, m.capturedStart() - copied);
        const QString prefix =
            storage[m.capturedStart()] == u'!' ? QStringLiteral("![[") : QStringLiteral("[[");
        std::optional<QString> id;
        if (m.capturedStart(2) >= 0 && m.capturedLength(2) >= 1) id = m.captured(2);
        QString name = m.captured(1);
        if (nameForID && id) {
            QString key = *id;
            qsizetype s = 0;
            while (s < key.size() && key[s] == u'|') ++s;
            if (s < key.size()) {
                key = key.mid(s);
                const qsizetype bar = key.indexOf(u'|');
                if (bar >= 0) key.truncate(bar);
            }
            if (auto found = nameForID(key); found && usableName(*found)) name = *found;
        }
        const QString fragment = prefix + name + QLatin1String("]]");
        map.insert(RangeKey(display.size(), fragment.size()),
                   LinkMetadata{id, {m.capturedStart(), m.capturedLength()}});
        display += fragment;
        copied = m.capturedEnd();
    }
    display += QStringView(storage).mid(copied);
    return {display, map};
}

std::pair<QString, WikiLinkService::Metadata> WikiLinkService::makeStorageState(
    const QString& display, const Metadata& existing, const IDAttributeLookup& idAt) {
    if (!display.contains(QLatin1String("[["))) return {display, {}};
    struct Link {
        qsizetype start, length;
        bool embed;
    };
    std::vector<Link> links;
    const qsizetype n = display.size();
    if (n >= 4) {
        for (qsizetype i = 0; i + 1 < n;) {
            if (!(display[i] == u'[' && display[i + 1] == u'[')) {
                ++i;
                continue;
            }
            const bool embed = i > 0 && display[i - 1] == u'!';
            const qsizetype s = embed ? i - 1 : i;
            qsizetype end = -1;
            for (qsizetype j = i + 2; j < n; ++j) {
                const QChar c = display[j];
                if (c == u'\r' || c == u'\n') break;
                if (c == u']') {
                    if (j + 1 < n && display[j + 1] == u']') end = j + 2;
                    break;
                }
            }
            if (end < 0) {
                ++i;
                continue;
            }
            links.push_back({s, end - s, embed});
            i = end;
        }
    }
    QString storage;
    Metadata map;
    qsizetype copied = 0;
    for (const Link& l : links) {
        storage += QStringView(display).mid(copied, l.start - copied);
        const qsizetype nameStart = l.start + (l.embed ? 3 : 2);
        const QString name = display.mid(nameStart, l.length - (l.embed ? 5 : 4));
        std::optional<QString> id;
        if (!name.isEmpty() && idAt) id = idAt(nameStart);
        if (!id) {
            auto found = existing.constFind(RangeKey(l.start, l.length));
            if (found != existing.constEnd()) id = found->id;
        }
        const QString fragment = (l.embed ? QStringLiteral("![[") : QStringLiteral("[[")) + name +
                                 (id && !id->isEmpty() ? u'|' + *id : QString()) + QLatin1String("]]");
        map.insert(RangeKey(l.start, l.length), LinkMetadata{id, {storage.size(), fragment.size()}});
        storage += fragment;
        copied = l.start + l.length;
    }
    storage += QStringView(display).mid(copied);
    return {storage, map};
}

std::optional<qsizetype> WikiLinkService::storageEditLocation(const QString& displayText, Range edited,
                                                              qsizetype change,
                                                              qsizetype previousStorageLength,
                                                              const Metadata& previousMetadata) {
    const qsizetype L = edited.length;
    if (change == std::numeric_limits<qsizetype>::min() || edited.location == kNotFound || L < 0 || L > 4096)
        return std::nullopt;
    const qsizetype loc = edited.location;
    if (loc < 0 || loc + L > displayText.size()) return std::nullopt;
    const qsizetype P = L - change;
    if (P < 0) return std::nullopt;
    const qsizetype from = std::max<qsizetype>(loc - 3, 0);
    const qsizetype to = std::min(loc + L + 3, displayText.size());
    const QStringView near = QStringView(displayText).mid(from, to - from);
    if (near.contains(u"[[") || near.contains(u"]]")) return std::nullopt;
    const Range guard{from, P + 6};
    qsizetype shift = 0;
    for (auto it = previousMetadata.constBegin(); it != previousMetadata.constEnd(); ++it) {
        if (intersection({it.key().location, it.key().length}, guard).length > 0) return std::nullopt;
        if (it.key().location < loc) shift += it->storageRange.length - it.key().length;
    }
    const qsizetype storageLoc = loc + shift;
    if (storageLoc < 0 || storageLoc + P > previousStorageLength) return std::nullopt;
    return storageLoc;
}

std::optional<std::pair<QString, WikiLinkService::Metadata>> WikiLinkService::updatedStorageState(
    const QString& displayText, Range edited, qsizetype change, const QString& previousStorage,
    const Metadata& previousMetadata) {
    const auto at =
        storageEditLocation(displayText, edited, change, previousStorage.size(), previousMetadata);
    if (!at) return std::nullopt;
    const qsizetype storageLoc = *at, loc = edited.location, L = edited.length, P = L - change;
    // Built in one pass: the previous storage is shared with what was last written to the host, so an
    // edit in place would copy it first and then move its tail.
    QString storage;
    storage.reserve(previousStorage.size() - P + L);
    storage.append(QStringView(previousStorage).left(storageLoc))
        .append(QStringView(displayText).mid(loc, L))
        .append(QStringView(previousStorage).mid(storageLoc + P));
    Metadata map;
    for (auto it = previousMetadata.constBegin(); it != previousMetadata.constEnd(); ++it) {
        if (it.key().location < loc + P) {
            map.insert(it.key(), *it);
        } else {
            LinkMetadata moved = *it;
            moved.storageRange.location += change;
            map.insert(RangeKey(it.key().location + change, it.key().length), moved);
        }
    }
    return std::make_pair(storage, map);
}

std::optional<QString> WikiLinkService::resolveIdentifier(const QVariant& link, const IDAttributeLookup& idAt,
                                                          qsizetype index) {
    if (idAt)
        if (auto id = idAt(index)) return id;
    if (link.typeId() == QMetaType::QString) return link.toString();
    return std::nullopt;
}

std::pair<QString, std::optional<QString>> WikiLinkService::displayFragmentAndID(
    const QString& storageFragment) {
    auto [display, map] = makeDisplayState(storageFragment);
    std::optional<QString> id;
    // The map's first entry: the link that starts first.
    qsizetype best = std::numeric_limits<qsizetype>::max();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.key().location < best) {
            best = it.key().location;
            id = it->id;
        }
    return {display, id};
}

Range WikiLinkService::caretRangeAfterReplacing(Range displayRange, const QString& storageFragment) {
    return {displayRange.location + makeDisplayState(storageFragment).first.size(), 0};
}

}  // namespace tessaline
