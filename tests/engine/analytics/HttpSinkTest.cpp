// The HTTP sink against a small server on 127.0.0.1: what it posts and in what order, its retries, a full
// queue, a server that is down or silent, closing, and the player's choice that lets events leave at all.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/EventJson.h"
#include "engine/analytics/HttpSink.h"
#include "engine/core/Log.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using namespace qm::analytics;
using namespace std::chrono_literals;
using qmtest::LoopbackHttpServer;

constexpr auto kDeadline = 30s; // generous: the sanitizer build is slow

Event Numbered(int i) {
    return {"enemy_death", {{"name", std::string("bat")}, {"index", std::int64_t{i}}}, 1798929000123 + i};
}

// Sends at once, tries again at once: only the order of things is tested, never their pace.
HttpSinkOptions Quick() {
    HttpSinkOptions o;
    o.gather = 0ms;
    o.backoff = 1ms;
    return o;
}

std::shared_ptr<HttpSink> SinkTo(const std::string& url, HttpSinkOptions options = Quick()) {
    std::string why;
    std::optional<Endpoint> e = ParseEndpoint(url, &why);
    EXPECT_TRUE(e) << why;
    return std::make_shared<HttpSink>(e.value_or(Endpoint{url, url}), "1.2.3", options);
}

bool Delivered(const HttpSink& sink, std::size_t n) {
    return sink.WaitFor([n](const HttpSink::Stats& s) { return s.delivered >= n; }, kDeadline);
}

// Every line of every body the server read, in the order it read them.
std::vector<std::string> PostedLines(const LoopbackHttpServer& server) {
    std::vector<std::string> lines;
    for (const LoopbackHttpServer::Request& r : server.Requests()) {
        std::istringstream in(r.body);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    return lines;
}

std::string Line(const Event& e) {
    std::string out;
    AppendJsonLine(e, "1.2.3", out);
    return out;
}

int LogLinesWith(qm::LogLevel level, const std::string& text) {
    int n = 0;
    for (const qm::LogLine& l : qm::Log::Captured())
        if (l.level == level && l.text.find(text) != std::string::npos) ++n;
    return n;
}

TEST(AnalyticsEndpoint, TakesHttpAndHttpsAddressesWithAHostAndShowsOnlyTheirOrigin) {
    struct Case {
        const char* url;
        const char* origin;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/events", "http://127.0.0.1:8080"},
        {"https://stats.example.org/v1/collect?key=s3cret", "https://stats.example.org"},
        {"HTTPS://Stats.Example.org", "https://Stats.Example.org"},
        {"http://me:pass@example.org:81/x#y", "http://example.org:81"},
        {"http://[::1]:9000/e", "http://[::1]:9000"},
        {"http://localhost?k=v", "http://localhost"},
    };
    for (const Case& c : cases) {
        std::string why;
        std::optional<Endpoint> e = ParseEndpoint(c.url, &why);
        ASSERT_TRUE(e) << c.url << ": " << why;
        EXPECT_EQ(e->origin, c.origin) << c.url;
        EXPECT_EQ(e->url, c.url);
    }
}

TEST(AnalyticsEndpoint, RefusesEverythingElseSayingWhyWithoutRepeatingTheAddress) {
    struct Case {
        std::string url;
        const char* why;
    };
    const Case cases[] = {
        {"", "the address is empty"},
        {"ftp://example.org/s3cret", "the address does not begin with http:// or https://"},
        {"example.org/s3cret", "the address does not begin with http:// or https://"},
        {"file:///etc/s3cret", "the address does not begin with http:// or https://"},
        {"http:/example.org/s3cret", "the address does not begin with http:// or https://"},
        {"http://", "the address has no host"},
        {"https:///s3cret", "the address has no host"},
        {"http://user:s3cret@/x", "the address has no host"},
        {"http://:8080/s3cret", "the address has no host"},
        {"http://example.org:0/s3cret", "the address's port is not a number from 1 to 65535"},
        {"http://example.org:65536", "the address's port is not a number from 1 to 65535"},
        {"http://example.org:/s3cret", "the address's port is not a number from 1 to 65535"},
        {"http://example.org:8o/s3cret", "the address's port is not a number from 1 to 65535"},
        {"http://exa$mple.org/s3cret", "the address's host holds a character no host name has"},
        {"http://[::1/s3cret", "the address's host has a [ without its ]"},
        {"http://[zz]/s3cret", "the address's host in [ ] is not an IPv6 address"},
        {"http://example.org/a s3cret", "the address holds a blank or a control character"},
        {"http://example.org/\ns3cret", "the address holds a blank or a control character"},
        {"http://example.org/" + std::string(2100, 'a'), "the address is longer than 2048 characters"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseEndpoint(c.url, &why)) << c.url;
        EXPECT_EQ(why, c.why) << c.url;
        EXPECT_EQ(why.find("s3cret"), std::string::npos);
    }
}

TEST(HttpSink, PostsEveryEventInOrderAsJsonLinesInBatches) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    HttpSinkOptions options = Quick();
    options.batchSize = 7;
    auto sink = SinkTo(server.Url("/collect?key=s3cret"), options);
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        sink->Record(Numbered(i));
        expected.push_back(Line(Numbered(i)));
    }
    ASSERT_TRUE(Delivered(*sink, 40));
    EXPECT_EQ(PostedLines(server), expected);
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    EXPECT_GE(requests.size(), 40u / 7) << "no more than 7 events a post";
    for (const LoopbackHttpServer::Request& r : requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/collect?key=s3cret");
        EXPECT_EQ(r.contentType, "application/x-ndjson");
        EXPECT_LE(std::count(r.body.begin(), r.body.end(), '\n'), 7);
        EXPECT_EQ(r.body.back(), '\n');
    }
    const HttpSink::Stats s = sink->stats();
    EXPECT_EQ(s.lost + s.dropped + s.failedTries, 0u);
    sink.reset();
    EXPECT_EQ(LogLinesWith(qm::LogLevel::Error, ""), 0);
    EXPECT_EQ(LogLinesWith(qm::LogLevel::Info, "s3cret"), 0);
}

