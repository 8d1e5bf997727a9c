#include "Shared/RootOrdering.hpp"

#include "Base/Texts.hpp"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// One collator per locale and thread: making one costs far more than a comparison, and a collator must not be
// shared between threads.
const icu::Collator* standardCollator(const feature::Locale& locale) {
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> collators;
    auto it = collators.find(locale.identifier);
    if (it != collators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(locale.identifier.c_str()), status));
    if (U_FAILURE(status)) {
        collator.reset();
    } else {
        // Tertiary strength: letters and accents order first; case and width only break ties, so only
        // equal names compare as the same.
        collator->setStrength(icu::Collator::TERTIARY);
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        if (U_FAILURE(status)) collator.reset();
    }
    return collators.emplace(locale.identifier, std::move(collator)).first->second.get();
}

icu::StringPiece piece(std::string_view text) {
    return icu::StringPiece(text.data(), static_cast<int32_t>(text.size()));
}

void appendFoldedCodePoint(UChar32 c, std::string_view original, std::string& out);

struct TwoByteFolding {
    std::array<char, 7> bytes{};  // a full folding is at most three code points
    std::size_t length = 0;
};

// The foldings of U+0080 to U+07FF, made once.
const std::array<TwoByteFolding, 0x780>& twoByteFoldings() {
    static const auto table = [] {
        std::array<TwoByteFolding, 0x780> foldings;
        for (UChar32 c = 0x80; c < 0x800; ++c) {
            char original[2];
            int32_t length = 0;
            U8_APPEND_UNSAFE(original, length, c);
            std::string folded;
            appendFoldedCodePoint(c, std::string_view(original, 2), folded);
            auto& entry = foldings[static_cast<std::size_t>(c - 0x80)];
            entry.length = std::min(folded.size(), entry.bytes.size());
            std::copy_n(folded.data(), entry.length, entry.bytes.data());
        }
        return foldings;
    }();
    return table;
}

// Where the run of ASCII bytes from `from` ends (before `length`, a non-ASCII byte, or in Turkish and
// Azeri an I): eight bytes at a time while it can.
int32_t asciiRunEnd(const std::uint8_t* bytes, int32_t from, int32_t length, bool turkic) {
    int32_t end = from;
    if (!turkic) {
        for (std::uint64_t word = 0; end + 8 <= length; end += 8) {
            std::memcpy(&word, bytes + end, 8);
            if (word & 0x8080808080808080ULL) break;
        }
    }
    while (end < length && bytes[end] < 0x80 && !(turkic && bytes[end] == 'I')) ++end;
    return end;
}

// Appends the case folding of `text` to `out`. Folding maps each code point on its own: runs of ASCII bytes
// go through the table in bulk, characters that folding leaves alone are copied as they are, and only the
// rest go through ICU.
// In Turkish and Azeri the dotted and dotless i are two letters: I folds to ı and İ to i (ICU's
// U_FOLD_CASE_EXCLUDE_SPECIAL_I, which changes only these two).
void appendFolded(std::string_view text, std::string& out, bool turkic = false) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            if (turkic && bytes[i] == 'I') {
                out += "\xC4\xB1";
                ++i;
                continue;
            }
            const int32_t end = asciiRunEnd(bytes, i + 1, length, turkic);
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(end - i));
            char* to = out.data() + at;
            // Branch-free, so that the compiler folds many bytes at a time.
            for (int32_t k = i; k < end; ++k) {
                const std::uint8_t c = bytes[k];
                *to++ = static_cast<char>(c + (static_cast<std::uint8_t>(c - 'A') < 26 ? 'a' - 'A' : 0));
            }
            i = end;
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD, as ICU repairs an invalid sequence
            continue;
        }
        if (turkic && c == 0x130) {
            out += 'i';
            continue;
        }
        if (c < 0x800) {  // two bytes: Latin, Greek, Cyrillic and the like, from a table
            const TwoByteFolding& folding = twoByteFoldings()[static_cast<std::size_t>(c - 0x80)];
            out.append(folding.bytes.data(), folding.length);
            continue;
        }
        appendFoldedCodePoint(
            c, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)), out);
    }
}

