// Play statistics posted over HTTP, in the running game: only while the player's choice is on, never in
// the way of a frame, and never to an address the game cannot use.
#include <gtest/gtest.h>

#include "engine/analytics/HttpSink.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/player/WizardLife.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/GameDatamanager.h"
#include "tests/game/support/Harness.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using namespace std::chrono_literals;
using qm::analytics::HttpSink;
using qmtest::LoopbackHttpServer;

// The longest wait for the sender to reach an expected state. It works beside the game, so the
// tests wait for its counters rather than for a number of frames.
constexpr auto kDeadline = 30s;

HarnessOptions PostingTo(const std::string& url) {
    HarnessOptions o;
    o.analyticsUrl = url;
    // With no gathering time, a lone event is posted without waiting for others to join it.
    o.analyticsHttp.gather = 0ms;
    return o;
}

// The names of the events the server was sent, in order.
std::vector<std::string> PostedNames(const LoopbackHttpServer& server) {
    // One request can carry several events, so each body is searched to its end, and the names
    // come out in the order of the requests and of the events within them.
    std::vector<std::string> names;
    for (const LoopbackHttpServer::Request& r : server.Requests())
        for (std::size_t at = r.body.find("{\"event\":\""); at != std::string::npos;
             at = r.body.find("{\"event\":\"", at + 1)) {
            // The text searched for is 10 characters long, so the name starts at at + 10 and runs
            // to the next quote. For a body opening with {"event":"death" that is 5 characters
            // from position 10. It relies on the name being the first field of each event.
            const std::size_t from = at + 10;
            names.push_back(r.body.substr(from, r.body.find('"', from) - from));
        }
    return names;
}

TEST(AnalyticsSending, IsOffUntilThePlayerTurnsItOnAndSendsOnlyWhatCameAfter) {
    LoopbackHttpServer server;
    Harness h(PostingTo(server.Url()));
    HttpSink* sink = h.session().analyticsHttp();
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(h.Load("W01L01"));
    EXPECT_FALSE(AnalyticsManager::SendingStatistics()) << "off by default";
    // Reported while the choice is off. These two must not turn up later, when sending starts.
    AnalyticsManager::WizardSelected(3);
    AnalyticsManager::PotionUsed("Health");
    h.Step(30);
    // Neither waiting nor tried: an event reported while sending is off is dropped, not kept for
    // later.
    EXPECT_EQ(sink->stats().queued + sink->stats().tries, 0u) << "nothing goes while it is off";

    AnalyticsManager::SetSendingStatistics(true);
    EXPECT_EQ(qm::Store().GetInt(AnalyticsManager::SEND_STATISTICS_KEY, 0), 1) << "kept in the store";
    AnalyticsManager::TrackDeath();
    ASSERT_TRUE(server.WaitForRequests(1));
    // Waits until the first event has been delivered before the choice is turned off, so the
    // switch cannot catch it on its way.
    ASSERT_TRUE(sink->WaitFor([](const HttpSink::Stats& s) { return s.delivered == 1; }, kDeadline));
    AnalyticsManager::SetSendingStatistics(false);
    // Falls in the gap between off and on, so it must be missing from the names below.
    AnalyticsManager::TrackEnemyDeath("bat");
    AnalyticsManager::SetSendingStatistics(true);
    AnalyticsManager::PotionUsed("Power");
    ASSERT_TRUE(sink->WaitFor([](const HttpSink::Stats& s) { return s.delivered == 2; }, kDeadline));
    // Five events were reported, and only the two sent while the choice was on arrive.
    EXPECT_EQ(PostedNames(server), (std::vector<std::string>{"death", "potion_used"}));
    EXPECT_NE(server.Requests()[0].body.find("\"level\":\"W01L01\""), std::string::npos);
}

