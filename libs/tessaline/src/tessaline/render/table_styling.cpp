#include "tessaline/render/table_styling.hpp"

#include "tessaline/extension_registry.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/render/pictures.hpp"
#include "tessaline/render/rendered_block_runs.hpp"
#include "tessaline/render/table_image.hpp"
#include "tessaline/table_model.hpp"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace tessaline::MarkdownStyler {

namespace {

const TextAttributes kSpellingOff{{AttributeKey::SpellingState, std::int64_t{0}}};

struct ImageCache {
    QMutex mutex;
    QCache<QString, Picture> pictures{kTableImageCacheBytes};
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

struct StyleKeyMemo {
    QMutex mutex;
    QHash<QString, QString> keys;
};

StyleKeyMemo& styleKeyMemo() {
    static StyleKeyMemo memo;
    return memo;
}

double ulp(double x) {
    x = std::abs(x);
    return std::nextafter(x, std::numeric_limits<double>::infinity()) - x;
}

bool meets(Range r, const std::pair<qsizetype, qsizetype>& bounds) {
    return bounds.first < r.end() && r.location < bounds.second;
}

QString rawColor(const Color& c) {
    return QString::number(int(c.role)) + QLatin1Char(',') + QString::number(c.red) + QLatin1Char(',') +
           QString::number(c.green) + QLatin1Char(',') + QString::number(c.blue) + QLatin1Char(',') +
           QString::number(c.alpha, 'g', 17);
}

}  // namespace

double tableLayoutWidth(const StylingContext& context) {
    return tableLayoutWidth(context.layoutWidth);
}

double tableLayoutWidth(std::optional<double> columnWidth) {
    if (columnWidth && std::isfinite(*columnWidth) && *columnWidth > 0 && *columnWidth < 100000)
        return *columnWidth;
    return 500;
}

bool tableShownAlikeAt(const Picture& picture, double available) {
    // A wide table's runs carry the column's width, so only narrow ones can stay.
    const DrawnPictureData* drawn = drawnPicture(picture);
    return drawn && drawn->sameInRoom && !isWideTable(drawn->width, available) &&
           drawn->sameInRoom(available);
}

QString tableColorKey(const Color& color, const QPalette& palette) {
    const QColor c = qColor(color, palette).toRgb();
    return QString::asprintf("%.4f,%.4f,%.4f,%.4f", c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

QString tableStyleKey(const StylingContext& context) {
    const MarkdownEditorConfiguration& config = *context.configuration;
    const MarkdownEditorTheme& theme = config.theme;
    const Color colors[] = {theme.bodyText,           theme.mutedText,
                            theme.highlightColor,     context.codeBackgroundColor,
                            theme.latexLightModeText, theme.latexDarkModeText};
    const QPalette& palette = context.palette;
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QString latex = config.services.latex ? config.services.latex->typeName() : QStringLiteral("-");
    const QString font =
        context.baseFont.family + QLatin1Char('|') + QString::number(context.baseFont.pointSize);
    // Colours enter the memo by value, the palette colours roles resolve to included, so equal keys mean
    // equal looks.
    QStringList identity{font, appearance};
    for (const Color& c : colors) identity << rawColor(c);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Link})
        identity << QString::number(palette.color(role).rgba64(), 16);
    identity << latex;
    const QString identityText = identity.join(QLatin1Char('|'));
    StyleKeyMemo& memo = styleKeyMemo();
    {
        QMutexLocker lock(&memo.mutex);
        if (const auto it = memo.keys.constFind(identityText); it != memo.keys.constEnd()) return *it;
    }
    QStringList parts{font, appearance};
    for (const Color& c : colors) parts << tableColorKey(c, palette);
    parts << latex;
    const QString key = parts.join(QLatin1Char('|'));
    QMutexLocker lock(&memo.mutex);
    if (std::size_t(memo.keys.size()) > kTableStyleKeyMemoLimit) memo.keys.clear();
    memo.keys.insert(identityText, key);
    return key;
}

std::size_t tableStyleKeyMemoSize() {
    QMutexLocker lock(&styleKeyMemo().mutex);
    return std::size_t(styleKeyMemo().keys.size());
}

bool isWideTable(double imageWidth, double availableWidth) {
    return imageWidth - availableWidth > 8 * std::max(ulp(imageWidth), ulp(availableWidth));
}

std::int64_t tableSourceID(const QString& source, std::int64_t occurrence) {
    const QString text =
        QStringLiteral("table-overlay-v2") + source + QLatin1Char('#') + QString::number(occurrence);
    const std::size_t h = qHash(text, std::size_t(0x9e3779b97f4a7c15ULL));
    std::int64_t id;
    static_assert(sizeof(h) == sizeof(id));
    std::memcpy(&id, &h, sizeof(id));
    return id;
}

std::vector<AttributeRun> tableRuns(const StylingContext& context) {
    std::vector<AttributeRun> runs;
    if (!context.nsText || !context.configuration) return runs;
    const QString& text = *context.nsText;
    const MarkdownEditorConfiguration& config = *context.configuration;
    const std::vector<IndexedToken> tables = context.tableTokens();

    std::unordered_set<qsizetype> lengths;
    for (const auto& [index, token] : tables) {
        if (context.isActive(index)) continue;
        if (!context.scopeBounds || meets(token->range, *context.scopeBounds))
            lengths.insert(token->range.length);
    }
    std::unordered_map<std::int64_t, std::int64_t> occurrences;
    const double available = tableLayoutWidth(context);
    // Everything but the source is alike for every table of the pass.
    std::optional<QString> keyPrefix;
    MarkdownStyler::TableCellMemo cells;
    for (const auto& [index, token] : tables) {
        // Tables come in text order, and one counts only its likes above it: none after the scope matters.
        if (context.scopeBounds && token->range.location >= context.scopeBounds->second) break;
        const bool active = context.isActive(index);
        if (!active && !lengths.count(token->range.length)) continue;
        const Range range = token->range;
        runs.push_back({range, kSpellingOff});
        const QString source = text.mid(range.location, range.length);
        const CachedTable parsed = cachedParsedTable(source);
        if (!parsed.table) continue;
        const std::int64_t occurrence = occurrences[parsed.signature]++;
        if (active) {
            runs.push_back({range,
                            {{AttributeKey::ForegroundColor, config.theme.bodyText},
                             {AttributeKey::Font, context.baseFont}}});
            for (qsizetype i = range.location; i < range.end(); ++i) {
                if (text[i] == u'|')
                    runs.push_back({{i, 1}, {{AttributeKey::ForegroundColor, config.theme.mutedText}}});
            }
            continue;
        }
        if (context.scopeBounds && !meets(range, *context.scopeBounds)) continue;

        if (!keyPrefix) {
            const ExtensionRegistry registry(config.extensions, config.directives);
            keyPrefix = tableStyleKey(context) + QStringLiteral("|x") + registry.fingerprint +
                        QStringLiteral("|w") + QString::number(std::bit_cast<std::uint64_t>(available)) +
                        QLatin1Char('|');
        }
        const QString key = *keyPrefix + source;
        Picture picture;
        {
            QMutexLocker lock(&imageCache().mutex);
            if (const Picture* hit = imageCache().pictures.object(key)) picture = *hit;
        }
        if (!picture) {
            TableImageInputs inputs{context.baseFont,
                                    config.theme,
                                    context.codeBackgroundColor,
                                    config.services.latex.get(),
                                    context.palette,
                                    available,
                                    config.extensions};
            picture = renderTableImage(*parsed.table, inputs, &cells);
            QMutexLocker lock(&imageCache().mutex);
            // The drawing keeps the cells and their geometry, about twice what the source holds.
            const qsizetype cost = 256 + key.size() * qsizetype(3 * sizeof(QChar));
            imageCache().pictures.insert(key, new Picture(picture), cost);
        }
        const double W = picture->width, H = picture->height;
        const bool wide = isWideTable(W, available);
        // The count of like tables above is only known from the whole note's tokens.
        if (wide && context.tokensAreStretch) {
            context.needsWholeNote = true;
            return {};
        }
        const std::int64_t sourceID = tableSourceID(source, occurrence);
        const std::optional<Range> paragraph = token->soleParagraphRange(text);
        if (!paragraph) continue;
        runs.push_back({*paragraph, {{AttributeKey::RenderedBlockRange, *paragraph}}});
        ParagraphStyle style;
        style.paragraphSpacingBefore = std::max(context.baseDefaultLineHeight * 0.5, 0.0);
        TextAttributes extra{{AttributeKey::ScrollableBlockFullRange, *paragraph}};
        if (wide) {
            extra[AttributeKey::ScrollableBlockNaturalWidth] = W;
            extra[AttributeKey::ScrollableBlockSourceID] = sourceID;
            extra[AttributeKey::ScrollableBlockTotalHeight] = H + kWideTableExtraHeight;
        }
        RenderedBlock block;
        block.token = token;
        block.content = source;
        block.picture = picture;
        block.paragraphStyle = style;
        block.paragraphRange = *paragraph;
        block.extraAttributes = std::move(extra);
        block.bounds = {0, 0, W, H};
        block.paragraphSpacing = context.baseDefaultLineHeight * 0.5;
        block.advance = wide ? available : W;
        block.lineHeight = wide ? H + kWideTableExtraHeight : H;
        appendRenderedBlockRuns(block, {context.nsText, context.baseFont, context.latexMarkerFont}, runs);
    }
    return runs;
}

}  // namespace tessaline::MarkdownStyler