// Appends the folding of one code point (its UTF-8 bytes in `original`).
void appendFoldedCodePoint(UChar32 c, std::string_view original, std::string& out) {
    if (!u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_CASEFOLDED)) {
        out.append(original);
        return;
    }
    UChar source[2];
    int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source, sourceLength, c);
    UChar folded[8];  // a full folding is at most three code points
    UErrorCode status = U_ZERO_ERROR;
    const int32_t foldedLength = u_strFoldCase(folded, 8, source, sourceLength, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) {
        out.append(original);
        return;
    }
    char utf8[32];
    int32_t utf8Length = 0;
    for (int32_t k = 0; k < foldedLength;) {
        UChar32 f;
        U16_NEXT(folded, k, foldedLength, f);
        U8_APPEND_UNSAFE(utf8, utf8Length, f);
    }
    out.append(utf8, static_cast<std::size_t>(utf8Length));
}

bool isTrimmed(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// In Turkish and Azeri the dotted and dotless i fold as two letters.
bool turkicLanguage(const feature::Locale& locale) {
    const std::string language = icu::Locale(locale.identifier.c_str()).getLanguage();
    return language == "tr" || language == "az";
}

}  // namespace

int localizedStandardCompare(std::string_view a, std::string_view b, const feature::Locale& locale) {
    if (const icu::Collator* collator = standardCollator(locale)) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compareUTF8(piece(a), piece(b), status);
        if (U_SUCCESS(status)) return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
    }
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

bool identifierBefore(const QUuid& a, const QUuid& b) {
    // QUuid's own operator< looks at the variant first; the text order is that of the fields in turn.
    if (a.data1 != b.data1) return a.data1 < b.data1;
    if (a.data2 != b.data2) return a.data2 < b.data2;
    if (a.data3 != b.data3) return a.data3 < b.data3;
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
}

bool newestFirst(const Meeting& a, const Meeting& b) {
    return a.startedAt > b.startedAt;
}

std::vector<Meeting> newestFirst(std::vector<Meeting> meetings) {
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const Meeting& a, const Meeting& b) { return newestFirst(a, b); });
    return meetings;
}

bool areInIncreasingOrder(const Folder& a, const Folder& b, const feature::Locale& locale) {
    const int order = localizedStandardCompare(a.name, b.name, locale);
    if (order != 0) return order < 0;
    return identifierBefore(a.id, b.id);
}

void sortFolders(std::vector<Folder>& folders, const feature::Locale& locale) {
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const Folder& a, const Folder& b) { return areInIncreasingOrder(a, b, locale); });
}

bool areInIncreasingOrder(const PlacementTeam& a, const PlacementTeam& b) {
    return placementOrder(a.name, a.id, b.name, b.id);
}

void sortForDisplay(std::vector<Team>& teams, const feature::Locale& locale) {
    std::stable_sort(teams.begin(), teams.end(), [&](const Team& a, const Team& b) {
        if (a.isPersonal != b.isPersonal) return a.isPersonal;
        const int order = localizedStandardCompare(a.name, b.name, locale);
        if (order != 0) return order < 0;
        return identifierBefore(a.id, b.id);
    });
}

bool noticeComesBefore(feature::Date dateA, const QUuid& reminderA, feature::Date dateB,
                       const QUuid& reminderB) {
    if (!(dateA == dateB)) return dateA < dateB;
    return identifierBefore(reminderA, reminderB);
}

std::string nameKey(std::string_view text) {
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(piece(text));
    folded.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(folded, status) : folded;
    if (U_FAILURE(status)) decomposed = folded;

    icu::UnicodeString key;
    bool pendingSpace = false;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_isUWhiteSpace(c)) {
            pendingSpace = !key.isEmpty();
            continue;
        }
        if (u_charType(c) == U_NON_SPACING_MARK) continue;
        if (pendingSpace) key.append(static_cast<UChar>(u' '));
        pendingSpace = false;
        key.append(c);
    }
    std::string out;
    key.toUTF8String(out);
    return out;
}

std::string_view trimmedSearchQuery(std::string_view query) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(query.data());
    const auto length = static_cast<int32_t>(query.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isTrimmed(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isTrimmed(c)) break;
        end = previous;
    }
    return query.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::optional<SearchQuery> SearchQuery::make(std::string_view query, const feature::Locale& locale) {
    const std::string_view trimmed = trimmedSearchQuery(query);
    if (trimmed.empty()) return std::nullopt;
    const bool turkic = turkicLanguage(locale);
    std::string folded;
    appendFolded(Texts::nfc(trimmed), folded, turkic);
    return SearchQuery(std::move(folded), turkic);
}

