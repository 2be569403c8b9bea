#pragma once
// The sink that posts events to an HTTP endpoint, for a player who allows play statistics to be sent.
//
// Record only copies the event into a bounded queue (the oldest event makes way when it is full, and the
// drops are counted and told in one log line per burst); a worker thread of the sink's own takes batches
// from it and posts each as one request: the events as JSON lines (the file sink's line each, ending in a
// newline), "Content-Type: application/x-ndjson". A post that fails (no connection, a timeout, a 408, 429
// or 5xx answer) is tried again a few times with a growing pause; one that still fails, or that the server
// refuses (any other answer but 2xx), loses its batch. No post takes longer than its timeout.
//
// Closing the sink gives the worker a short, fixed time to post what is left, then stops whatever post is
// still going and joins the thread: it never keeps the game from quitting. The log names the endpoint by
// its scheme, host and port only: a path or a query may hold a key.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/analytics/Analytics.h"

namespace qm::analytics {

// An address the HTTP sink posts to.
struct Endpoint {
    std::string url;    // as given
    std::string origin; // scheme://host[:port]: all of it that is ever shown
};

// The endpoint of `url`: http:// or https://, a host, perhaps a port (1 to 65535), a path and a query; no
// blank or control character. Otherwise nullopt and, in *error, what is wrong with it, in words that never
// repeat the address's path, query or user (which may hold a secret).
std::optional<Endpoint> ParseEndpoint(std::string_view url, std::string* error);

struct HttpSinkOptions {
    // Events waiting to be posted, at most.
    std::size_t capacity = 1000;
    // Events in one post, at most.
    std::size_t batchSize = 100;
    // How long the first event of a batch waits for others to join it.
    std::chrono::milliseconds gather{2000};
    // The whole of one try of a post, from connecting to the answer.
    std::chrono::milliseconds timeout{5000};
    // Tries after the first, each after a pause twice as long as the one before.
    int retries = 3;
    std::chrono::milliseconds backoff{1000};
    // What closing the sink waits for the events still queued to be posted.
    std::chrono::milliseconds quitWait{1000};
};

class HttpSink : public Sink {
  public:
    struct Stats {
        std::size_t queued = 0;    // waiting in the queue
        std::size_t delivered = 0; // in posts the server took (a 2xx answer)
        std::size_t lost = 0;      // in posts given up on
        std::size_t dropped = 0;   // pushed out of a full queue, in all
        std::size_t tries = 0;     // posts tried, retries included
        std::size_t failedTries = 0;
        bool posting = false; // a post is on its way or waiting to be tried again
    };

    HttpSink(Endpoint endpoint, std::string version, HttpSinkOptions options = {});
    ~HttpSink() override;
    HttpSink(const HttpSink&) = delete;
    HttpSink& operator=(const HttpSink&) = delete;

    void Record(const Event& event) override;
    bool LeavesDevice() const override { return true; }
    void SharingStopped() override;

    const Endpoint& endpoint() const { return endpoint_; }
    Stats stats() const;
    // Waits until `done` holds for the sink's figures, at most `limit`; whether it held. For tests and
    // tools that watch the sender (the game never waits for it).
    bool WaitFor(const std::function<bool(const Stats&)>& done, std::chrono::milliseconds limit) const;

  private:
    struct Sender;
    Endpoint endpoint_;
    std::unique_ptr<Sender> sender_;
};

} // namespace qm::analytics
