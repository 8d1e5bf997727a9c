#include "tessaline/view/spell_checker.hpp"

#include <enchant.h>

#include <QTextBoundaryFinder>

#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tessaline {

// One Enchant broker for the process, opened on first use and never freed: freeing it unloads the provider
// modules it loaded, and opening one reads every dictionary again. Each language's dictionary is requested
// once and shared by every checker of that language.
//
// Every Enchant call runs on the broker's own thread, which ends at exit. Hunspell has thread-local storage
// and comes in by dlopen, so each thread that checks a word gets a heap block for it; on the main thread that
// block lives into LeakSanitizer's check at exit, whose walk of such blocks now and then reads a wild range.
struct SpellChecker::Dictionary {
    EnchantDict* dict = nullptr;  // used on the broker's thread only
};

namespace {

class SpellingBroker {
  public:
    static SpellingBroker& shared() {
        static SpellingBroker* const broker = new SpellingBroker;  // kept until exit, with the modules it loaded
        return *broker;
    }

    // Runs `job` on the broker's thread and waits for it; false, with `job` not run, once that thread ended.
    bool run(const std::function<void()>& job) {
        Job entry{&job};
        std::unique_lock lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(&entry);
        wake_.notify_one();
        done_.wait(lock, [&entry] { return entry.done; });
        return true;
    }

    // On the broker's thread: the language's dictionary, requested on first use; nothing if Enchant has none.
    SpellChecker::Dictionary* dictionary(const QByteArray& tag) {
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
    struct Job {
        const std::function<void()>* body;
        bool done = false;
    };

    SpellingBroker() : thread_([this] { work(); }) {
        // Before the leak check, which the sanitizer registered first and so runs last.
        std::atexit([] { shared().stop(); });
    }

    void work() {
        pthread_setname_np(pthread_self(), "spelling");
        broker_ = enchant_broker_init();
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job* job = jobs_.front();
            jobs_.pop_front();
            lock.unlock();
            (*job->body)();
            lock.lock();
            job->done = true;
            done_.notify_all();
        }
    }

    // The jobs already asked for still run; later ones are refused.
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    std::mutex mutex_;  // guards jobs_ and stopping_
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job*> jobs_;
    bool stopping_ = false;
    // The broker's thread's own; the dictionaries' nodes never move nor go.
    EnchantBroker* broker_ = nullptr;
    std::map<QByteArray, SpellChecker::Dictionary> dictionaries_;
    std::thread thread_;  // last: started once the rest is built
};

}  // namespace

std::unique_ptr<SpellChecker> SpellChecker::open(const QString& language) {
    SpellingBroker& broker = SpellingBroker::shared();
    const QByteArray tag = language.toUtf8();
    Dictionary* dictionary = nullptr;
    if (!broker.run([&] { dictionary = broker.dictionary(tag); }) || !dictionary) return nullptr;
    return std::unique_ptr<SpellChecker>(new SpellChecker(*dictionary));
}

SpellChecker::SpellChecker(Dictionary& dictionary) : dictionary_(dictionary) {}
SpellChecker::~SpellChecker() = default;

bool SpellChecker::isCorrect(const QString& word) const {
    const QByteArray utf8 = word.toUtf8();
    bool correct = true;
    SpellingBroker::shared().run([&] { correct = check(utf8); });
    return correct;
}

bool SpellChecker::check(const QByteArray& utf8) const {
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
    // The words worth checking, found here; Enchant's answers for all of them at once on the broker's thread.
    std::vector<std::pair<Range, QByteArray>> words;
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
            if (!skipped && !digit && word.size() > 1 && hasLetter(word))
                words.emplace_back(Range{range.location + start, word.size()}, word.toUtf8());
        }
        start = (reasons & QTextBoundaryFinder::StartOfItem) ? at : -1;
    }
    if (words.empty()) return out;
    SpellingBroker::shared().run([&] {
        for (const auto& [at, utf8] : words)
            if (!check(utf8)) out.push_back(at);
    });
    return out;
}

}  // namespace tessaline
