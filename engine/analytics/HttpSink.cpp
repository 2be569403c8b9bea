/*
 * Checks an HTTP address and delivers events to it as batched posts from a thread of its own.
 * ParseEndpoint yields the address to post to and a short origin for the log. Record puts a copy
 * of the event in a bounded queue; Run takes batches from it, Deliver repeats failed tries with
 * growing pauses, and Post drives one curl transfer. One mutex guards the queue, the flags and the
 * figures, and is let go during network work and logging. Stopping the sharing raises a generation
 * number, which tells the worker that the batch in hand is no longer wanted.
 */
#include "engine/analytics/HttpSink.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/analytics/EventJson.h"
#include "engine/core/Log.h"

namespace qm::analytics {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxUrl = 2048;

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool HostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool Ipv6Char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// Replaces curl's default of writing the answer to stdout. Returning less than the full byte count
// would make curl fail the transfer.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// Several sinks may be created, but curl's global set-up runs once, before the first handle is
// made.
void StartCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Works from left to right and stops at the first problem, leaving its reason in `error` if one
// was given. After the scheme, "user:pw@host:8443/in" gives the authority "user:pw@host:8443",
// then host "host" and port "8443".
std::optional<Endpoint> ParseEndpoint(std::string_view url, std::string* error) {
    auto fail = [&](const char* what) -> std::optional<Endpoint> {
        if (error) *error = what;
        return std::nullopt;
    };
    if (url.empty()) return fail("the address is empty");
    if (url.size() > kMaxUrl) return fail("the address is longer than 2048 characters");
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return fail("the address holds a blank or a control character");
    const std::size_t sep = url.find("://");
    // Without a separator the scheme is empty, and the check below returns before `sep + 3` is
    // used.
    std::string scheme(url.substr(0, sep == std::string_view::npos ? 0 : sep));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (sep == std::string_view::npos || (scheme != "http" && scheme != "https"))
        return fail("the address does not begin with http:// or https://");

    std::string_view rest = url.substr(sep + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user and password before the host are passed on but never shown.
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host, port;
    // Tells "host:" with nothing after the colon, which is refused, from a host with no colon,
    // which is fine.
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return fail("the address's host has a [ without its ]");
        std::string_view inner = authority.substr(1, close - 1);
        if (inner.empty() || !std::all_of(inner.begin(), inner.end(), Ipv6Char))
            return fail("the address's host in [ ] is not an IPv6 address");
        // The brackets stay part of the host, so a port can follow it in the origin without being
        // read as more of the address.
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return fail("the address's host in [ ] is not an IPv6 address");
            port = after.substr(1);
            hasPort = true;
        }
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            hasPort = true;
        }
        if (!std::all_of(host.begin(), host.end(), HostNameChar))
            return fail("the address's host holds a character no host name has");
    }
    if (host.empty()) return fail("the address has no host");
    if (hasPort) {
        unsigned number = 0;
        // The whole text must be digits: "80a" stops at the "a" and is refused, as are an empty
        // port, 0 and 70000.
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number < 1 ||
            number > 65535)
            return fail("the address's port is not a number from 1 to 65535");
    }
    Endpoint e;
    e.url = std::string(url);
    // Built from the checked parts only, so the user, password, path and query stay in `url` and
    // out of the log lines.
    e.origin = scheme + "://" + std::string(host) + (hasPort ? ":" + std::string(port) : "");
    return e;
}

// The queue and the worker that empties it. The main thread only touches the queue and the figures, under
// the mutex; curl's handles are the worker's alone (curl_multi_wakeup is the one call made from outside).
struct HttpSink::Sender {
    Sender(const Endpoint& endpoint, std::string version, HttpSinkOptions options);
    ~Sender();

    void Run();
    // Posts one batch, with its retries; true when the server took it.
    bool Deliver(const std::string& body, std::uint64_t generation);
    // One try. False with the reason, and whether another try may help, otherwise.
    bool Post(const std::string& body, std::uint64_t generation, bool* retry, std::string* why);
    // The post in flight is to stop now: the sharing was stopped, or closing has waited long enough.
    bool Abandoned(std::uint64_t gen);
    void Wake();
    void LogDrops(std::size_t dropped);