namespace {

// Slices end before an ASCII byte, never inside a character; no ASCII character composes with what comes
// before it, so composing slice by slice gives the text's own composed form.
constexpr std::size_t kSlice = 1024;

std::size_t sliceEnd(std::string_view text, std::size_t from) {
    std::size_t end = std::min(text.size(), from + kSlice);
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    return end;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// A slice of valid UTF-8 that is composed already (nearly every one is) is its own composed form: it is
// folded as it stands, without the round trip through UTF-16 that composing takes. Invalid bytes go that
// way, which repairs them.
bool isComposed(std::string_view slice) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(slice.data());
    const auto length = static_cast<int32_t>(slice.size());
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            i = asciiRunEnd(bytes, i + 1, length, false);
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composing = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    const UBool composed = composing->isNormalizedUTF8(piece(slice), status);
    return U_SUCCESS(status) && composed;
}

}  // namespace

// The notes an entry was made from are known by their length and hash, not kept: a copy of every note
// would double what the folded forms cost.
struct FoldedEntry {
    std::int64_t notesVersion = 0;
    bool turkic = false;
    std::size_t sourceSize = 0;
    std::size_t sourceHash = 0;
    std::string folded;

    bool isFor(const Meeting& meeting, bool forTurkic) const {
        return notesVersion == meeting.notesVersion && turkic == forTurkic &&
               sourceSize == meeting.notes.size() &&
               sourceHash == std::hash<std::string_view>{}(meeting.notes);
    }
};

namespace {

std::shared_ptr<const FoldedEntry> fold(const Meeting& meeting, bool turkic) {
    auto made = std::make_shared<FoldedEntry>();
    made->notesVersion = meeting.notesVersion;
    made->turkic = turkic;
    made->sourceSize = meeting.notes.size();
    made->sourceHash = std::hash<std::string_view>{}(meeting.notes);
    made->folded = foldedForSearch(meeting.notes, turkic);
    return made;
}

// Folds `missing` on as many as seven threads beside the caller's, each given a few hundred kilobytes at the
// least (below that a fold costs less than starting a thread), and hands each entry to `made` with its index
// as it is done; `stop`, asked before each note, ends the work early.
void foldInParallel(const std::vector<const Meeting*>& missing, bool turkic,
                    const std::function<void(std::size_t, std::shared_ptr<const FoldedEntry>)>& made,
                    const std::function<bool()>& stop = {}) {
    std::size_t bytes = 0;
    for (const Meeting* meeting : missing) bytes += meeting->notes.size();
    constexpr std::size_t kBytesPerThread = 256 * 1024;
    const std::size_t threads = std::min<std::size_t>(
        {bytes / kBytesPerThread, std::max(1U, std::thread::hardware_concurrency()) - 1, 7});
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < missing.size(); i = next++) {
            if (stop && stop()) return;
            made(i, fold(*missing[i], turkic));
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 0; k < threads; ++k) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

// One cache for the process: the searches on the main thread read it, the folding thread fills it ahead of
// them. An entry is never changed once made, so a reader holds its own reference and looks in it unlocked.
struct FoldedCache {
    std::mutex lock;
    QHash<QUuid, std::shared_ptr<const FoldedEntry>> entries;
    std::uint64_t generation = 0;