TEST(HttpSink, TriesAgainAfterAFailedAnswerAndGivesUpOnARefusal) {
    struct Case {
        const char* what;
        std::vector<int> answers;
        std::size_t tries;
        bool delivered;
        const char* line; // the one error line, if any
    };
    const Case cases[] = {
        {"two server errors, then taken", {503, 500}, 3, true, nullptr},
        {"too many requests, then taken", {429}, 2, true, nullptr},
        {"refused", {400}, 1, false, "the server answered 400 after 1 try; those events are lost"},
        {"failing every time",
         {500, 502, 503, 504},
         4,
         false,
         "the server answered 504 after 4 tries; those events are lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qm::Log::ClearCapture();
        LoopbackHttpServer server;
        server.AnswerWith(c.answers);
        auto sink = SinkTo(server.Url());
        sink->Record(Numbered(1));
        ASSERT_TRUE(sink->WaitFor(
            [](const HttpSink::Stats& s) { return s.delivered + s.lost == 1 && !s.posting; }, kDeadline));
        const HttpSink::Stats s = sink->stats();
        EXPECT_EQ(s.tries, c.tries);
        EXPECT_EQ(s.delivered, c.delivered ? 1u : 0u);
        const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
        ASSERT_EQ(requests.size(), c.tries);
        for (const LoopbackHttpServer::Request& r : requests)
            EXPECT_EQ(r.body, Line(Numbered(1)) + "\n") << "the same batch each time";
        sink.reset();
        const std::string prefix = "Analytics to http://127.0.0.1:" + std::to_string(server.port()) + ": ";
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, prefix + c.line));
        }
    }
}

TEST(HttpSink, ADownServerLosesEachBatchAfterItsTriesAndSaysSoOnce) {
    HttpSinkOptions options = Quick();
    options.batchSize = 2;
    options.retries = 2;
    auto sink =
        SinkTo("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/e", options);
    for (int i = 0; i < 6; ++i)
        sink->Record(Numbered(i));
    ASSERT_TRUE(sink->WaitFor([](const HttpSink::Stats& s) { return s.lost == 6; }, kDeadline));
    EXPECT_EQ(sink->stats().tries, 9u) << "three batches, three tries each";
    sink.reset();
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Analytics to http://127.0.0.1:"), 1)
        << "one line an outage";
}

