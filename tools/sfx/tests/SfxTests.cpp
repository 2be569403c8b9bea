// Drives the parameter reader and the synthesizer directly, and qm_sfx as the build does; checks
// the game's sound set against its sound enumeration and table.

#include "tools/sfx/Sfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using namespace qm::sfx;

namespace {

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs the program through the shell, so args is split and quoted by shell rules. Errors are
// merged into the output, which lets tests check both with one string.
RunResult RunTool(const std::string& args) {
    RunResult r;
    const std::string command = std::string(QM_SFX_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // The status stays -1, which matches none of the exit codes the tests expect.
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe))
        r.output += buf;
    int st = pclose(pipe);
    // A program ended by a signal has no exit code and also counts as -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names of the game's sound enumeration, in order, read from its header.
std::vector<std::string> SoundTypeNames() {
    const std::string text = ReadText(QM_SFX_TYPES);
    const size_t from = text.find("kSFXTypeNames");
    std::vector<std::string> names;
    // Cuts the text at the end of the initialiser, so quoted strings later in the header aren't
    // taken for names.
    const std::string list = text.substr(from, text.find("};", from) - from);
    for (size_t open = list.find('"'); open != std::string::npos; open = list.find('"', open)) {
        const size_t close = list.find('"', open + 1);
        if (close == std::string::npos) break;
        names.push_back(list.substr(open + 1, close - open - 1));
        // Steps past the closing quote; otherwise the next search would find it again and treat it
        // as an opening one.
        open = close + 1;
    }
    return names;
}

TEST(SfxTool, TheFixtureRendersAWavOfItsLengthWithThePeakAtMinusOneDb) {
    const fs::path out = fs::path(QM_SFX_TEST_OUT) / "Blip.wav";
    // Removes the result of an earlier run, so the file read below must come from this one.
    fs::remove(out);
    const RunResult r = RunTool("--out " + out.string() + " " + QM_SFX_FIXTURES + "/Blip.sfx");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Blip: 0.200 s, peak -1.00 dBFS"), std::string::npos) << r.output;
    const auto samples = ReadWav(out); // throws unless 16-bit mono PCM
    // 0.2 s * 44100 samples per second.
    EXPECT_EQ(samples.size(), 8820u);
    const std::string bytes = ReadText(out);
    ASSERT_GE(bytes.size(), 44u);
    uint32_t rate = 0;
    // The sample rate sits at byte 24 of the header. ReadWav doesn't check it, so the test reads
    // it directly.
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(rate, 44100u);
    const Stats s = Measure(samples);
    // Render rounds towards zero, so the peak may fall a hair short of -1 dB but not pass it:
    // 29204 of 32768 is about -1.0001 dB.
    EXPECT_LE(s.peakDb, -1.0);
    EXPECT_GT(s.peakDb, -1.01);
    // It ends in silence and renders the same every time.
    EXPECT_LT(std::abs(samples.back()), 50);
    // Renders again in this process and compares with what the program wrote, which covers both
    // repeatability and the trip through the WAV file.
    EXPECT_EQ(Render(LoadSfx(fs::path(QM_SFX_FIXTURES) / "Blip.sfx")), samples);
}

TEST(SfxTool, LevelLowersThePeakAndLengthComesFromTheVoices) {
    const Sound s = ParseSfx(R"(level -6
voice noise
  pitch 4000
  duration 0.1
  repeat 3 0.2 0.8 0.5
  env 0 0.05 0.2 0.05
voice triangle
  start 0.05
  pitch C#5
  duration 0.1
)",
                             "Mix.sfx");
    ASSERT_EQ(s.voices.size(), 2u);
    EXPECT_NEAR(s.voices[1].pitch, 554.365, 0.01);
    // Three repeats start at 0, 0.2 and 0.4 s. The triangle is over long before, at 0.05 + 0.1 +
    // 0.02 = 0.17 s.
    EXPECT_NEAR(s.Seconds(), 0.4 + 0.1 + 0.05, 1e-9); // the noise's last repeat and its release
    const auto pcm = Render(s);
    EXPECT_EQ(pcm.size(), static_cast<size_t>(std::llround(0.55 * kSampleRate)));
    const Stats st = Measure(pcm);
    // The level of -6 comes on top of the fixed -1 dB peak.
    EXPECT_LE(st.peakDb, -7.0);
    EXPECT_GT(st.peakDb, -7.01);
}

