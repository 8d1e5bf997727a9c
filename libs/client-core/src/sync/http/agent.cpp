#include "sync/http/agent.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "utf8.hpp"

namespace client_core::sync::http {
namespace {

// A streaming answer stops taking bytes from the connection while this much waits unread.
constexpr std::size_t kStreamBuffered = 64 * 1024;
// A body dropped unread is drained for reuse up to this size; a larger one closes the connection.
constexpr std::size_t kDrainLimit = 64 * 1024;
// The cap of a body until a reader names its own.
constexpr std::size_t kDefaultCap = 10 * 1024 * 1024;

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A header line that would end the line or the head early is never sent.
bool safe_header_text(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

struct UrlHandle {
    CURLU* u = curl_url();
    ~UrlHandle() { curl_url_cleanup(u); }
    UrlHandle() = default;
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    std::optional<std::string> get(CURLUPart part, unsigned flags = 0) const {
        char* out = nullptr;
        if (curl_url_get(u, part, &out, flags) != CURLUE_OK || out == nullptr) return std::nullopt;
        std::string s(out);
        curl_free(out);
        return s;
    }
};

std::string scheme_of(const std::string& url) {
    UrlHandle h;
    if (curl_url_set(h.u, CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) return {};
    auto s = h.get(CURLUPART_SCHEME);
    std::string out = s.value_or("");
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// The pool key of a URL: scheme, host and port, in lower case.
std::string origin_of(const std::string& url) {
    UrlHandle h;
    if (curl_url_set(h.u, CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) return url;
    std::string key = h.get(CURLUPART_SCHEME).value_or("") + "://" + h.get(CURLUPART_HOST).value_or("") +
                      ":" + h.get(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    std::transform(key.begin(), key.end(), key.begin(), lower);
    return key;
}

// The target of a redirect, resolved against the URL that was redirected.
std::optional<std::string> resolve(const std::string& base, const std::string& location) {
    UrlHandle h;
    if (curl_url_set(h.u, CURLUPART_URL, base.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) return std::nullopt;
    if (curl_url_set(h.u, CURLUPART_URL, location.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK)
        return std::nullopt;
    return h.get(CURLUPART_URL);
}

bool is_redirect(std::uint16_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool has_header(const Request& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const Header& h) { return iequals(h.name, name); });
}

// Whether a redirect is followed. A GET goes anywhere, but to another origin only while it carries no
// body and no device id (its credentials stay behind). Any other method only by 307 or 308 to its own
// origin: 301, 302 and 303 would turn it into a GET, whose success is not the call's, and another
// origin must not get its body or credentials.
bool may_follow(const Request& request, std::uint16_t status, bool same_origin) {
    if (request.method != Method::Get) return same_origin && (status == 307 || status == 308);
    if (same_origin) return true;
    return request.kind == Request::Body::None && !has_header(request, "X-Device-Id");
}

}  // namespace

std::string_view method_name(Method method) {
    return feature::name<feature::Spelling::upper>(method);
}

// One multi handle with one easy handle: the multi handle's cache keeps the (single) connection between
// transfers, so a pooled channel is an idle connection.
struct Channel {
    CURLM* multi;
    CURL* easy;
    std::string origin;
    Clock::time_point idle_since{};

    Channel() : multi(curl_multi_init()), easy(curl_easy_init()) {
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 1L);
    }
    ~Channel() {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
};

class Pool {
  public:
    explicit Pool(AgentOptions options) : options_(std::move(options)), limits_(options_.limits) {}

    const AgentOptions& options() const { return options_; }

    // The exchanges under way, for cancel(); an exchange started after it is interrupted at once.
    void enter(Exchange* exchange);
    void leave(Exchange* exchange) {
        std::lock_guard lock(live_mutex_);
        live_.erase(exchange);
    }
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

    bool reuse() const { return limits_.idle_per_host > 0 && limits_.idle_total > 0; }

    std::unique_ptr<Channel> take(const std::string& origin) {
        std::vector<std::unique_ptr<Channel>> expired;
        std::unique_ptr<Channel> found;
        {
            std::lock_guard lock(mutex_);
            prune(Clock::now(), expired);
            for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
                if ((*it)->origin == origin) {
                    found = std::move(*it);
                    idle_.erase(std::next(it).base());
                    break;
                }
            }
        }
        if (!found) found = std::make_unique<Channel>();
        found->origin = origin;
        return found;
    }

    void give(std::unique_ptr<Channel> channel) {
        if (!reuse()) return;
        std::vector<std::unique_ptr<Channel>> dropped;
        std::lock_guard lock(mutex_);
        auto now = Clock::now();
        prune(now, dropped);
        channel->idle_since = now;
        std::size_t same = 0;
        for (auto& c : idle_) same += c->origin == channel->origin ? 1 : 0;
        if (same >= limits_.idle_per_host) {
            auto oldest = std::find_if(idle_.begin(), idle_.end(),
                                       [&](const auto& c) { return c->origin == channel->origin; });
            dropped.push_back(std::move(*oldest));
            idle_.erase(oldest);
        }
        if (idle_.size() >= limits_.idle_total) {
            dropped.push_back(std::move(idle_.front()));
            idle_.erase(idle_.begin());
        }
        idle_.push_back(std::move(channel));
        // `dropped` closes its connections after the lock is released (declared before the lock).
    }

  private:
    void prune(Clock::time_point now, std::vector<std::unique_ptr<Channel>>& out) {
        while (!idle_.empty() && now - idle_.front()->idle_since >= limits_.idle_for) {
            out.push_back(std::move(idle_.front()));
            idle_.erase(idle_.begin());
        }
    }

    AgentOptions options_;
    const Limits& limits_;
    std::atomic<bool> cancelled_{false};
    std::mutex live_mutex_;
    std::set<Exchange*> live_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Channel>> idle_;  // oldest first
};

// One request on one channel, from its start to the end of its answer's body.
class Exchange {
  public:
    Exchange(std::shared_ptr<Pool> pool, std::unique_ptr<Channel> channel, bool stream,
             Clock::time_point deadline)
        : pool_(std::move(pool)),
          channel_(std::move(channel)),
          options_(pool_->options()),
          stream_(stream),
          deadline_(deadline) {
        pool_->enter(this);
    }

    ~Exchange() {
        pool_->leave(this);
        if (added_) curl_multi_remove_handle(channel_->multi, channel_->easy);
        if (headers_list_ != nullptr) curl_slist_free_all(headers_list_);
        bool reusable = done_ && result_ == CURLE_OK && !overflow_ && !abandoned_;
        if (reusable) pool_->give(std::move(channel_));
    }

    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    bool start(const Request& request) {
        CURL* e = channel_->easy;
        curl_easy_reset(e);
        const Limits& limits = options_.limits;
        body_ = request.body;

        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(e, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (options_.trusted_ca_pem) {
            curl_blob blob{const_cast<char*>(options_.trusted_ca_pem->data()),
                           options_.trusted_ca_pem->size(), CURL_BLOB_COPY};
            curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
            curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        }
        if (pool_->reuse()) {
            auto secs = std::chrono::ceil<std::chrono::seconds>(limits.idle_for).count();
            curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, static_cast<long>(std::max<long long>(secs, 1)));
        } else {
            curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        }
        long connect_ms;
        if (stream_) {
            connect_ms = static_cast<long>(limits.stream_connect.count());
        } else {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
            connect_ms = static_cast<long>(std::max<long long>(left, 1));
        }
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(connect_ms, 1L));
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Exchange::on_write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);

        std::string_view name = method_name(request.method);
        if (request.kind == Request::Body::None) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(
                e, CURLOPT_POSTFIELDSIZE_LARGE,
                static_cast<curl_off_t>(request.kind == Request::Body::Bytes ? body_.size() : 0));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             request.kind == Request::Body::Bytes ? body_.c_str() : "");
        }
        if (request.method != Method::Get &&
            !(request.method == Method::Post && request.kind != Request::Body::None)) {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, name.data());
        }

        for (const auto& h : request.headers) {
            if (!safe_header_text(h.name) || !safe_header_text(h.value) || h.name.empty() ||
                h.name.find_first_of(":;") != std::string::npos || !protocol::utf8::valid(h.value)) {
                return false;
            }
            // curl drops a header written "Name:"; "Name;" sends it with an empty value.
            append_header(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
        }
        // No content type of curl's own on a body of nothing; no "Expect: 100-continue" pause.
        if (request.kind == Request::Body::Empty) append_header("Content-Type:");
        append_header("Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_list_);

        last_progress_ = Clock::now();
        if (curl_multi_add_handle(channel_->multi, e) != CURLM_OK) return false;
        added_ = true;
        return true;
    }

    enum class Wait { Ready, TimedOut, Failed };

    Wait wait_head() {
        bool in_time = drive([this] { return head_done_; });
        if (head_done_) return Wait::Ready;
        if (!in_time) return Wait::TimedOut;
        return Wait::Failed;
    }

    std::uint16_t status() const { return status_; }
    const std::vector<Header>& headers() const { return headers_; }

    // The body from here on is read with read_some: at most `limit` bytes wait unread, the whole call may
    // take the long limit instead of the call limit, and every rate window must bring the minimum rate.
    // The time the reader spends between its reads counts for neither.
    void read_as_arriving(std::size_t limit) {
        cap_ = limit;
        arriving_ = true;
        const Limits& limits = options_.limits;
        long_deadline_ = deadline_ - limits.call + limits.long_call;
        window_start_ = Clock::now();
        window_bytes_ = 0;
    }

    utils::Result<std::string, ReadError> read_body(std::size_t limit) {
        cap_ = limit;
        if (buffer_.size() - pos_ > limit) {
            overflow_ = true;
            return utils::Err{ReadError::TooLarge};
        }
        bool in_time = drive([] { return false; });
        if (!in_time) {
            abandoned_ = true;
            return utils::Err{ReadError::TimedOut};
        }
        if (overflow_) return utils::Err{ReadError::TooLarge};
        if (result_ != CURLE_OK) return utils::Err{ReadError::Failed};
        std::string out = buffer_.substr(pos_);
        buffer_.clear();
        pos_ = 0;
        return out;
    }

    void discard() {
        discarding_ = true;
        drained_ = buffer_.size() - pos_;
        buffer_.clear();
        pos_ = 0;
        if (drained_ > kDrainLimit) {
            abandoned_ = true;
            return;
        }
        drain_arrived();
        if (!done_) abandoned_ = true;
    }

    utils::Result<std::size_t, ReadError> read_some(char* out, std::size_t capacity) {
        if (interrupted_.load()) {
            failed_ = true;
            abandoned_ = true;
        }
        if (failed_) return utils::Err{ReadError::Failed};
        last_progress_ = Clock::now();
        if (arriving_ && away_since_) {
            // The time the reader spent on what it read is its own, not the server's: neither the long
            // limit nor the rate window counts it.
            const auto away = last_progress_ - *away_since_;
            long_deadline_ += away;
            window_start_ += away;
            away_since_.reset();
        }
        for (;;) {
            if (pos_ < buffer_.size()) {
                std::size_t n = std::min(capacity, buffer_.size() - pos_);
                std::memcpy(out, buffer_.data() + pos_, n);
                pos_ += n;
                if (pos_ == buffer_.size()) {
                    buffer_.clear();
                    pos_ = 0;
                }
                if (arriving_) away_since_ = Clock::now();
                return n;
            }
            if (done_) {
                if (result_ == CURLE_OK && !overflow_) return std::size_t{0};
                failed_ = true;
                return utils::Err{ReadError::Failed};
            }
            if (paused_) {
                paused_ = false;
                curl_easy_pause(channel_->easy, CURLPAUSE_CONT);
                continue;
            }
            if (!drive([this] { return pos_ < buffer_.size(); })) {
                failed_ = true;
                abandoned_ = true;
                return utils::Err{interrupted_.load() ? ReadError::Failed : ReadError::TimedOut};
            }
        }
    }

    // From another thread: wakes a wait on the connection, and the read under way and every later one
    // fail.
    void interrupt() {
        interrupted_.store(true);
        curl_multi_wakeup(channel_->multi);
    }

  private:
    void append_header(const std::string& line) {
        headers_list_ = curl_slist_append(headers_list_, line.c_str());
    }

    Clock::time_point wait_limit() const {
        if (stream_) return last_progress_ + options_.limits.stream_read;
        if (arriving_) return std::min(long_deadline_, window_start_ + options_.limits.rate_window);
        return deadline_;
    }

    // At the end of a rate window of a body read as it arrives: whether the window brought the minimum
    // rate (a new window opens), or the answer is too slow to wait for.
    bool kept_rate(Clock::time_point now) {
        if (!arriving_ || now >= long_deadline_) return false;
        const Limits& limits = options_.limits;
        const auto window_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - window_start_);
        const auto wanted = static_cast<std::uint64_t>(limits.min_rate) *
                            static_cast<std::uint64_t>(window_ms.count()) / 1000;
        if (window_bytes_ < wanted) return false;
        window_start_ = now;
        window_bytes_ = 0;
        return true;
    }

    // Takes in what the connection already holds, without waiting for more.
    void drain_arrived() {
        while (!done_) {
            int running = 0;
            if (curl_multi_perform(channel_->multi, &running) != CURLM_OK) {
                done_ = true;
                result_ = CURLE_FAILED_INIT;
                return;
            }
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(channel_->multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    done_ = true;
                    result_ = msg->data.result;
                }
            }
            if (done_ || drained_ > kDrainLimit) return;
            int ready = 0;
            if (curl_multi_poll(channel_->multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0) return;
        }
    }

    // Runs the transfer until `ready()` holds or the transfer ended (true), or until the wait limit
    // passed (false).
    template <typename Ready>
    bool drive(Ready ready) {
        for (;;) {
            if (ready() || done_) return true;
            if (interrupted_.load()) return false;
            int running = 0;
            if (curl_multi_perform(channel_->multi, &running) != CURLM_OK) {
                done_ = true;
                result_ = CURLE_FAILED_INIT;
                return true;
            }
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(channel_->multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    done_ = true;
                    result_ = msg->data.result;
                }
            }
            if (ready() || done_) return true;
            if (interrupted_.load()) return false;
            auto now = Clock::now();
            auto limit = wait_limit();
            if (now >= limit) {
                if (!kept_rate(now)) return false;
                continue;
            }
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count() + 1;
            curl_multi_poll(channel_->multi, nullptr, 0, static_cast<int>(std::min<long long>(wait, 1000)),
                            nullptr);
        }
    }

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Exchange*>(user);
        std::size_t length = size * count;
        self->last_progress_ = Clock::now();
        if (self->head_done_) return length;  // trailers
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            self->headers_.clear();
            self->status_ = 0;
            auto space = line.find(' ');
            if (space != std::string_view::npos && line.size() >= space + 4) {
                unsigned code = 0;
                bool digits = true;
                for (std::size_t i = space + 1; i < space + 4; ++i) {
                    if (line[i] < '0' || line[i] > '9') digits = false;
                    code = code * 10 + static_cast<unsigned>(line[i] - '0');
                }
                if (digits) self->status_ = static_cast<std::uint16_t>(code);
            }
            return length;
        }
        if (line.empty()) {
            if (self->status_ >= 200) self->head_done_ = true;  // 1xx heads are followed by another
            return length;
        }
        if ((line.front() == ' ' || line.front() == '\t') && !self->headers_.empty()) {
            auto& last = self->headers_.back().value;
            last += ' ';
            last += trim_blanks(line);
            return length;
        }
        auto colon = line.find(':');
        if (colon == std::string_view::npos) return length;
        self->headers_.push_back(Header{std::string(trim_blanks(line.substr(0, colon))),
                                        std::string(trim_blanks(line.substr(colon + 1)))});
        return length;
    }

    static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Exchange*>(user);
        std::size_t length = size * count;
        self->last_progress_ = Clock::now();
        self->window_bytes_ += length;
        if (self->discarding_) {
            self->drained_ += length;
            return self->drained_ > kDrainLimit ? 0 : length;
        }
        if (self->stream_) {
            if (self->buffer_.size() - self->pos_ >= kStreamBuffered) {
                self->paused_ = true;
                return CURL_WRITEFUNC_PAUSE;
            }
        } else if (self->buffer_.size() - self->pos_ + length > self->cap_) {
            self->overflow_ = true;
            return 0;
        }
        if (self->pos_ > 0 && self->pos_ == self->buffer_.size()) {
            self->buffer_.clear();
            self->pos_ = 0;
        }
        self->buffer_.append(data, length);
        return length;
    }

    std::shared_ptr<Pool> pool_;
    std::unique_ptr<Channel> channel_;
    const AgentOptions& options_;
    bool stream_;
    Clock::time_point deadline_;
    Clock::time_point last_progress_{};
    Clock::time_point long_deadline_{};  // a body read as it arrives
    Clock::time_point window_start_{};   // the rate window under way
    std::uint64_t window_bytes_ = 0;     // bytes of the body in it
    std::optional<Clock::time_point> away_since_;  // the reader's own time since its last read_some

    std::string body_;
    curl_slist* headers_list_ = nullptr;
    bool added_ = false;

    std::uint16_t status_ = 0;
    std::vector<Header> headers_;
    bool head_done_ = false;

    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t cap_ = kDefaultCap;
    bool arriving_ = false;
    bool overflow_ = false;
    bool paused_ = false;
    bool discarding_ = false;
    std::size_t drained_ = 0;
    bool failed_ = false;
    bool abandoned_ = false;
    std::atomic<bool> interrupted_{false};  // set by interrupt() on another thread

    bool done_ = false;
    CURLcode result_ = CURLE_OK;
};