    // These four are set before the thread starts and never change, so both threads read them
    // without the mutex.
    const std::string origin;
    const std::string url;
    const std::string version;
    const HttpSinkOptions options;

    mutable std::mutex mutex;
    std::condition_variable wake;            // the worker: events, closing, forgetting
    mutable std::condition_variable changed; // WaitFor: the figures moved
    std::deque<Event> queue;
    Stats stats;
    std::size_t burstDropped = 0; // dropped since the last drop line
    bool idle = false;            // the worker waits for a first event
    bool gathering = false;       // the worker waits for a batch to fill
    bool stopping = false;
    // Means something only once `stopping` is set.
    Clock::time_point quitBy{};
    std::uint64_t generation = 0; // one more each time sharing stops
    bool failing = false;         // worker only: the failure of this outage has been logged

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::thread thread;
};

HttpSink::Sender::Sender(const Endpoint& endpoint, std::string version_, HttpSinkOptions options_)
    : origin(endpoint.origin), url(endpoint.url), version(std::move(version_)), options([&] {
          // Capacity is raised first because clamp needs an upper bound no lower than 1: a
          // capacity of 0 with a batch size of 50 becomes 1 and 1.
          HttpSinkOptions o = options_;
          o.capacity = std::max<std::size_t>(o.capacity, 1);
          o.batchSize = std::clamp<std::size_t>(o.batchSize, 1, o.capacity);
          // curl takes a timeout of 0 as none at all.
          o.timeout = std::max(o.timeout, std::chrono::milliseconds(1));
          o.retries = std::max(o.retries, 0);
          return o;
      }()) {
    StartCurl();
    multi = curl_multi_init();
    easy = curl_easy_init();
    if (!multi || !easy) {
        qm::Log::Error("Analytics to " + origin + ": the HTTP client did not start; nothing is sent");
        // The thread is never started in this case, which is how Record knows to ignore events.
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is therefore an ordinary 3xx answer, which Post reports as a failure not worth
    // repeating.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Worker threads must not take signals; each try is bounded by its own timeout instead.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeout.count()));
    // This machine's own addresses never go through a proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl copies string options like this one, so the temporary may go away; the post body is the
    // exception.
    curl_easy_setopt(easy, CURLOPT_USERAGENT, ("Quillmoor/" + version).c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
    headers = curl_slist_append(headers, "Content-Type: application/x-ndjson");
    // No waiting for a "100 Continue" that many servers never send.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // Started last, when the handles and options the worker uses are all in place.
    thread = std::thread([this] { Run(); });
}

// The worker must be joined before the handles are freed, since it may be in the middle of a
// transfer. It has up to quitWait to post what is queued; after that Abandoned stops the post in
// flight.
HttpSink::Sender::~Sender() {
    if (thread.joinable()) {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            quitBy = Clock::now() + options.quitWait;
        }
        Wake();
        thread.join();
    }
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
}

// The worker sleeps either on the condition variable or inside curl_multi_poll, so both are woken.
// A curl wakeup that comes just before the poll still ends that next poll.
void HttpSink::Sender::Wake() {
    wake.notify_all();
    if (multi) curl_multi_wakeup(multi);
}

void HttpSink::Sender::LogDrops(std::size_t dropped) {
    qm::Log::Error("Analytics to " + origin + ": the queue of " + std::to_string(options.capacity) +
                   " events was full, so its " + std::to_string(dropped) + " oldest were dropped");
}

// Takes the mutex itself, so the caller must not hold it.
bool HttpSink::Sender::Abandoned(std::uint64_t gen) {
    std::lock_guard lock(mutex);
    return generation != gen || (stopping && Clock::now() >= quitBy);
}

// Each round waits for an event, may wait a little longer for a fuller batch, takes the batch
// under the lock and posts it with the lock released. The lock is held again whenever the loop
// starts over.
void HttpSink::Sender::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        idle = true;
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        idle = false;
        // The queue can be empty here only when closing. While closing, rounds go on until it is
        // empty or quitBy has passed.
        if (queue.empty() || (stopping && Clock::now() >= quitBy)) break;
        if (!stopping && options.gather.count() > 0 && queue.size() < options.batchSize) {
            gathering = true;
            // When the time runs out first, a smaller batch is sent. Closing skips this wait or
            // cuts it short.
            wake.wait_for(lock, options.gather,
                          [&] { return stopping || queue.size() >= options.batchSize; });
            gathering = false;
            if (queue.empty()) continue; // forgotten meanwhile
        }
        const std::size_t n = std::min(queue.size(), options.batchSize);
        std::vector<Event> batch(std::make_move_iterator(queue.begin()),
                                 std::make_move_iterator(queue.begin() + static_cast<std::ptrdiff_t>(n)));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
        // Read under the same lock that took the batch, so sharing stopped at any later moment
        // shows as a different number.
        const std::uint64_t gen = generation;
        // A burst of drops ends when the worker has caught up with the queue.
        std::size_t dropped = 0;
        if (queue.empty()) std::swap(dropped, burstDropped);
        stats.queued = queue.size();
        stats.posting = true;
        changed.notify_all();
        lock.unlock();

        if (dropped) LogDrops(dropped);
        std::string body;
        for (const Event& e : batch) {
            AppendJsonLine(e, version, body);
            body += '\n';
        }
        const bool ok = Deliver(body, gen);

        lock.lock();
        // A batch whose sharing was stopped meanwhile counts neither as delivered nor as lost.
        if (generation == gen) (ok ? stats.delivered : stats.lost) += batch.size();
        stats.posting = false;
        changed.notify_all();
    }
    // Closing can end the loop with events still queued, so drops not yet reported are logged
    // here.
    std::size_t dropped = 0;
    std::swap(dropped, burstDropped);
    lock.unlock();
    if (dropped) LogDrops(dropped);
}

