// Spelling through Enchant (Hunspell's dictionaries): which words of a paragraph are misspelled, never in
// text the stylers marked as not to be checked (code, formulas, links, tables).
#pragma once

#include "tessaline/render/attribute_runs.hpp"

#include <QString>

#include <memory>
#include <vector>

namespace tessaline {

class SpellChecker {
  public:
    // Nothing when Enchant has no dictionary for the language.
    static std::unique_ptr<SpellChecker> open(const QString& language = QStringLiteral("en_US"));
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool isCorrect(const QString& word) const;
    // The misspelled words of `range`, skipping characters whose spelling state is off.
    std::vector<Range> misspellings(const QString& text, Range range, const AttributeStore& store) const;

  private:
    struct Handles;
    explicit SpellChecker(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

}  // namespace tessaline