namespace {

// Every pool of the process, for end_every_call; once that ran, every pool made after starts ended.
struct Pools {
    std::mutex mutex;
    std::vector<std::weak_ptr<Pool>> pools;
    bool ended = false;
};

Pools& pools() {
    static auto* all = new Pools();  // never destroyed: a core thread may still make an agent at the exit
    return *all;
}

void enroll(const std::shared_ptr<Pool>& pool) {
    Pools& all = pools();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.pools, [](const std::weak_ptr<Pool>& p) { return p.expired(); });
    all.pools.push_back(pool);
    if (all.ended) pool->cancel();
}

}  // namespace

void end_every_call() {
    std::vector<std::shared_ptr<Pool>> live;
    {
        Pools& all = pools();
        std::lock_guard lock(all.mutex);
        all.ended = true;
        for (const auto& p : all.pools)
            if (auto pool = p.lock()) live.push_back(std::move(pool));
    }
    for (const auto& pool : live) pool->cancel();
}

void Pool::enter(Exchange* exchange) {
    {
        std::lock_guard lock(live_mutex_);
        live_.insert(exchange);
    }
    if (cancelled_.load()) exchange->interrupt();
}

void Pool::cancel() {
    cancelled_.store(true);
    std::lock_guard lock(live_mutex_);
    for (Exchange* exchange : live_) exchange->interrupt();
}

