// Spelling through Enchant (Hunspell's dictionaries): which words of a paragraph are misspelled, never in
// text the stylers marked as not to be checked (code, formulas, links, tables). Checkers of one language
// share its dictionary, loaded once per process and kept. Any thread may check; Enchant itself runs on a
// thread of its own, one check at a time, and once that thread has ended at exit nothing is marked.
#pragma once

#include "tessaline/render/attribute_runs.hpp"

#include <QString>

#include <memory>
#include <vector>

namespace tessaline {

class SpellChecker {
  public:
    // Nothing when Enchant has no dictionary for the language. Cheap after the language's first checker.
    static std::unique_ptr<SpellChecker> open(const QString& language = QStringLiteral("en_US"));
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool isCorrect(const QString& word) const;
    // The misspelled words of `range`, skipping characters whose spelling state is off.
    std::vector<Range> misspellings(const QString& text, Range range, const AttributeStore& store) const;

    struct Dictionary;  // one language's, shared by its checkers

  private:
    explicit SpellChecker(Dictionary& dictionary);
    bool check(const QByteArray& utf8) const;  // on the broker's thread
    Dictionary& dictionary_;
};

}  // namespace tessaline