// Doubles the pause after each failure: with 2 retries and a backoff of 500 ms there are at most 3
// tries, with pauses of 500 and 1000 ms between them. Called without the mutex, which it takes for
// short moments only.
bool HttpSink::Sender::Deliver(const std::string& body, std::uint64_t gen) {
    std::chrono::milliseconds pause = options.backoff;
    for (int attempt = 0;; ++attempt) {
        bool retry = false;
        std::string why;
        const bool ok = Post(body, gen, &retry, &why);
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            ++stats.tries;
            if (!ok) ++stats.failedTries;
            // Once closing has begun a batch still gets its current try, but no further ones.
            stop = stopping || generation != gen;
            changed.notify_all();
        }
        if (ok) {
            if (failing) qm::Log::Info("Analytics to " + origin + ": events are delivered again");
            failing = false;
            return true;
        }
        if (why.empty()) return false; // abandoned: not a failure of the server's
        if (!retry || stop || attempt >= options.retries) {
            // One line an outage: the next lines would say the same.
            if (!failing)
                qm::Log::Error("Analytics to " + origin + ": " + why + " after " +
                               std::to_string(attempt + 1) + (attempt ? " tries" : " try") +
                               "; those events are lost");
            failing = true;
            return false;
        }
        std::unique_lock lock(mutex);
        // True means closing or stopped sharing, which ends the batch without a log line; running
        // out of time leads to the next try. New events do not shorten the pause, as Record
        // notifies only an idle or gathering worker.
        if (wake.wait_for(lock, pause, [&] { return stopping || generation != gen; })) return false;
        pause *= 2;
    }
}