Answer::Answer(std::unique_ptr<Exchange> exchange) : exchange_(std::move(exchange)) {}
Answer::Answer(Answer&&) noexcept = default;
Answer& Answer::operator=(Answer&&) noexcept = default;
Answer::~Answer() = default;

std::uint16_t Answer::status() const {
    return exchange_->status();
}
const std::vector<Header>& Answer::headers() const {
    return exchange_->headers();
}

std::optional<std::string_view> Answer::header(std::string_view name) const {
    for (const auto& h : exchange_->headers()) {
        if (iequals(h.name, name)) return std::string_view(h.value);
    }
    return std::nullopt;
}

utils::Result<std::string, ReadError> Answer::read_body(std::size_t limit) {
    return exchange_->read_body(limit);
}
void Answer::discard() {
    exchange_->discard();
}
void Answer::read_as_arriving(std::size_t limit) {
    exchange_->read_as_arriving(limit);
}
utils::Result<std::size_t, ReadError> Answer::read_some(char* out, std::size_t capacity) {
    return exchange_->read_some(out, capacity);
}
void Answer::interrupt() {
    exchange_->interrupt();
}

Agent::Agent(AgentOptions options) : options_(std::move(options)) {
    global_init();
    pool_ = std::make_shared<Pool>(options_);
    enroll(pool_);
}

