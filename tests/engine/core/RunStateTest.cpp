// Run-wide state: every owner's reset runs, the random source and the log's capture come back as a
// fresh process has them, and the log's echo (the process's own choice) stays.
#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/RunState.h"

#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

int g_counter = 0;
[[maybe_unused]] const bool kCounterResets = RegisterRunStateReset("the test counter", [] { g_counter = 0; });

std::vector<uint32_t> Draws(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Random::NextU32());
    return out;
}

bool Owns(const std::string& what) {
    std::vector<std::string> owners = RunStateOwners();
    return std::find(owners.begin(), owners.end(), what) != owners.end();
}

TEST(RunState, EveryRegisteredResetRunsEachTime) {
    ASSERT_TRUE(Owns("the test counter"));
    for (int round = 0; round < 2; ++round) {
        g_counter = 5;
        ResetRunState();
        EXPECT_EQ(g_counter, 0) << "round " << round;
    }
}

TEST(RunState, TheRandomSourceStartsOverAsInAFreshProcess) {
    ASSERT_TRUE(Owns("the random source"));
    ResetRunState();
    const uint64_t freshSeed = Random::CurrentSeed();
    const std::vector<uint32_t> fresh = Draws(20);
    Random::Seed(99);
    Draws(7);
    ResetRunState();
    EXPECT_EQ(Random::CurrentSeed(), freshSeed);
    EXPECT_EQ(Draws(20), fresh);
}

TEST(RunState, TheLogCaptureEmptiesAndItsEchoStays) {
    ASSERT_TRUE(Owns("the log's capture"));
    const bool echo = Log::Echo();
    for (bool chosen : {false, true}) {
        Log::SetEcho(false);
        Log::Error("an error of the last run");
        Log::SetEcho(chosen);
        ResetRunState();
        EXPECT_TRUE(Log::Captured().empty());
        EXPECT_EQ(Log::Echo(), chosen);
    }
    Log::SetEcho(echo);
}

// Every test binary resets the run before and after each test (tests/support/FreshRunEachTest.cpp).
TEST(RunState, EachTestStartsFreshAndQuiet) {
    EXPECT_EQ(g_counter, 0);
    EXPECT_FALSE(Log::Echo());
    EXPECT_TRUE(Log::Captured().empty());
    g_counter = 3; // put back after this test, for the next one
}

} // namespace
} // namespace qm::test