// Uses curl's multi interface for a single transfer because, unlike a blocking perform, it can be
// left halfway.
bool HttpSink::Sender::Post(const std::string& body, std::uint64_t gen, bool* retry, std::string* why) {
    // curl keeps this pointer without copying the text, so `body` must stay unchanged until the
    // handle is removed below.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_multi_add_handle(multi, easy);
    bool abandoned = false;
    for (int running = 1;;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0) break;
        if (Abandoned(gen)) {
            abandoned = true;
            break;
        }
        // Woken at once by closing or forgetting; otherwise a look at the clock every 50 ms.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    bool done = false;
    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
            done = true;
            // Copied out now because removing the handle invalidates the message.
            code = m->data.result;
        }
    // Also cuts off a transfer still under way, and frees the easy handle to be added again for
    // the next try.
    curl_multi_remove_handle(multi, easy);
    // `why` stays empty here, and Deliver takes that as a sign to give up without logging.
    if (abandoned || !done) return false;
    if (code == CURLE_OPERATION_TIMEDOUT) {
        *retry = true;
        *why = "no answer within " + std::to_string(options.timeout.count()) + " ms";
        return false;
    }
    if (code != CURLE_OK) {
        *retry = true;
        *why = curl_easy_strerror(code);
        return false;
    }
    // A finished transfer may still carry a refusal. 408, 429 and 5xx can pass with time, so 503
    // is tried again while 404 is not.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status < 300) return true;
    *retry = status == 408 || status == 429 || status >= 500;
    *why = "the server answered " + std::to_string(status);
    return false;
}

HttpSink::HttpSink(Endpoint endpoint, std::string version, HttpSinkOptions options)
    : endpoint_(std::move(endpoint)),
      sender_(std::make_unique<Sender>(endpoint_, std::move(version), options)) {}

// Defined here because destroying the sender needs its complete type; it blocks until the worker
// has ended.
HttpSink::~HttpSink() = default;

// The copy is made before the lock and the dropped event freed after it, so the mutex is held only
// for the queue work.
void HttpSink::Record(const Event& event) {
    Sender& s = *sender_;
    if (!s.thread.joinable()) return;
    Event copy = event;
    std::optional<Event> oldest; // let go of after the lock
    bool wake = false;
    {
        std::lock_guard lock(s.mutex);
        // Makes room by dropping from the front: with a capacity of 3, adding d to a, b, c leaves
        // b, c, d. Capacity is at least 1, so there is a front to take.
        if (s.queue.size() >= s.options.capacity) {
            oldest = std::move(s.queue.front());
            s.queue.pop_front();
            ++s.stats.dropped;
            ++s.burstDropped;
        }
        s.queue.push_back(std::move(copy));
        s.stats.queued = s.queue.size();
        // Notifies only when the worker's wait can end: the first event for an idle worker, or the
        // one that fills a batch being gathered. Other events cost no wakeup.
        wake = (s.idle && s.queue.size() == 1) || (s.gathering && s.queue.size() == s.options.batchSize);
    }
    if (wake) s.wake.notify_one();
}

// Swapping empties the queue at once and leaves the old events to be freed after the lock.
void HttpSink::SharingStopped() {
    Sender& s = *sender_;
    std::deque<Event> forgotten;
    {
        std::lock_guard lock(s.mutex);
        forgotten.swap(s.queue);
        s.burstDropped = 0;
        s.stats.queued = 0;
        // Makes Abandoned true for a post in flight and ends a pause between tries; Wake then gets
        // the worker to look.
        ++s.generation;
        s.changed.notify_all();
    }
    s.Wake();
}

HttpSink::Stats HttpSink::stats() const {
    std::lock_guard lock(sender_->mutex);
    return sender_->stats;
}

// `done` runs with the mutex held, so it must not call stats() or Record on this sink, which would
// deadlock. It is checked before any waiting, and the result is false if it still does not hold
// when the limit passes.
bool HttpSink::WaitFor(const std::function<bool(const Stats&)>& done, std::chrono::milliseconds limit) const {
    std::unique_lock lock(sender_->mutex);
    return sender_->changed.wait_for(lock, limit, [&] { return done(sender_->stats); });
}

} // namespace qm::analytics