TEST(SfxTool, ALoopJoinsItsEndToItsStart) {
    // The saw lasts 0.45 + 0.3 = 0.75 s in a loop of 0.5 s, so its last 0.25 s wraps over the
    // start. Its low-pass also takes the path that filters round the whole cycle.
    const Sound s = ParseSfx(R"(loop
length 0.5
voice saw
  pitch 110
  duration 0.45
  release 0.3
  lowpass 800
voice noise
  pitch 3000
  duration 0.5
  volume 0.3
)",
                             "Hum.sfx");
    const auto pcm = Render(s);
    int largest = 0;
    // The largest step between neighbours is the yardstick: the seam may not jump further than the
    // sound does by itself.
    for (size_t i = 1; i < pcm.size(); ++i)
        largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
    EXPECT_LE(std::abs(pcm.front() - pcm.back()), largest);
}

TEST(SfxTool, BadFilesGiveOneErrorWithFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"voice square\n  pitch 440\n  wobble 3\n", 3, "unknown word \"wobble\""},
        {"voice organ\n", 1, "unknown wave \"organ\""},
        {"# nothing but a comment\nlength 0.3\n", 2, "no voice"},
        {"pitch 440\nvoice square\n", 1, "\"pitch\" belongs to a voice"},
        {"voice square\n  volume 1.5\n", 2, "volume: 1.5 is out of range (0 to 1)"},
        {"voice square\n  duration abc\n", 2, "duration: \"abc\" is not a number"},
        {"voice square\n  pitch H4\n", 2, "pitch: \"H4\" is not a number"},
        {"voice square\n  env 0.01 0.1 0.5\n", 2, "env takes four values"},
        {"voice triangle\n  duty 0.3\n", 2, "duty is for square voices only"},
        {"length 2\nvoice square\n", 1, "length: 2 is out of range (0.05 to 1.5)"},
        {"voice square\n  duration 0.02\n  release 0.01\n", 1, "the sound lasts 0.03 s"},
        {"voice square\n  duration 1\nvoice noise\n  start 0.2\n  duration 1.4\n", 3,
         "the sound lasts 1.62 s"},
        {"length 0.2\nvoice square\nvoice saw\n  start 0.3\n", 3, "the voice starts after the sound's end"},
        {"voice square\n  repeat 2.5 0.1\n", 2, "repeat: the count must be a whole number"},
        {"voice square\n  volume 0\n", 1, "the sound is silent"},
        {"level 3\nvoice square\n", 1, "level: 3 is out of range"},
    };
    const fs::path dir = fs::path(QM_SFX_TEST_OUT) / "bad";
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path file = dir / "Bad.sfx";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded.
        std::ofstream(file) << c.text;
        const std::string prefix = file.string() + ":" + std::to_string(c.line) + ": ";
        try {
            // Rendering is part of the check because silence is found there and not while parsing.
            Render(LoadSfx(file));
            ADD_FAILURE() << "no error";
        } catch (const SfxError& e) {
            EXPECT_EQ(e.Line(), c.line);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // The program says it in exactly one line and writes nothing.
        const fs::path out = dir / "Bad.wav";
        // Without this, a file left by an earlier run would fail the check that nothing was
        // written.
        fs::remove(out);
        const RunResult r = RunTool("--out " + out.string() + " " + file.string());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(r.output.rfind(prefix, 0), 0u) << r.output;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(SfxTool, BadUsageExitsWithTwo) {
    // In turn: no sound, a wrong extension, an unknown option and two sounds. The arguments are
    // refused before any sound is opened, so none of these files has to exist.
    for (const char* args : {"", "--out x.ogg a.sfx", "--frobnicate a.sfx", "a.sfx b.sfx --check"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(RunTool(args).status, 2);
    }
    const RunResult missing = RunTool("--check /nonexistent/Nope.sfx");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "/nonexistent/Nope.sfx:0: cannot open the file\n");
}

// The game's set: a parameter file for every value of its sound enumeration, each inside the
// length and peak limits, and a table row for every value in the enumeration's order.
TEST(SfxContent, EverySoundTypeHasASoundWithinTheLimits) {
    const std::vector<std::string> names = SoundTypeNames();
    // Has to change along with the enumeration. It also stops the test from passing on an empty
    // list.
    ASSERT_EQ(names.size(), 54u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(QM_SFX_SOUNDS) / (name + ".sfx");
        // Asserted before loading, so a missing file is reported as such and ends the test instead
        // of throwing.
        ASSERT_TRUE(fs::exists(file));
        const Stats s = Measure(Render(LoadSfx(file)));
        EXPECT_GE(s.seconds, kMinSeconds);
        EXPECT_LE(s.seconds, kMaxSeconds);
        EXPECT_LE(s.peakDb, -1.0);
    }
}

TEST(SfxContent, TheSoundTableListsEveryTypeInOrder) {
    const std::vector<std::string> names = SoundTypeNames();
    const nlohmann::json table = nlohmann::json::parse(ReadText(QM_SFX_TABLE));
    const auto& rows = table.at("sounds");
    // An assertion, because the loop below indexes rows by the position of each name.
    ASSERT_EQ(rows.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(rows[i].at("type").get<std::string>(), names[i]);
        // The clip is the type's name under "sfx/", without an extension.
        EXPECT_EQ(rows[i].at("clip").get<std::string>(), "sfx/" + names[i]);
        const double volume = rows[i].at("volume").get<double>();
        EXPECT_GT(volume, 0.0);
        EXPECT_LE(volume, 1.0);
    }
}

} // namespace