utils::Result<Answer, SendError> Agent::send(Request request) const {
    return run(std::move(request), false);
}

void Agent::cancel() const {
    pool_->cancel();
}

utils::Result<Answer, SendError> Agent::open_stream(Request request) const {
    return run(std::move(request), true);
}

utils::Result<Answer, SendError> Agent::run(Request request, bool stream) const {
    if (request.malformed || pool_->cancelled()) return utils::Err{SendError::Failed};
    auto deadline = stream ? Clock::time_point::max() : Clock::now() + options_.limits.call;
    for (unsigned redirects = 0;; ++redirects) {
        auto exchange =
            std::make_unique<Exchange>(pool_, pool_->take(origin_of(request.url)), stream, deadline);
        if (!exchange->start(request)) return utils::Err{SendError::Failed};
        switch (exchange->wait_head()) {
            case Exchange::Wait::Ready:
                break;
            case Exchange::Wait::TimedOut:
                return utils::Err{SendError::TimedOut};
            case Exchange::Wait::Failed:
                return utils::Err{SendError::Failed};
        }
        std::uint16_t status = exchange->status();
        std::optional<std::string> location;
        if (is_redirect(status)) {
            for (const auto& h : exchange->headers()) {
                if (iequals(h.name, "Location")) {
                    location = h.value;
                    break;
                }
            }
        }
        if (!location) return Answer(std::move(exchange));

        auto next = resolve(request.url, *location);
        if (!next) return utils::Err{SendError::Failed};
        std::string from = scheme_of(request.url);
        std::string to = scheme_of(*next);
        if ((to != "http" && to != "https") || (from == "https" && to == "http")) {
            return utils::Err{SendError::InsecureRedirect};
        }
        bool same_origin = origin_of(request.url) == origin_of(*next);
        if (!may_follow(request, status, same_origin)) return Answer(std::move(exchange));
        if (redirects >= options_.limits.max_redirects) return utils::Err{SendError::TooManyRedirects};
        exchange->discard();
        exchange.reset();

        // The request goes again as it was; only another origin loses the credentials.
        if (!same_origin) {
            std::erase_if(request.headers, [](const Header& h) { return iequals(h.name, "Authorization"); });
        }
        request.url = std::move(*next);
    }
}

Agent agent() {
    return Agent(AgentOptions{});
}

}  // namespace client_core::sync::http
