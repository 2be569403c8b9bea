// The command line's replay and state dump: a run recorded from a replay
// reproduces the same final state when played back with the same seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so callers find out from their
// checks on the content.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The code is -1 when the program could not be started or did not exit normally. The output holds
// normal and error output together.
struct RunResult {
    int code;
    std::string output;
};

// `env`: assignments put before the program, "NAME=value ".
RunResult RunGameBinary(const std::string& args, const std::string& env = "") {
    // The line goes through the shell, so a caller must quote special characters itself.
    // Assignments in front of the program apply to this one run and do not change the test's own
    // environment.
    std::string cmd = env + std::string(QM_GAME_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    // If popen failed, the status is -1, which does not read as a normal exit, so the result is a
    // code of -1 with empty output.
    int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class CommandLineRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // folders. Removing the folder first clears what an earlier process with the same number
        // may have left.
        dir = fs::temp_directory_path() / ("quillmoor-cli-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The path is put into command lines without quotes, so the temporary folder's path must hold
    // no spaces.
    std::string P(const char* name) const { return (dir / name).string(); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the game is started on it. An existing file is overwritten.
    void Write(const char* name, const std::string& text) const { std::ofstream(dir / name) << text; }
    fs::path dir;
};

TEST_F(CommandLineRun, ARecordedRunReplaysToTheSameState) {
    // The first line sets the seed, scene and size, and each later line changes keys at a frame.
    // "d" is held from frame 5 until 70, where "a" takes over until 100, with "w" and then space
    // pressed on the way.
    Write("walk.jsonl", R"({"replay": 1, "seed": 11, "scene": "TestingGround", "width": 1280, "height": 720}
{"f": 5, "set": {"<Keyboard>/d": 1}}
{"f": 40, "set": {"<Keyboard>/w": 1}}
{"f": 42, "set": {"<Keyboard>/w": 0, "<Keyboard>/space": 1}}
{"f": 44, "set": {"<Keyboard>/space": 0}}
{"f": 70, "set": {"<Keyboard>/d": 0, "<Keyboard>/a": 1}}
{"f": 100, "set": {"<Keyboard>/a": 0}}
)");
    // The first run plays the script while recording itself, and the second plays that recording,
    // not the script. Each has its own data folder, because a store saved by the first run could
    // change how the second one starts.
    RunResult first =
        RunGameBinary("--headless --frames 150 --data-dir " + P("data1") + " --replay " + P("walk.jsonl") +
                      " --record " + P("rec.jsonl") + " --dump-state " + P("a.json"));
    ASSERT_EQ(first.code, 0) << first.output;
    RunResult second = RunGameBinary("--headless --frames 150 --data-dir " + P("data2") + " --replay " +
                                     P("rec.jsonl") + " --dump-state " + P("b.json"));
    ASSERT_EQ(second.code, 0) << second.output;
    std::string a = Slurp(dir / "a.json"), b = Slurp(dir / "b.json");
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find(R"("scene":"TestingGround","frame":150)"), std::string::npos) << a;
    EXPECT_NE(a.find(R"("store":{"GameData2.0.3":"{\"Coins\":)"), std::string::npos) << a;
    std::string rec = Slurp(dir / "rec.jsonl");
    // The seed must be carried into the recording, since the second run is given none on its
    // command line.
    EXPECT_NE(rec.find(R"("seed": 11)"), std::string::npos) << rec;
    // Two runs that both ignored the keys would also end in equal states. This check rules that
    // out by requiring that the starting x of 20.5 is gone.
    EXPECT_EQ(a.find(R"("x":20.5,)"), std::string::npos)
        << "the replayed keys moved the wizard from the spawner\n"
        << a;
}

TEST_F(CommandLineRun, ScreenshotAtAFrameIsAPng) {
    // The "@5" after the file name picks the frame to save, which lies within the 10 frames of
    // this run.
    RunResult r = RunGameBinary("--headless --scene TestingGround --frames 10 --size 960x540 --data-dir " +
                                P("d") + " --screenshot " + P("shot.png") + "@5");
    ASSERT_EQ(r.code, 0) << r.output;
    std::string png = Slurp(dir / "shot.png");
    // The size is checked before the signature is read. A PNG file starts with one non-text byte,
    // so the letters are at positions 1 to 3.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(CommandLineRun, BadInputGivesOneClearLineAndAFailingExit) {
    Write("bad.jsonl", "{\"replay\": 1}\n{\"f\": 0, \"set\": {\"<Keyboard>/d\": 1}}\n{\"f\": oops}\n");
    struct Case {
        std::string args;
        std::string says;
    };
    // The cases range from a malformed option or value, through a well-formed one that is out of
    // range, to a scene or file that is found wanting when it is needed. Some texts are only the
    // part of the message that matters, as they are looked for anywhere in the output.
    const Case cases[] = {
        {"--bogus", "unknown option \"--bogus\""},
        {"--frames ten", "--frames \"ten\" is not a whole number"},
        {"--frames 0", "--frames \"0\" is not a whole number of at least 1"},
        {"--seed -3", "--seed \"-3\""},
        {"--size 12", "--size \"12\" is not WIDTHxHEIGHT"},
        {"--size 100x100", "out of range"},
        {"--scene", "--scene needs a scene name"},
        {"--headless --frames 2 --scene NoSuchLevel --data-dir " + P("d"),
         "there is no scene named \"NoSuchLevel\""},
        {"--headless --replay " + P("missing.jsonl"), "missing.jsonl"},
        {"--headless --replay " + P("bad.jsonl"), "line 3"},
        {"--headless --frames 2 --screenshot /no/such/folder/x.png", "cannot write /no/such/folder/x.png"},
        {"--headless", "--headless needs --frames N or --replay FILE"},
        {"--check-run " + P("missing.jsonl") + " --data-dir " + P("d"),
         "missing.jsonl: cannot open the file"},
        {"--check-run " + P("bad.jsonl"), "bad.jsonl: line 3"},
        {"--check-run " + P("bad.jsonl") + " --scene W01L02", "--check-run plays the run as its file says"},
    };
    for (const Case& c : cases) {
        RunResult r = RunGameBinary(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        // Exactly one newline means one message and nothing around it, neither usage text nor a
        // second error.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << "\n" << r.output;
    }
}

TEST_F(CommandLineRun, ABrokenMapGivesOneLineNamingItAndExitsOne) {
    // A content folder of the game's own controls and sounds, with a scene whose map is broken.
    const fs::path content = dir / "content";
    const fs::path game = fs::path(QM_TEST_FIXTURES) / ".." / ".." / "content";
    fs::create_directories(content);
    // The controls and sounds are copied from the real content, so the map is the one thing here
    // that can stop the game from starting.
    for (const char* sub : {"input", "audio"})
        fs::copy(game / sub, content / sub, fs::copy_options::recursive);
    fs::create_directories(content / "scenes");
    // 1e39 is a valid JSON number but is above the largest float, about 3.4e38. The first map
    // fails as a whole, while the second is well formed except for one object's position, so its
    // message must name that value.
    const struct {
        const char* map;
        const char* says;
    } cases[] = {
        {R"({"width": 1e39})", "TestingGround.tmj: not a Tiled map"},
        {R"({"width": 4, "height": 4, "tilewidth": 16, "tileheight": 16, "layers": [{"type": "objectgroup",
            "name": "Things", "objects": [{"id": 1, "type": "Coin", "x": 1e39, "y": 0}]}]})",
         "\"x\" is 1e+39"},
    };
    for (const auto& c : cases) {
        std::ofstream(content / "scenes" / "TestingGround.tmj") << c.map;
        ::setenv("QUILLMOOR_CONTENT_DIR", content.c_str(), 1);
        // The game inherits the content folder from this process's environment. The variable is
        // removed right after the run so that later tests find the usual content again.
        RunResult r = RunGameBinary("--headless --frames 5 --scene TestingGround --data-dir " + P("d"));
        ::unsetenv("QUILLMOOR_CONTENT_DIR");
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // Counts the error marks and not the lines, so other output would be allowed, but a second
        // error about the same map would not.
        size_t errors = 0;
        for (size_t at = r.output.find("[error]"); at != std::string::npos;
             at = r.output.find("[error]", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << "the map's own line says it all\n" << r.output;
        EXPECT_EQ(r.output.find("could not be loaded"), std::string::npos) << r.output;
    }
}

TEST_F(CommandLineRun, ABadReplayNamesItsFileAndLineAndFails) {
    struct Case {
        const char* file;
        std::string text;
        std::string says; // after "replay <file>: "
    };
    const std::string header = "{\"replay\": 1, \"scene\": \"TestingGround\"}\n";
    const Case cases[] = {
        {"near_limit.jsonl", header + "{\"f\": 9223372036854775806, \"set\": {\"<Keyboard>/d\": 1}}\n",
         "line 2: frame 9223372036854775806 is past the last frame a replay may have (10000000)"},
        {"past_limit.jsonl", header + "{\"f\": 3}\n{\"f\": 18446744073709551615}\n",
         "line 3: frame 18446744073709551615 is past the last frame a replay may have (10000000)"},
        {"no_scene.jsonl", "\n{\"replay\": 1, \"scene\": \"NoSuchLevel\"}\n{\"f\": 1}\n",
         "line 2: there is no scene named \"NoSuchLevel\""},
    };
    for (const Case& c : cases) {
        Write(c.file, c.text);
        RunResult r = RunGameBinary("--headless --data-dir " + P("d") + " --replay " + P(c.file));
        // A bad replay ends with code 2, while the broken map above ends with 1.
        EXPECT_EQ(r.code, 2) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find("quillmoor: replay " + P(c.file) + ": " + c.says), std::string::npos)
            << c.file << "\n"
            << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.file << "\n" << r.output;
    }
}

TEST_F(CommandLineRun, FramesCountFromZero) {
    // --frames 10 draws frames 0 to 9: 9 is the last one a screenshot can name, 10 is refused up front.
    RunResult last = RunGameBinary("--headless --scene TestingGround --frames 10 --size 960x540 --data-dir " +
                                   P("d") + " --screenshot " + P("last.png") + "@9");
    EXPECT_EQ(last.code, 0) << last.output;
    EXPECT_TRUE(fs::exists(dir / "last.png"));
    RunResult past = RunGameBinary("--headless --scene TestingGround --frames 10 --data-dir " + P("d") +
                                   " --screenshot " + P("past.png") + "@10");
    // The refusal comes before the run, so no picture may be left behind, as the check on the file
    // below confirms.
    EXPECT_EQ(past.code, 2) << past.output;
    EXPECT_NE(past.output.find("--screenshot frame 10 is past the run's last frame, 9 (frames count from 0)"),
              std::string::npos)
        << past.output;
    EXPECT_FALSE(fs::exists(dir / "past.png"));
    // A headless replay runs one frame past its last line: the replay below ends at frame 5.
    Write("short.jsonl", "{\"replay\": 1, \"scene\": \"TestingGround\"}\n{\"f\": 4}\n");
    // No --frames is given, so the length comes from the replay: its last event is at frame 4, one
    // more frame makes 5 the last, and a picture at 6 is too late.
    RunResult replayed = RunGameBinary("--headless --data-dir " + P("d") + " --replay " + P("short.jsonl") +
                                       " --screenshot " + P("r.png") + "@6");
    EXPECT_EQ(replayed.code, 2) << replayed.output;
    EXPECT_NE(replayed.output.find("past the run's last frame, 5"), std::string::npos) << replayed.output;
}

TEST_F(CommandLineRun, HelpDocumentsEveryOption) {
    RunResult r = RunGameBinary("--help");
    EXPECT_EQ(r.code, 0);
    // The list is kept by hand, so a new option is covered only once it is added here. Each name
    // is looked for anywhere in the text, including the environment variable.
    for (const char* opt :
         {"--scene", "--data-dir", "--fullscreen", "--size", "--touch", "--developer", "--headless",
          "--frames", "--seed", "--record", "--replay", "--screenshot", "--dump-state", "--check-run",
          "--analytics-url", "QUILLMOOR_ANALYTICS_URL", "--verbose", "--help"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
    EXPECT_NE(r.output.find("frames count from 0"), std::string::npos) << r.output;
}

// A first launch writes the stored records it makes into the log file, not onto the terminal;
// --verbose shows every line there too; the run before is kept beside the new log.
TEST_F(CommandLineRun, TheLogGoesToTheDataFolderAndTheTerminalShowsItsErrors) {
    // Both runs below share this data folder, so the second one finds the records that the first
    // one made.
    const std::string run = "--headless --scene TestingGround --frames 3 --data-dir " + P("data");
    const RunResult first = RunGameBinary(run);
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_EQ(first.output, "");
    const std::string log = Slurp(dir / "data" / "quillmoor.log");
    EXPECT_NE(log.find("CREATED NEW GAME DATA: {"), std::string::npos) << log;
    EXPECT_NE(log.find("Saving to " + P("data") + "/quillmoor.db"), std::string::npos) << log;

    // The second run must say LOADED where the first said CREATED. The first run's line is then
    // found in the log ending in ".1", which shows that the old log was moved aside and not
    // overwritten.
    const RunResult verbose = RunGameBinary(run + " --verbose");
    ASSERT_EQ(verbose.code, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("LOADED GAME DATA: {"), std::string::npos) << verbose.output;
    EXPECT_NE(Slurp(dir / "data" / "quillmoor.log").find("LOADED GAME DATA: {"), std::string::npos);
    EXPECT_NE(Slurp(dir / "data" / "quillmoor.log.1").find("CREATED NEW GAME DATA: {"), std::string::npos);

    // A folder in the log's place: the game runs on and says so in one line on the terminal.
    fs::create_directories(dir / "other" / "quillmoor.log");
    const RunResult refused =
        RunGameBinary("--headless --scene TestingGround --frames 3 --data-dir " + P("other"));
    ASSERT_EQ(refused.code, 0) << refused.output;
    EXPECT_EQ(refused.output, "[error] No log file (the errors still come here): " + P("other") +
                                  "/quillmoor.log: is not a plain file\n");
    // The folder must still be there: the game may not remove or rename it to make room for its
    // log.
    EXPECT_TRUE(fs::is_directory(dir / "other" / "quillmoor.log"));
}

// Play statistics' address comes from --analytics-url, else from the environment; a bad one costs the run
// one line on the terminal, never the run itself, and never shows the address's query.
TEST_F(CommandLineRun, AnAnalyticsAddressComesFromTheFlagBeforeTheEnvironmentAndABadOneIsOneLine) {
    const std::string run = "--headless --scene TestingGround --frames 3 --data-dir " + P("data");
    // The single quotes are for the shell, which could otherwise treat the "?" as a file pattern.
    // The good address points at this same machine, so the test needs no outside server.
    const std::string bad = "'gopher://stats.example.org/?key=s3cret'";
    const std::string good = "'http://127.0.0.1:9/e?key=s3cret'";
    struct Case {
        std::string args, env, output;
    };
    // Each env text ends with a space to part it from the program's name. In the second and third
    // cases the flag and the environment disagree, and the flag decides: a bad flag is reported
    // despite a good variable, and a good flag hides a bad one. The last case shows that an empty
    // variable counts as none.
    const Case cases[] = {
        {"", "QUILLMOOR_ANALYTICS_URL=" + bad + " ",
         "[error] Analytics address from QUILLMOOR_ANALYTICS_URL: the address does not begin with http:// or "
         "https://; play statistics stay on this device\n"},
        {" --analytics-url " + bad, "QUILLMOOR_ANALYTICS_URL=" + good + " ",
         "[error] Analytics address from --analytics-url: the address does not begin with http:// or "
         "https://; "
         "play statistics stay on this device\n"},
        {" --analytics-url " + good, "QUILLMOOR_ANALYTICS_URL=" + bad + " ", ""},
        {"", "QUILLMOOR_ANALYTICS_URL= ", ""},
    };
    for (const Case& c : cases) {
        const RunResult r = RunGameBinary(run + c.args, c.env);
        EXPECT_EQ(r.code, 0) << c.env << c.args;
        EXPECT_EQ(r.output, c.output) << c.env << c.args;
        // The log is read after each run and must not hold the query either, whether the address
        // was accepted or refused.
        EXPECT_EQ(Slurp(dir / "data" / "quillmoor.log").find("s3cret"), std::string::npos);
    }
    // A flag without a value is a command line mistake and stops the game with code 2, unlike an
    // unusable address, which lets the run finish with 0.
    const RunResult missing = RunGameBinary(run + " --analytics-url");
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.output,
              "quillmoor: --analytics-url needs an http:// or https:// address (see --help)\n");
}

} // namespace