TEST(HttpSink, EachTryAtASilentServerEndsAtItsTimeout) {
    LoopbackHttpServer server;
    server.Hold();
    HttpSinkOptions options = Quick();
    options.timeout = 50ms;
    options.retries = 1;
    auto sink = SinkTo(server.Url(), options);
    sink->Record(Numbered(0));
    ASSERT_TRUE(sink->WaitFor([](const HttpSink::Stats& s) { return s.lost == 1; }, kDeadline));
    EXPECT_EQ(sink->stats().failedTries, 2u);
    EXPECT_EQ(server.Requests().size(), 2u);
    sink.reset();
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error,
                                  "Analytics to http://127.0.0.1:" + std::to_string(server.port()) +
                                      ": no answer within 50 ms after 2 tries; those "
                                      "events are lost"));
}

TEST(HttpSink, AFullQueueDropsItsOldestEventsAndTellsTheBurstInOneLine) {
    LoopbackHttpServer server;
    server.Hold();
    auto sink = SinkTo(server.Url()); // the usual queue of 1000
    // The first event is on its way and held there; the next ones wait in the queue.
    sink->Record(Numbered(0));
    ASSERT_TRUE(server.WaitForRequests(1));
    constexpr int kOver = 37;
    for (int i = 1; i <= 1000 + kOver; ++i)
        sink->Record(Numbered(i));
    HttpSink::Stats s = sink->stats();
    EXPECT_EQ(s.queued, 1000u);
    EXPECT_EQ(s.dropped, std::size_t{kOver});
    server.Release();
    ASSERT_TRUE(Delivered(*sink, 1 + 1000));
    std::vector<std::string> expected{Line(Numbered(0))};
    for (int i = 1 + kOver; i <= 1000 + kOver; ++i)
        expected.push_back(Line(Numbered(i)));
    EXPECT_EQ(PostedLines(server), expected) << "the oldest made way, the rest kept their order";
    sink.reset();
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 1);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error,
                                  "Analytics to http://127.0.0.1:" + std::to_string(server.port()) +
                                      ": the queue of 1000 events was full, so its 37 oldest were dropped"));
}

TEST(HttpSink, ClosingPostsWhatIsLeftButNeverWaitsLongForASilentServer) {
    {
        LoopbackHttpServer server;
        HttpSinkOptions options = Quick();
        options.gather = 1h; // the batch would wait for more events, but closing sends it
        auto sink = SinkTo(server.Url(), options);
        for (int i = 0; i < 3; ++i)
            sink->Record(Numbered(i));
        sink.reset();
        EXPECT_EQ(PostedLines(server),
                  (std::vector<std::string>{Line(Numbered(0)), Line(Numbered(1)), Line(Numbered(2))}));
    }
    {
        LoopbackHttpServer server;
        server.Hold();
        HttpSinkOptions options = Quick();
        options.timeout = 1h;
        options.quitWait = 50ms;
        auto sink = SinkTo(server.Url(), options);
        sink->Record(Numbered(0));
        ASSERT_TRUE(server.WaitForRequests(1));
        sink->Record(Numbered(1));
        sink.reset(); // returns although the post would wait an hour for its answer
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

TEST(HttpSink, GetsEventsOnlyWhileSharingIsAllowedAndForgetsTheQueueWhenItStops) {
    LoopbackHttpServer server;
    HttpSinkOptions options = Quick();
    options.gather = 1h;
    options.batchSize = 2;
    auto sink = SinkTo(server.Url(), options);
    AddSink(sink);
    auto local = std::make_shared<CapturingSink>();
    AddSink(local);
    ASSERT_FALSE(SharingAllowed()) << "off in a fresh run";

    Send(Numbered(1));
    EXPECT_EQ(sink->stats().queued, 0u) << "not even queued while off";
    SetSharingAllowed(true);
    Send(Numbered(2));
    EXPECT_EQ(sink->stats().queued, 1u);
    SetSharingAllowed(false);
    EXPECT_EQ(sink->stats().queued, 0u) << "what waited is forgotten";
    Send(Numbered(3));
    SetSharingAllowed(true);
    Send(Numbered(4));
    Send(Numbered(5)); // a full batch goes at once
    ASSERT_TRUE(Delivered(*sink, 2));
    EXPECT_EQ(PostedLines(server), (std::vector<std::string>{Line(Numbered(4)), Line(Numbered(5))}));
    EXPECT_EQ(local->Events().size(), 5u) << "the device's own sinks get every event";
    ClearSinks();
}

} // namespace