    std::shared_ptr<const FoldedEntry> find(const QUuid& id) {
        const std::lock_guard held(lock);
        const auto it = entries.constFind(id);
        return it == entries.constEnd() ? nullptr : *it;
    }
    void put(const QUuid& id, std::shared_ptr<const FoldedEntry> entry) {
        const std::lock_guard held(lock);
        entries.insert(id, std::move(entry));
    }
};

FoldedCache& foldedCache() {
    static FoldedCache cache;
    return cache;
}

// Folds the notes of the latest list it was handed, one meeting at a time; a newer list takes over between
// two meetings.
class FoldingThread {
  public:
    FoldingThread() : thread_([this] { run(); }) {}
    ~FoldingThread() {
        {
            const std::lock_guard held(lock_);
            stopping_ = true;
            interrupted_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void hand(feature::IdentifiedArray<Meeting> meetings, bool turkic, std::chrono::milliseconds after) {
        {
            const std::lock_guard held(lock_);
            const auto notBefore = std::chrono::steady_clock::now() + after;
            if (pending_ && pending_->meetings.sharesStorage(meetings) && pending_->turkic == turkic) {
                pending_->notBefore = std::min(pending_->notBefore, notBefore);
                pending_->awaited = pending_->awaited || after.count() == 0;
            } else {
                pending_.emplace(Job{std::move(meetings), turkic, notBefore, after.count() == 0});
                ++handed_;
                interrupted_ = true;
            }
        }
        wake_.notify_one();
    }
    void waitUntilIdle() {
        std::unique_lock held(lock_);
        idle_.wait(held, [this] { return done_ == handed_; });
    }
    void whenIdle(std::weak_ptr<const std::function<void()>> done) {
        const std::lock_guard held(lock_);
        waiters_.push_back(std::move(done));
        if (done_ == handed_) callWaiters();
    }

  private:
    void run() {
        pthread_setname_np(pthread_self(), "pelmoset-fold");
        std::unique_lock held(lock_);
        for (;;) {
            wake_.wait(held, [this] { return stopping_ || pending_; });
            if (stopping_) return;
            // A list handed over for later waits its time; a newer one may take its place meanwhile.
            if (std::chrono::steady_clock::now() < pending_->notBefore) {
                wake_.wait_until(held, pending_->notBefore);
                continue;
            }
            auto [meetings, turkic, notBefore, awaited] = std::move(*pending_);
            pending_.reset();
            interrupted_ = false;
            const std::uint64_t job = handed_;
            held.unlock();
            std::vector<const Meeting*> missing;
            for (const Meeting& meeting : meetings) {
                if (meeting.notes.empty()) continue;
                const auto kept = foldedCache().find(meeting.id);
                if (!kept || !kept->isFor(meeting, turkic)) missing.push_back(&meeting);
            }
            // A list folded ahead takes this thread alone: helpers would each keep an arena of the
            // allocator's holding the entries they made. A list a search waits for takes the helpers.
            const auto put = [&](std::size_t i, std::shared_ptr<const FoldedEntry> entry) {
                foldedCache().put(missing[i]->id, std::move(entry));
            };
            const auto interrupted = [this] { return interrupted_.load(); };
            if (awaited) {
                foldInParallel(missing, turkic, put, interrupted);
            } else {
                for (std::size_t i = 0; i < missing.size() && !interrupted(); ++i)
                    put(i, fold(*missing[i], turkic));
            }
            held.lock();
            if (!pending_) {
                done_ = job;
                callWaiters();
            }
            idle_.notify_all();
        }
    }

    // Under the lock: each waiter, if still held, called on the application's thread.
    void callWaiters() {
        QCoreApplication* application = QCoreApplication::instance();
        for (auto& waiter : waiters_) {
            if (!application) break;
            QMetaObject::invokeMethod(
                application,
                [waiter = std::move(waiter)] {
                    if (const auto done = waiter.lock()) (*done)();
                },
                Qt::QueuedConnection);
        }
        waiters_.clear();
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    struct Job {
        feature::IdentifiedArray<Meeting> meetings;
        bool turkic = false;
        std::chrono::steady_clock::time_point notBefore;
        // Handed over for now (a search waits for it) rather than for later.
        bool awaited = false;
    };
    std::optional<Job> pending_;
    std::uint64_t handed_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    // Set when the list at work is no longer the latest, or the thread stops: read without the lock.
    std::atomic<bool> interrupted_{false};
    std::vector<std::weak_ptr<const std::function<void()>>> waiters_;
    std::thread thread_;
};

FoldingThread& foldingThread() {
    foldedCache();  // made first, so that it outlives the thread
    static FoldingThread thread;
    return thread;
}

}  // namespace

std::string foldedForSearch(std::string_view text, bool turkic) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = sliceEnd(text, i);
        const std::string_view slice = text.substr(i, end - i);
        if (isAscii(slice) || isComposed(slice)) {
            appendFolded(slice, folded, turkic);
        } else {
            appendFolded(Texts::nfc(slice), folded, turkic);
        }
        i = end;
    }
    return folded;
}

bool SearchQuery::matchesFolded(std::string_view folded) const {
    return folded.find(folded_) != std::string_view::npos;
}

FoldedNotes::Pass::Pass() {
    const std::lock_guard held(foldedCache().lock);
    generation_ = ++foldedCache().generation;
}

FoldedNotes::Pass::~Pass() {
    FoldedCache& cache = foldedCache();
    const std::lock_guard held(cache.lock);
    // A newer pass has begun (on another thread): the entries it sees are its own to keep.
    if (cache.generation != generation_) return;
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
        it = seen_.contains(it.key()) ? std::next(it) : cache.entries.erase(it);
    }
}

