#include "tessaline/view/spell_checker.hpp"

#include <enchant.h>

#include <QTextBoundaryFinder>

namespace tessaline {

struct SpellChecker::Handles {
    EnchantBroker* broker = nullptr;
    EnchantDict* dict = nullptr;
    ~Handles() {
        if (dict) enchant_broker_free_dict(broker, dict);
        if (broker) enchant_broker_free(broker);
    }
};

std::unique_ptr<SpellChecker> SpellChecker::open(const QString& language) {
    auto handles = std::make_unique<Handles>();
    handles->broker = enchant_broker_init();
    if (!handles->broker) return nullptr;
    const QByteArray tag = language.toUtf8();
    if (!enchant_broker_dict_exists(handles->broker, tag.constData())) return nullptr;
    handles->dict = enchant_broker_request_dict(handles->broker, tag.constData());
    if (!handles->dict) return nullptr;
    return std::unique_ptr<SpellChecker>(new SpellChecker(std::move(handles)));
}

SpellChecker::SpellChecker(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
SpellChecker::~SpellChecker() = default;

bool SpellChecker::isCorrect(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    return enchant_dict_check(handles_->dict, utf8.constData(), utf8.size()) == 0;
}

namespace {

// Code, formulas and markers turn spelling off; link text (an address, a note's name) is never prose.
bool spellingOff(const AttributeStore& store, qsizetype at) {
    if (at >= store.length()) return false;
    const TextAttributes& a = store.attributesAt(at);
    const auto it = a.find(AttributeKey::SpellingState);
    if (it != a.end() && std::holds_alternative<std::int64_t>(it->second) &&
        std::get<std::int64_t>(it->second) == 0)
        return true;
    const auto link = a.find(AttributeKey::Link);
    return link != a.end() && std::holds_alternative<QString>(link->second) &&
           !std::get<QString>(link->second).isEmpty();
}

bool hasLetter(QStringView word) {
    for (QChar c : word)
        if (c.isLetter()) return true;
    return false;
}

}  // namespace

std::vector<Range> SpellChecker::misspellings(const QString& text, Range range,
                                              const AttributeStore& store) const {
    std::vector<Range> out;
    range = intersection(range, {0, text.size()});
    if (range.length <= 0) return out;
    const QString piece = text.mid(range.location, range.length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, piece);
    qsizetype start = (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? 0 : -1;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        if (reasons & QTextBoundaryFinder::EndOfItem && start >= 0) {
            const QStringView word = QStringView(piece).mid(start, at - start);
            bool skipped = false;
            for (qsizetype i = start; i < at && !skipped; ++i)
                skipped = spellingOff(store, range.location + i);
            // Words with digits or a single letter are names, numbers or markers, not prose.
            bool digit = false;
            for (QChar c : word) digit = digit || c.isDigit();
            if (!skipped && !digit && word.size() > 1 && hasLetter(word) && !isCorrect(word.toString()))
                out.push_back({range.location + start, word.size()});
        }
        start = (reasons & QTextBoundaryFinder::StartOfItem) ? at : -1;
    }
    return out;
}

}  // namespace tessaline