TEST(AnalyticsSending, TheChoiceIsKeptForTheNextRunAndGoesWithAFullReset) {
    LoopbackHttpServer server;
    auto store = std::make_unique<qm::MemoryStore>();
    // Put in the store before the game starts, as if an earlier run had saved it.
    store->SetInt(AnalyticsManager::SEND_STATISTICS_KEY, 1);
    HarnessOptions o = PostingTo(server.Url());
    o.store = std::move(store);
    // The options own the store through a unique pointer, so they have to be moved into the
    // harness.
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("W01L01"));
    EXPECT_TRUE(qm::analytics::SharingAllowed()) << "a run after the choice starts sending";
    GameDatamanager::ResetProgress();
    EXPECT_FALSE(qm::analytics::SharingAllowed()) << "the reset forgets the choice";
    // The key is gone, not set to 0, so the next run falls back to the default.
    EXPECT_FALSE(qm::Store().HasKey(AnalyticsManager::SEND_STATISTICS_KEY));
}

// A frame never waits for the sender: with the server silent, or not there at all, the game goes on while
// its events wait.
TEST(AnalyticsSending, ASilentOrMissingServerNeverHoldsUpAFrame) {
    struct Case {
        const char* what;
        bool silent; // else: nothing listens
    };
    for (const Case& c : {Case{"silent", true}, Case{"down", false}}) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        // The server takes the request but holds back its answer, which keeps the first post
        // unfinished for the whole case.
        server.Hold();
        const std::string url =
            c.silent ? server.Url()
                     : "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/";
        HarnessOptions o = PostingTo(url);
        // So long that no second try falls within the test; the count of failed tries stays at 1
        // and the events stay queued.
        o.analyticsHttp.backoff = 1h; // a missing server's batch waits to be tried again
        // Keeps the end of each case short, since there are events left that cannot be delivered.
        o.analyticsHttp.quitWait = 10ms;
        Harness h(std::move(o));
        ASSERT_TRUE(h.Load("W01L01"));
        // Needed in each case, because a fresh game starts with sending off.
        AnalyticsManager::SetSendingStatistics(true);
        HttpSink* sink = h.session().analyticsHttp();
        AnalyticsManager::TrackDeath();
        // The first post is on its way (held by the server) or has failed (and waits for its next try).
        if (c.silent)
            ASSERT_TRUE(server.WaitForRequests(1));
        else
            ASSERT_TRUE(
                sink->WaitFor([](const HttpSink::Stats& s) { return s.failedTries == 1; }, kDeadline));
        // Taken after the first post is under way or has failed, so the frames counted all run
        // with the sender stuck.
        const int64_t before = h.session().frameCount();
        for (int i = 0; i < 120; ++i) {
            // Reports at i = 0, 10 and so on up to 110, which makes 12 events in 120 frames.
            if (i % 10 == 0) AnalyticsManager::TrackEnemyDeath("bat");
            h.Step();
        }
        EXPECT_EQ(h.session().frameCount(), before + 120);
        const HttpSink::Stats s = sink->stats();
        EXPECT_EQ(s.delivered, 0u);
        // True in both cases: a failed batch waiting for its next try still counts as being
        // posted.
        EXPECT_TRUE(s.posting);
        // The death is not among the 12, because it belongs to the batch already being posted.
        EXPECT_EQ(s.queued, 12u) << "the events of those frames wait behind the first";
    }
}

TEST(AnalyticsSending, ABadAddressIsRefusedWithOneLineAndTheGameGoesOn) {
    struct Case {
        const char* url;
        const char* line;
    };
    // One address has a scheme the sender does not speak; the other has a port but no host before
    // it.
    const Case cases[] = {
        {"ftp://stats.example.org/k?key=s3cret",
         "Analytics address from --analytics-url: the address does not "
         "begin with http:// or https://; play statistics stay on this "
         "device"},
        {"https://:443/s3cret", "Analytics address from --analytics-url: the address has no host; play "
                                "statistics stay on this device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Harness h(PostingTo(c.url));
        // A refused address leaves the session without a sink, so code that asks for it has to
        // allow for null.
        EXPECT_EQ(h.session().analyticsHttp(), nullptr);
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 1);
        EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, c.line)) << qmtest::ErrorLines();
        // The log gives the reason but not the address, which can carry a key in its path or
        // query, as both of these do.
        EXPECT_EQ(qmtest::AllLines().find("s3cret"), std::string::npos);
        // The level still loads and runs with no sink behind the analytics.
        ASSERT_TRUE(h.Load("W01L01"));
        h.Step(10);
    }
}

} // namespace
