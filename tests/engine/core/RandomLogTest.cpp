// The seeded random source and the log capture.
#include <map>
#include <set>

#include "engine/core/Random.h"

#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// Seeds the one shared source first, so the result depends on the arguments alone and not on what
// other tests drew before.
std::vector<uint32_t> Draws(uint64_t seed, int n) {
    Random::Seed(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Random::NextU32());
    return out;
}

TEST(RandomSource, SameSeedSameSequence) {
    // Includes both ends of the 64-bit range, where a seed is most likely to get special
    // treatment.
    for (uint64_t seed : {0ull, 1ull, 7ull, 0xFFFFFFFFFFFFFFFFull}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(Draws(seed, 200), Draws(seed, 200));
        // The seed is reported as it was given, even after 200 draws and even when it is 0.
        EXPECT_EQ(Random::CurrentSeed(), seed);
    }
    EXPECT_NE(Draws(1, 20), Draws(2, 20));

    // The mixed draws of a run repeat too.
    auto run = [] {
        // The three kinds of draw take turns on the same source. A kind that used up a varying
        // amount of it between runs would shift all that follow.
        Random::Seed(42);
        std::vector<double> v;
        for (int i = 0; i < 50; ++i) {
            v.push_back(Random::Range(-3.f, 3.f));
            v.push_back(Random::Range(0, 10));
            v.push_back(Random::Value());
        }
        return v;
    };
    EXPECT_EQ(run(), run());
}

TEST(RandomSource, ZeroSeedStillVaries) {
    std::vector<uint32_t> d = Draws(0, 64);
    // Allows at most three repeats among 64 draws, so a source that sticks at one value or runs in
    // a short cycle fails.
    EXPECT_GT(std::set<uint32_t>(d.begin(), d.end()).size(), 60u);
}

TEST(RandomSource, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float a, b;
    } cases[] = {{0, 1}, {-1, 1}, {-0.1f, 0.3f}, {2.5f, 2.5f}, {100, 100.5f}, {-7, -3}, {1e-3f, 2e-3f}};
    Random::Seed(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        // Each starts at the opposite end, so the first draw replaces both.
        float lo = c.b, hi = c.a;
        for (int i = 0; i < 20000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Spread over the whole range.
        EXPECT_LE(lo, c.a + (c.b - c.a) * 0.01f);
        // For 0 to 1 the highest draw must reach 0.99 and the lowest 0.01. About 200 of the 20000
        // draws should fall into each of these edges. For the range 2.5 to 2.5 both limits are 2.5
        // itself.
        EXPECT_GE(hi, c.b - (c.b - c.a) * 0.01f);
    }
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

TEST(RandomSource, IntRangeExcludesTheTopAndCoversTheRest) {
    // The last row begins at the lowest int, where an offset worked out carelessly could overflow.
    // Its width is still only 3.
    struct Case {
        int a, b;
    } cases[] = {{0, 1}, {0, 2},  {0, 3},   {-2, 2},
                 {5, 6}, {0, 10}, {-5, -1}, {-2147483647 - 1, -2147483647 + 2}};
    Random::Seed(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        std::map<int, int> seen;
        // Gives each value about 400 draws whatever the width: 0 to 10 gets 4000. The floor of 250
        // below leaves room for chance but not for a clear bias.
        int n = 400 * (c.b - c.a);
        for (int i = 0; i < n; ++i) {
            int v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            ++seen[v];
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a) << "every value comes up";
        for (auto [v, count] : seen)
            EXPECT_GT(count, 250) << "value " << v << " is drawn about as often as the others";
    }
    // An empty range and a reversed one both return the first argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 2), 4);
}

TEST(LogCapture, LinesKeepTheirLevelsAndOrder) {
    Log::SetEcho(false);
    // The log is shared by the whole program, so lines from earlier tests must go before any are
    // counted.
    Log::ClearCapture();
    Log::Info("Scene W01L01 loaded");
    Log::Error("Scene \"W99\" is not in the list of scenes");
    Log::Info("Scene W01L02 loaded");
    const std::vector<LogLine>& lines = Log::Captured();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "Scene W01L01 loaded");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[2].text, "Scene W01L02 loaded");

    // The text has to stand at the start of a line: "loaded" ends two lines and still counts 0. An
    // empty prefix fits each line of its level, and one longer than the line fits none.
    struct Case {
        LogLevel level;
        const char* prefix;
        int count;
    } cases[] = {
        {LogLevel::Info, "Scene", 2},
        {LogLevel::Error, "Scene", 1},
        {LogLevel::Info, "Scene W01L02", 1},
        {LogLevel::Error, "Scene W01", 0},
        {LogLevel::Info, "loaded", 0},
        {LogLevel::Info, "", 2},
        {LogLevel::Error, "", 1},
        {LogLevel::Info, "Scene W01L01 loaded and more", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(Log::Count(c.level, c.prefix), c.count);
        EXPECT_EQ(Log::Contains(c.level, c.prefix), c.count > 0);
    }

    Log::ClearCapture();
    EXPECT_TRUE(Log::Captured().empty());
    EXPECT_FALSE(Log::Contains(LogLevel::Info, ""));
}

TEST(LogCapture, EchoSwitch) {
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Echo());
    Log::SetEcho(false);
    EXPECT_FALSE(Log::Echo());
    Log::Info("quiet");
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "quiet")) << "captured whether echoed or not";
    // Leaves no line behind for the next test that counts them.
    Log::ClearCapture();
}

} // namespace
} // namespace qm::test