bool FoldedNotes::Pass::matches(const SearchQuery& query, const Meeting& meeting) {
    if (meeting.notes.empty()) return false;
    seen_.insert(meeting.id);
    if (deferred_.contains(meeting.id)) return false;
    if (const auto checked = checked_.constFind(meeting.id); checked != checked_.constEnd())
        return query.matchesFolded((*checked)->folded);
    std::shared_ptr<const FoldedEntry> entry = foldedCache().find(meeting.id);
    if (!entry || !entry->isFor(meeting, query.turkic())) {
        entry = fold(meeting, query.turkic());
        foldedCache().put(meeting.id, entry);
    }
    return query.matchesFolded(entry->folded);
}

bool FoldedNotes::Pass::foldMissing(const std::vector<const Meeting*>& meetings, bool turkic,
                                    std::size_t atMostBytes) {
    std::vector<const Meeting*> missing;
    std::size_t bytes = 0;
    for (const Meeting* meeting : meetings) {
        if (meeting->notes.empty()) continue;
        const auto entry = foldedCache().find(meeting->id);
        if (entry && entry->isFor(*meeting, turkic)) {
            checked_.insert(meeting->id, entry);
        } else if (bytes + meeting->notes.size() <= atMostBytes) {
            missing.push_back(meeting);
            bytes += meeting->notes.size();
        } else {
            // Seen, so that the pass's end keeps what the folding thread makes of it meanwhile.
            deferred_.insert(meeting->id);
            seen_.insert(meeting->id);
        }
    }
    std::vector<std::shared_ptr<const FoldedEntry>> folded(missing.size());
    foldInParallel(missing, turkic,
                   [&](std::size_t i, std::shared_ptr<const FoldedEntry> entry) { folded[i] = std::move(entry); });
    for (std::size_t i = 0; i < missing.size(); ++i) {
        checked_.insert(missing[i]->id, folded[i]);
        foldedCache().put(missing[i]->id, std::move(folded[i]));
    }
    return deferred_.isEmpty();
}

void FoldedNotes::Pass::keep(const Meeting& meeting) {
    seen_.insert(meeting.id);
}

std::size_t FoldedNotes::size() {
    const std::lock_guard held(foldedCache().lock);
    return static_cast<std::size_t>(foldedCache().entries.size());
}

void FoldedNotes::prepare(const feature::IdentifiedArray<Meeting>& meetings, const feature::Locale& locale,
                          std::chrono::milliseconds after) {
    foldingThread().hand(meetings, turkicLanguage(locale), after);
}

void FoldedNotes::waitUntilPrepared() {
    foldingThread().waitUntilIdle();
}

void FoldedNotes::whenPrepared(std::weak_ptr<const std::function<void()>> done) {
    foldingThread().whenIdle(std::move(done));
}

bool SearchQuery::matches(std::string_view text) const {
    // Folds a slice at a time into one reused buffer and searches what is new, so a match near the start of a
    // long note ends the work early. Slices end before an ASCII byte, never inside a character.
    thread_local std::string folded;
    thread_local std::string composed;
    folded.clear();
    std::size_t searchedUpTo = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = sliceEnd(text, i);
        const std::string_view slice = text.substr(i, end - i);
        // The query is composed; so is the text it is looked for in (ASCII is already).
        const bool asItStands = isAscii(slice) || isComposed(slice);
        appendFolded(asItStands ? slice : std::string_view(composed = Texts::nfc(slice)), folded, turkic_);
        i = end;
        if (folded.size() < folded_.size()) continue;
        const std::size_t from = searchedUpTo + 1 > folded_.size() ? searchedUpTo + 1 - folded_.size() : 0;
        if (std::string_view(folded).find(folded_, from) != std::string_view::npos) return true;
        searchedUpTo = folded.size();
    }
    return false;
}
