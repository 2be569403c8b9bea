// Every analytics event the game reports: its name, and its parameters in order with their types.
#include <gtest/gtest.h>

#include <functional>

#include "engine/analytics/Analytics.h"
#include "game/player/WizardLife.h"
#include "game/services/AnalyticsManager.h"
#include "tests/game/support/Harness.h"

namespace {

using qm::analytics::CapturingSink;
using qm::analytics::Event;
using qm::analytics::Value;

// Makes a std::string, so that the Value built from it holds text. A bare literal is a pointer,
// and a pointer can also convert to bool.
std::string Text(const char* s) {
    return s;
}

struct EventCase {
    const char* what;
    // Held as a function and run later in the loop, so that each case's event arrives alone in an
    // emptied sink.
    std::function<void()> send;
    Event expected;
};

TEST(AnalyticsEvents, EachOperationSendsItsNameAndTypedParametersInOrder) {
    // Shared, because the analytics code is given the sink while the test goes on reading what it
    // caught.
    auto sent = std::make_shared<CapturingSink>();
    qm::analytics::AddSink(sent);
    const std::vector<EventCase> cases = {
        {"a costume",
         [] { AnalyticsManager::WizardSelected(7); },
         {"wizard_selected", {{"index", std::int64_t{7}}}}},
        {"a potion",
         [] { AnalyticsManager::PotionUsed("Power"); },
         {"potion_used", {{"type", Text("Power")}}}},
        {"a run's start",
         [] { AnalyticsManager::TrackSpeedrunStart("Hard"); },
         {"speedrun_start", {{"type", Text("Hard")}}}},
        {"a failed Hardcore run",
         [] { AnalyticsManager::TrackSpeedrunEnd("Hardcore", "75:54", "W01L03", false); },
         {"speedrun_end",
          {{"type", Text("Hardcore")},
           {"time", Text("75:54")},
           {"world", Text("W01L03")},
           {"success", false}}}},
        {"a finished run",
         [] { AnalyticsManager::TrackSpeedrunEnd("Normal", "62:5", "DevilDead", true); },
         {"speedrun_end",
          {{"type", Text("Normal")},
           {"time", Text("62:5")},
           {"world", Text("DevilDead")},
           {"success", true}}}},
        {"an enemy",
         [] { AnalyticsManager::TrackEnemyDeath("bigzombie"); },
         {"enemy_death", {{"name", Text("bigzombie")}}}},
    };
    for (const EventCase& c : cases) {
        // Without this the events of earlier cases would pile up, and the count of one and the
        // index 0 below would both be wrong.
        sent->Clear();
        c.send();
        // An ASSERT rather than an EXPECT, since the next line reads the first event and needs it
        // to exist.
        ASSERT_EQ(sent->Events().size(), 1u) << c.what;
        const Event& e = sent->Events()[0];
        EXPECT_EQ(e.name, c.expected.name) << c.what;
        // Equal sizes first, so the loop can index both lists. It compares position by position,
        // so the right parameters in the wrong order fail too.
        ASSERT_EQ(e.params.size(), c.expected.params.size()) << c.what;
        for (size_t i = 0; i < e.params.size(); ++i) {
            EXPECT_EQ(e.params[i].key, c.expected.params[i].key) << c.what << ", parameter " << i;
            // Equal variants hold the same alternative: "7" is not 7, nor "false" false.
            EXPECT_EQ(e.params[i].value, c.expected.params[i].value) << c.what << ", " << e.params[i].key;
        }
        // The time itself cannot be known beforehand, so the test asks only that it was set.
        EXPECT_GT(e.unixMillis, 0) << c.what << ": stamped when sent";
    }
}

TEST(AnalyticsEvents, ADeathInALevelSendsTheLevelsName) {
    Harness h;
    ASSERT_TRUE(h.Load("W01L03"));
    h.StepSeconds(1.2); // the first second of a run is safe from hits
    // Added after the level has loaded and begun, so events from before this point do not count
    // towards the single one expected.
    auto sent = std::make_shared<CapturingSink>();
    qm::analytics::AddSink(sent);
    ASSERT_NE(WizardLife::Instance.get(), nullptr);
    WizardLife::Instance->ApplyDamage(true);
    // No frame is stepped after the kill: the event is sent within ApplyDamage.
    const Event* death = sent->Last("death");
    ASSERT_NE(death, nullptr);
    ASSERT_EQ(death->params.size(), 1u);
    EXPECT_EQ(death->params[0].key, "level");
    EXPECT_EQ(death->params[0].value, Value(Text("W01L03")));
    // Half a second is too short for the respawn, but long enough to catch an event repeated on
    // the frames after the death.
    h.StepSeconds(0.5);
    EXPECT_EQ(sent->Events().size(), 1u) << "one death, one event";
}

} // namespace
