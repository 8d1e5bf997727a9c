#include "Catalogue.hpp"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace translations_test {

const Entry* Catalogue::find(const QString& source, const QString& comment) const {
    for (const Entry& e : entries)
        if (e.source == source && e.comment == comment) return &e;
    return nullptr;
}

std::optional<Catalogue> readCatalogue(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    QXmlStreamReader xml(&file);
    Catalogue catalogue;
    QString context;
    std::optional<Entry> entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("TS")) {
                catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
            } else if (name == QLatin1String("name") && !entry) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                entry = Entry{};
                entry->context = context;
                entry->numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            } else if (entry && name == QLatin1String("source")) {
                entry->source = xml.readElementText();
            } else if (entry && name == QLatin1String("comment")) {
                entry->comment = xml.readElementText();
            } else if (entry && name == QLatin1String("extracomment")) {
                entry->extraComment = xml.readElementText();
            } else if (entry && name == QLatin1String("translation")) {
                const auto type = xml.attributes().value(QLatin1String("type"));
                entry->finished = type.isEmpty();
                if (!entry->numerus) entry->forms = {xml.readElementText()};
            } else if (entry && name == QLatin1String("numerusform")) {
                entry->forms << xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message") && entry) {
            catalogue.entries.push_back(std::move(*entry));
            entry.reset();
        }
    }
    if (xml.hasError()) {
        if (error) *error = path + QStringLiteral(": ") + xml.errorString();
        return std::nullopt;
    }
    return catalogue;
}

std::map<QString, int> placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(%(?:(L?n)|(\d{1,2})(?!\$)|(?:\d\$)?(@|lld)))"));
    std::map<QString, int> found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0)
            ++found[QStringLiteral("%n")];
        else if (m.capturedLength(2) > 0)
            ++found[QLatin1Char('%') + m.captured(2)];
        else
            ++found[QLatin1Char('%') + m.captured(3)];
    }
    return found;
}

}  // namespace translations_test
