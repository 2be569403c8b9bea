/*
 * Runs an HTTP listener on one background thread that takes each connection from accept to reply
 * before the next. Callers set flags and queued statuses under a mutex, and the thread reads them
 * there; a byte in a pipe wakes it from poll when a release or a stop must be noticed at once.
 * Each request read in full is counted and then answered, or its socket is parked until release.
 * Stopping joins the thread before the listener is closed, because the thread uses that descriptor
 * without the lock.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace qmtest {
namespace {

// A socket bound to 127.0.0.1 on a port the system picks; -1 when none.
int BindLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose, so the real number is known only after bind, through
    // getsockname.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// The value of a header in the head of a request, or empty.
std::string Header(const std::string& head, const char* name) {
    const std::size_t n = std::strlen(name);
    // The search starts at the first line end, so the request line is never taken for a header.
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        const std::size_t start = at + 2;
        if (head.size() >= start + n + 1 && strncasecmp(head.c_str() + start, name, n) == 0 &&
            head[start + n] == ':') {
            std::size_t v = head.find_first_not_of(' ', start + n + 1);
            std::size_t end = head.find("\r\n", start);
            // An empty value makes v land on the line end itself, hence the test against end.
            if (v == std::string::npos || v >= end) return {};
            return head.substr(v, end - v);
        }
    }
    return {};
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    listener_ = BindLoopback(&port_);
    if (listener_ < 0 || ::listen(listener_, 16) != 0) {
        error_ = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        return;
    }
    // Started last: the thread reads the descriptors without the lock, so they must be set before
    // it runs.
    thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
    for (int fd : {listener_, wakeRead_, wakeWrite_})
        if (fd >= 0) ::close(fd);
}

std::string LoopbackHttpServer::Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void LoopbackHttpServer::Signal() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &byte, 1);
}

void LoopbackHttpServer::AnswerWith(std::vector<int> statuses) {
    std::lock_guard lock(mutex_);
    // Replaces whatever statuses were still waiting rather than adding to them.
    statuses_.assign(statuses.begin(), statuses.end());
}

void LoopbackHttpServer::Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void LoopbackHttpServer::Release() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        // The parked sockets belong to the server thread, so this only leaves a request for Run to
        // answer them.
        releasing_ = true;
    }
    Signal();
}

void LoopbackHttpServer::CountOnly() {
    std::lock_guard lock(mutex_);
    keep_ = false;
}

std::size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return count_;
}

void LoopbackHttpServer::Stop() {
    // Not joinable after a failed start or an earlier Stop, so a repeated call does nothing.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Signal();
    thread_.join();
    // Refuse from now on.
    ::close(listener_);
    // Keeps the destructor from closing the same descriptor number twice.
    listener_ = -1;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Counts from the server's start, not from this call: if enough requests have already been
    // read it returns at once. False means the limit passed first.
    return arrived_.wait_for(lock, limit, [&] { return count_ >= count; });
}

int LoopbackHttpServer::ClosedPort() {
    int port = 0;
    const int fd = BindLoopback(&port);
    if (fd >= 0) ::close(fd); // bound but never listened: nothing takes a connection there
    return port;
}

void LoopbackHttpServer::Answer(int client, int status) {
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Length: 0\r\n" +
                              "Connection: close\r\n\r\n";
    // The client may have gone (a timeout): no signal for that.
    [[maybe_unused]] ssize_t n = ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(client);
}

void LoopbackHttpServer::Run() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if (fds[1].revents) {
            char drain[64];
            // The byte carries no meaning, the flags do, so several signals may be drained in one
            // read.
            [[maybe_unused]] ssize_t n = ::read(wakeRead_, drain, sizeof drain);
            std::unique_lock lock(mutex_);
            // Tested before a release, so a stop closes parked connections unanswered.
            if (stopping_) break;
            if (releasing_) {
                releasing_ = false;
                // Sending needs no lock, and callers are not kept waiting meanwhile.
                lock.unlock();
                for (int c : held_)
                    Answer(c, 204);
                held_.clear();
            }
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) Serve(client);
        }
    }
    for (int c : held_)
        ::close(c);
    held_.clear();
}

void LoopbackHttpServer::Serve(int client) {
    std::string data;
    std::size_t headEnd = std::string::npos, length = 0;
    char buf[4096];
    // Read the head, then as much body as it announces; a stop cuts the wait short, and a client that says
    // nothing for 10 s is let go.
    for (int quiet = 0; headEnd == std::string::npos || data.size() < headEnd + 4 + length;) {
        pollfd fd{client, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 100);
        bool stop = false;
        {
            std::lock_guard lock(mutex_);
            stop = stopping_;
        }
        // 100 silent polls of 100 ms make the 10 s; arriving data does not set the count back.
        if (stop || ready < 0 || (ready == 0 && ++quiet >= 100)) {
            ::close(client);
            return;
        }
        if (ready == 0) continue;
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) {
            ::close(client);
            return;
        }
        data.append(buf, static_cast<std::size_t>(n));
        // Searches all the data so far, since the blank line may be split between two reads. The
        // head keeps its last line end, which Header needs to close the final value.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos)
            length = std::strtoul(Header(data.substr(0, headEnd + 2), "Content-Length").c_str(), nullptr, 10);
    }
    Request r;
    const std::string head = data.substr(0, headEnd + 2);
    const std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    r.method = head.substr(0, sp1);
    // For "POST /events HTTP/1.1" the spaces are at 4 and 12, giving 7 characters from 5:
    // "/events".
    r.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    r.contentType = Header(head, "Content-Type");
    r.body = data.substr(headEnd + 4, length);
    int status = 204;
    bool hold = false;
    {
        std::lock_guard lock(mutex_);
        ++count_;
        if (keep_) requests_.push_back(std::move(r));
        hold = holding_;
        // A held request uses up no queued status; the next one answered at once gets it.
        if (!hold && !statuses_.empty()) {
            status = statuses_.front();
            statuses_.pop_front();
        }
        // Waiters wake once the request is recorded, which may be before its client has the reply.
        arrived_.notify_all();
    }
    if (hold)
        held_.push_back(client);
    else
        Answer(client, status);
}

} // namespace qmtest
