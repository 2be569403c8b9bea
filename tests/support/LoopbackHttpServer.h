#pragma once
// A small HTTP server on 127.0.0.1, on a port the system picks, for the tests of what the game posts. It
// keeps every request it reads (method, target, content type, body) and answers 204, or the statuses it
// was told to give, one a request; or it holds the requests it reads and answers none of them until told
// to (a server that is slow to the point of silence). One thread of its own, stopped and joined by Stop or
// the destructor; a test waits for requests with a deadline, never a sleep.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qmtest {

class LoopbackHttpServer {
  public:
    struct Request {
        std::string method, target, contentType, body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // False (with the reason) when no socket could be opened.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    std::string Url(const std::string& target = "/events") const;

    // The answers to the next requests, one each; 204 for every request after them.
    void AnswerWith(std::vector<int> statuses);
    // From now on each request read is held unanswered, until Release answers them all (204) and lets
    // later ones be answered at once again.
    void Hold();
    void Release();
    // From now on requests are counted, not kept (for a long run of them).
    void CountOnly();
    std::size_t RequestCount() const;
    // Closes every connection and stops the thread (the port then refuses).
    void Stop();

    std::vector<Request> Requests() const;
    // Waits until `count` requests have been read, at most `limit`.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

    // A port of 127.0.0.1 on which nothing listens: connecting to it is refused.
    static int ClosedPort();

  private:
    void Run();
    void Serve(int client);
    void Answer(int client, int status);
    void Signal();

    std::string error_;
    int listener_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Request> requests_;
    std::size_t count_ = 0;
    bool keep_ = true;
    std::deque<int> statuses_;
    bool holding_ = false;
    bool releasing_ = false;
    bool stopping_ = false;
    std::vector<int> held_; // server thread only
    std::thread thread_;
};

} // namespace qmtest
