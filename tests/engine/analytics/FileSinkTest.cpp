// The event file: one JSON line per event with its parameters' types, kept to two files of a capped size.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/EventJson.h"
#include "engine/analytics/FileSink.h"
#include "engine/core/Log.h"
#include "tests/engine/store/TempDir.h"

namespace {

using namespace qm::analytics;

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// 2027-01-02T22:30:00.123Z
constexpr std::int64_t kWhen = 1798929000123;

TEST(EventJson, WritesNameParametersInOrderWithTheirTypesTimeAndVersion) {
    struct Case {
        Event event;
        const char* line;
    };
    const Case cases[] = {
        {{"speedrun_end",
          {{"type", std::string("Hardcore")},
           {"time", std::string("75:54")},
           {"world", std::string("W01L03")},
           {"success", false}},
          kWhen},
         R"({"event":"speedrun_end","params":{"type":"Hardcore","time":"75:54","world":"W01L03","success":false},)"
         R"("time":"2027-01-02T22:30:00.123Z","version":"1.2.3"})"},
        {{"wizard_selected", {{"index", std::int64_t{-4}}}, kWhen},
         R"({"event":"wizard_selected","params":{"index":-4},"time":"2027-01-02T22:30:00.123Z","version":"1.2.3"})"},
        {{"odd", {{"q\"uote", std::string("a\\b\nc\x01")}}, 0},
         R"({"event":"odd","params":{"q\"uote":"a\\b\nc\u0001"},"time":"1970-01-01T00:00:00.000Z","version":"1.2.3"})"},
        {{"bare", {}, kWhen + 1},
         R"({"event":"bare","params":{},"time":"2027-01-02T22:30:00.124Z","version":"1.2.3"})"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendJsonLine(c.event, "1.2.3", out);
        EXPECT_EQ(out, c.line);
    }
}

TEST(FileSink, AppendsOneLinePerEventAcrossSessions) {
    qmtest::TempDir dir;
    const std::string path = dir.Sub("analytics.jsonl");
    {
        auto sink = std::make_shared<FileSink>(path, "1.0.0");
        AddSink(sink);
        Send({"death", {{"level", std::string("W01L03")}}, kWhen});
        Send({"wizard_selected", {{"index", std::int64_t{2}}}, kWhen});
        ClearSinks();
    }
    FileSink again(path, "1.0.0");
    again.Record({"potion_used", {{"type", std::string("Health")}}, kWhen});
    again.Flush();
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(R"({"event":"death","params":{"level":"W01L03"},)", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(R"({"event":"wizard_selected","params":{"index":2},)", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(R"({"event":"potion_used","params":{"type":"Health"},)", 0), 0u) << lines[2];
}

TEST(FileSink, KeepsOneOldFileWhenTheCapIsReached) {
    qmtest::TempDir dir;
    const std::string path = dir.Sub("analytics.jsonl");
    std::string one;
    AppendJsonLine({"enemy_death", {{"name", std::string("slime")}}, kWhen}, "1.0.0", one);
    const std::uintmax_t lineBytes = one.size() + 1;
    // Room for three lines a file.
    FileSink sink(path, "1.0.0", lineBytes * 3 + lineBytes / 2);
    for (int i = 0; i < 8; ++i)
        sink.Record({"enemy_death", {{"name", std::string("slime")}}, kWhen + i});
    sink.Flush();
    // Lines 0-2 filled a file, 3-5 the next (which pushed the first out), 6-7 the current one.
    const std::vector<std::string> current = Lines(path), old = Lines(path + ".1");
    ASSERT_EQ(current.size(), 2u);
    ASSERT_EQ(old.size(), 3u);
    EXPECT_NE(old[0].find("22:30:00.126Z"), std::string::npos) << old[0];
    EXPECT_NE(current[0].find("22:30:00.129Z"), std::string::npos) << current[0];
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    for (const std::string& p : {path, path + ".1"})
        EXPECT_LE(std::filesystem::file_size(p), lineBytes * 3 + lineBytes / 2) << p;
}

TEST(FileSink, AFileThatCannotBeWrittenIsNamedOnceAndTheGameGoesOn) {
    qmtest::TempDir dir;
    const std::string path = dir.Sub("no-such-folder/analytics.jsonl");
    qm::Log::ClearCapture();
    FileSink sink(path, "1.0.0");
    for (int i = 0; i < 3; ++i)
        sink.Record({"death", {}, kWhen});
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Analytics file " + path + ": "), 1);
}

TEST(CapturingSink, KeepsEveryEventAndFindsTheLastOfAName) {
    auto sent = std::make_shared<CapturingSink>();
    AddSink(sent);
    Send({"death", {{"level", std::string("A")}}});
    Send({"death", {{"level", std::string("B")}}});
    Send({"potion_used", {}});
    ASSERT_EQ(sent->Events().size(), 3u);
    ASSERT_NE(sent->Last("death"), nullptr);
    EXPECT_EQ(ValueText(*Find(*sent->Last("death"), "level")), "B");
    EXPECT_EQ(sent->Last("nothing"), nullptr);
    RemoveSink(sent.get());
    Send({"death", {}});
    EXPECT_EQ(sent->Events().size(), 3u) << "a removed sink hears nothing";
}

} // namespace
