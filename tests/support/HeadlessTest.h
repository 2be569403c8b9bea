#pragma once
// The base of the test fixtures of every layer. The run-wide state is fresh for each test (see
// FreshRunEachTest.cpp); this adds what fixtures share on top: reading the log's capture, stepping a
// world by fixed frames, and, for a fixture that asks for it, a check at the end that no error was
// logged unless the test says it provokes one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace qmtest {

// One fixed frame, as the game steps headless.
inline constexpr float kFrameTime = 1.f / 60.f;

// Error lines of the capture holding the text (every error line for an empty text).
inline int ErrorsWith(const std::string& text) {
    int n = 0;
    for (const qm::LogLine& l : qm::Log::Captured())
        if (l.level == qm::LogLevel::Error && l.text.find(text) != std::string::npos) ++n;
    return n;
}

// The captured error lines, one a line.
inline std::string ErrorLines() {
    std::string errors;
    for (const qm::LogLine& l : qm::Log::Captured())
        if (l.level == qm::LogLevel::Error) errors += l.text + "\n";
    return errors;
}

// Every captured line, one a line.
inline std::string AllLines() {
    std::string all;
    for (const qm::LogLine& l : qm::Log::Captured())
        all += l.text + "\n";
    return all;
}

inline void StepFrames(qm::World& world, int n, float dt = kFrameTime) {
    for (int i = 0; i < n; ++i)
        world.Frame(dt);
}

class HeadlessTest : public ::testing::Test {
  protected:
    enum class LoggedErrors { Allowed, FailTheTest };
    explicit HeadlessTest(LoggedErrors errors = LoggedErrors::Allowed) : errors_(errors) {}

    void TearDown() override {
        if (errors_ == LoggedErrors::FailTheTest && !expectErrors) {
            EXPECT_EQ(ErrorLines(), "") << "no call in this test should log an error";
        }
    }

    // Set by a test that provokes errors on purpose (in a fixture that fails on them).
    bool expectErrors = false;

  private:
    LoggedErrors errors_;
};

} // namespace qmtest
