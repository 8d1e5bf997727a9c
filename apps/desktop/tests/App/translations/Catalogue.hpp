// A translation catalogue (.ts) read into its entries, for the tests that hold the catalogues against the
// code and against each other.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace translations_test {

struct Entry {
    QString context;
    QString source;
    QString comment;       // the disambiguation the code passes
    QString extraComment;  // the translator's note (//: in the code)
    bool numerus = false;
    bool finished = false;
    QStringList forms;  // one translation, or the plural forms

    // What identifies an entry in the code: context, source, disambiguation and whether it counts.
    auto key() const { return std::tie(context, source, comment, numerus); }
};

struct Catalogue {
    QString language;
    std::vector<Entry> entries;

    // The entry of this source (and disambiguation), if the catalogue has one.
    const Entry* find(const QString& source, const QString& comment = {}) const;
};

// The catalogue in the file; none, with the reason in `error`, when it is not a readable .ts.
std::optional<Catalogue> readCatalogue(const QString& path, QString* error = nullptr);

// The placeholders of a text, each with how often it occurs: "%1"…"%99", "%n" (also written "%Ln"), "%@"
// and "%lld" (also written with a position, "%2$@"). Two texts fit one another when these are equal.
std::map<QString, int> placeholders(const QString& text);

}  // namespace translations_test