namespace {

// Heard loudness (the loudest 100 ms) stays within about 6 dB across the set, footsteps and hums
// at the soft end: every walk is softer than every shot.
TEST(SfxContent, LoudnessStaysWithinABandWithStepsSofterThanShots) {
    // Each starts at the far end of its scale, so the first sound measured replaces it: -120 when
    // looking for the loudest, 0 for the softest.
    double loudest = -120, softest = 0, loudestStep = -120, softestShot = 0;
    std::string loudName, softName;
    for (const std::string& name : SoundTypeNames()) {
        const double loud = Measure(Render(LoadSfx(fs::path(QM_SFX_SOUNDS) / (name + ".sfx")))).loudDb;
        if (loud > loudest) loudest = loud, loudName = name;
        if (loud < softest) softest = loud, softName = name;
        // The groups come from the ends of the names, so a new sound joins one simply by being
        // called so.
        const bool step = name.ends_with("Walk");
        const bool shot = name.ends_with("Shoot");
        if (step) loudestStep = std::max(loudestStep, loud);
        if (shot) softestShot = std::min(softestShot, loud);
    }
    EXPECT_LE(loudest - softest, 7.0)
        << loudName << " " << loudest << " dB, " << softName << " " << softest << " dB";
    // Compares the extremes, so a single loud step or soft shot is enough to fail.
    EXPECT_LT(loudestStep, softestShot);
}

// The ambient loops join their end to their start as smoothly as any two neighbouring samples.
TEST(SfxContent, LoopsAreSeamless) {
    int loops = 0;
    for (const std::string& name : SoundTypeNames()) {
        const Sound s = LoadSfx(fs::path(QM_SFX_SOUNDS) / (name + ".sfx"));
        // Sounds that don't loop fade to silence at the end and have no seam to compare.
        if (!s.loop) continue;
        SCOPED_TRACE(name);
        ++loops;
        const auto pcm = Render(s);
        std::vector<int> steps;
        for (size_t i = 1; i < pcm.size(); ++i)
            steps.push_back(std::abs(pcm[i] - pcm[i - 1]));
        std::sort(steps.begin(), steps.end());
        // Stricter than comparing with the largest step: the seam must be no bigger than the step
        // 99 % of the way up the sorted list, so a few hard edges inside the sound can't excuse a
        // click.
        EXPECT_LE(std::abs(pcm.front() - pcm.back()), steps[steps.size() * 99 / 100]);
    }
    // Keeps the test from passing merely because no sound was marked as a loop.
    EXPECT_GE(loops, 4); // rain, lava, candle, fireball
}

} // namespace
