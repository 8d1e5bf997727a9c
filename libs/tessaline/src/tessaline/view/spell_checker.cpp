#include "tessaline/view/spell_checker.hpp"

#include <enchant.h>

#include <QTextBoundaryFinder>

#include <map>
#include <mutex>

namespace tessaline {

// One Enchant broker for the process, opened on first use and never freed: freeing it unloads the provider
// modules it loaded (and their thread-local storage), and opening one reads every dictionary again. Each
// language's dictionary is requested once and shared by every checker of that language; a dictionary is
// checked by one thread at a time.
struct SpellChecker::Dictionary {
    std::mutex mutex;  // held around every check: Enchant's dictionaries are not safe across threads
    EnchantDict* dict = nullptr;
};

namespace {

class SpellingBroker {
  public:
    static SpellingBroker& shared() {
        static SpellingBroker* const broker = new SpellingBroker;  // kept until exit, with the modules it loaded
        return *broker;
    }

    // The language's dictionary, requested on first use; nothing when Enchant has none.
    SpellChecker::Dictionary* dictionary(const QByteArray& tag) {
        const std::lock_guard lock(mutex_);
        if (!broker_) return nullptr;
        if (const auto it = dictionaries_.find(tag); it != dictionaries_.end()) return &it->second;
        if (!enchant_broker_dict_exists(broker_, tag.constData())) return nullptr;
        EnchantDict* dict = enchant_broker_request_dict(broker_, tag.constData());
        if (!dict) return nullptr;
        SpellChecker::Dictionary& entry = dictionaries_[tag];
        entry.dict = dict;
        return &entry;
    }

  private:
    SpellingBroker() : broker_(enchant_broker_init()) {}

    std::mutex mutex_;  // Enchant's broker is not safe across threads
    EnchantBroker* broker_ = nullptr;
    std::map<QByteArray, SpellChecker::Dictionary> dictionaries_;  // nodes never move nor go
};

}  // namespace

std::unique_ptr<SpellChecker> SpellChecker::open(const QString& language) {
    Dictionary* dictionary = SpellingBroker::shared().dictionary(language.toUtf8());
    if (!dictionary) return nullptr;
    return std::unique_ptr<SpellChecker>(new SpellChecker(*dictionary));
}

SpellChecker::SpellChecker(Dictionary& dictionary) : dictionary_(dictionary) {}
SpellChecker::~SpellChecker() = default;

bool SpellChecker::isCorrect(const QString& word) const {
    const std::lock_guard lock(dictionary_.mutex);
    return check(word);
}

bool SpellChecker::check(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    return enchant_dict_check(dictionary_.dict, utf8.constData(), utf8.size()) == 0;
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
    const std::lock_guard lock(dictionary_.mutex);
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
            if (!skipped && !digit && word.size() > 1 && hasLetter(word) && !check(word.toString()))
                out.push_back({range.location + start, word.size()});
        }
        start = (reasons & QTextBoundaryFinder::StartOfItem) ? at : -1;
    }
    return out;
}

}  // namespace tessaline
