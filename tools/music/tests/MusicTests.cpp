// Drives the score reader and the synthesizer directly, and qm_music as the build does.

#include "tools/music/Music.h"

#include "game/state/Levels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using namespace qm::music;

namespace {

// Two bars of 4/4 at 120 bpm: four seconds. The bass's last note is held to the very end, so its
// release has to wrap round to the start of the loop.
constexpr const char* TinyScore = R"(title Tiny
tempo 120
time 4/4
key a minor
voice lead pulse duty 0.25 volume 0.5 vibrato 5 0.1 0.2
voice bass triangle volume 0.6 gate 1 release 0.2
voice drums noise volume 0.3
drum K rate 2000 sweep 0.3 decay 0.1
drum H rate 40000 decay 0.03 metallic
pattern tune
  a4:8 c5 e5 a5 g5:4 e5 | d5:8. c5:16 b4:8 a4 a4+c5+e5:2 |
end
pattern low
  a2:2 e2 | f2 g2:4 ~ |
end
pattern beat
  K:8 H H H K H r:4 |
end
order lead tune
order bass low
order drums beat*2
)";

// The status stays -1 when the program could not be started or did not exit normally, which
// matches none of its own exit codes.
struct RunResult {
    int status = -1;
    std::string output;
};

// Runs qm_music through the shell and collects stdout and stderr together, so tests can check
// reports and errors in one string. The arguments are pasted in unquoted: paths with spaces would
// be split.
RunResult RunTool(const std::string& args) {
    RunResult r;
    const std::string command = std::string(QM_MUSIC_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf{};
    // Reads up to end of file before pclose, so the program can finish writing. A line longer than
    // the buffer arrives in pieces and is joined again by the appending.
    while (fgets(buf.data(), buf.size(), pipe))
        r.output += buf.data();
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code, so it has to be decoded. A program killed by
    // a signal has no exit code and yields -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Replaces a file of the same name from an earlier test. The stream is a temporary, closed at the
// end of its statement, so the text is on disk before the path is handed to the program.
fs::path WriteFile(const std::string& name, const std::string& text) {
    fs::create_directories(QM_MUSIC_TEST_OUT);
    const fs::path path = fs::path(QM_MUSIC_TEST_OUT) / name;
    std::ofstream(path) << text;
    return path;
}

TEST(MusicRender, TinyScoreRendersExactlyItsLengthInStereo) {
    const Song song = ParseScore(TinyScore, "tiny.score");
    // Two 4/4 bars are 768 ticks. At 120 bpm that is 768 * 60 / (120 * 96) = 4 seconds, or 176400
    // frames.
    EXPECT_EQ(song.totalTicks, 2 * kTicksPerWhole);
    EXPECT_DOUBLE_EQ(song.Seconds(), 4.0);
    EXPECT_EQ(song.key, "a minor");
    const Audio audio = Render(song);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.Frames(), 4u * kSampleRate);
    const Stats stats = Measure(audio);
    EXPECT_LE(stats.peakDb, -1.0);
    EXPECT_NEAR(stats.peakDb, -3.0, 0.01); // the default peak
}

TEST(MusicRender, LengthFollowsTempoTimeAndTriplets) {
    // 3/4 at 90 bpm, one bar of eighth-note triplets and one bar of a dotted half: 4 s.
    const Song song = ParseScore("tempo 90\ntime 3/4\nvoice v triangle\npattern p\n"
                                 "c4:8t d4 e4 f4 g4 a4 b4 c5 d5 | c4:2. |\nend\norder v p\n",
                                 "waltz.score");
    // A 3/4 bar is 288 ticks: nine triplet eighths of 32 fill the first, one dotted half of 288
    // the second. The 576 ticks last 576 * 60 / (90 * 96) = 4 seconds.
    EXPECT_EQ(song.totalTicks, 2 * 3 * kTicksPerWhole / 4);
    EXPECT_EQ(Render(song).Frames(), 4u * kSampleRate);
}

TEST(MusicRender, LoopPointJoinsLikeNeighbouringSamples) {
    const Song song = ParseScore(TinyScore, "tiny.score");
    const Audio audio = Render(song);
    const Stats stats = Measure(audio);
    // The bound is the 99th percentile, not the largest step: one steep edge inside the song
    // raises the maximum, and a click at the loop point could then hide beneath it.
    EXPECT_LE(stats.loopStep, stats.p99Step) << "max inside " << stats.maxStep;
    // The held bass note's tail carries across the loop point instead of being cut off: the
    // first samples are not silent although no note starts before the first tick's attack.
    EXPECT_NE(audio.samples[0], 0);
}

// The score includes a noise voice, so a noise generator that carried its state from one render to
// the next would fail here.
TEST(MusicRender, SameScoreRendersTheSameSamples) {
    const Song song = ParseScore(TinyScore, "tiny.score");
    EXPECT_EQ(Render(song).samples, Render(song).samples);
}

TEST(MusicRender, ProgramWritesWavAndOggWithTheLoopLength) {
    const fs::path score = WriteFile("tiny.score", TinyScore);
    const fs::path wav = fs::path(QM_MUSIC_TEST_OUT) / "tiny.wav";
    const RunResult r = RunTool("--out " + wav.string() + " " + score.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Tiny: 4.00 s"), std::string::npos) << r.output;
    const Audio audio = ReadWav(wav);
    EXPECT_EQ(audio.Frames(), 4u * kSampleRate);
    // 16-bit PCM loses nothing, so the file must give back the rendered samples exactly. The file
    // name passed to ParseScore differs on purpose: it must not affect the sound.
    EXPECT_EQ(audio.samples, Render(ParseScore(TinyScore, "x")).samples);

    const fs::path ogg = fs::path(QM_MUSIC_TEST_OUT) / "tiny.ogg";
    const RunResult o = RunTool("--quiet --out " + ogg.string() + " " + score.string());
    ASSERT_EQ(o.status, 0) << o.output;
    // Since stderr is captured as well, this also requires that the encoder's own messages stay
    // hidden under --quiet.
    EXPECT_TRUE(o.output.empty()) << o.output;
    ASSERT_TRUE(fs::exists(ogg));
    std::ifstream in(ogg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every Ogg page begins with "OggS". The tags are stored as plain text, so a byte search finds
    // them; the length counts frames, not single samples: 4 * 44100 = 176400.
    EXPECT_EQ(bytes.rfind("OggS", 0), 0u);
    EXPECT_NE(bytes.find("LOOPLENGTH=176400"), std::string::npos);
    // No intermediate WAV may be left beside the finished Ogg.
    EXPECT_FALSE(fs::exists(ogg.string() + ".tmp.wav"));
}

// One faulty score and the complaint expected for it. `what` only labels a failure, and `message`
// is a part of the output line, not the whole of it.
struct BadScore {
    const char* what;
    std::string text;
    int line; // 0: the message names the file only
    const char* message;
};

// A few lines any bad score starts from.
const std::string Head = "tempo 120\nvoice v pulse\nvoice n noise\ndrum K\n";

// Runs each score through the program rather than ParseScore, so the exit status and the printed
// form of the error are covered too.
TEST(MusicErrors, BadScoreGivesOneLineNamingFileAndLine) {
    const std::vector<BadScore> cases = {
        {"unknown directive", "tempo 120\nloudness 3\n", 2, "unknown directive \"loudness\""},
        {"tempo out of range", "tempo 1000\n", 1, "tempo 1000 is outside"},
        {"tempo twice", "tempo 100\ntempo 120\n", 2, "tempo is given twice"},
        {"bad time signature", "time 4/3\n", 1, "time signature \"4/3\""},
        {"bad key", "key h minor\n", 1, "key note \"h\""},
        {"bad key mode", "key c happy\n", 1, "key mode \"happy\""},
        {"bad voice type", "voice v saw\n", 1, "voice type \"saw\""},
        {"duty on triangle", "voice v triangle duty 0.5\n", 1, "duty belongs to pulse voices"},
        {"unknown voice parameter", "voice v pulse wobble 2\n", 1, "unknown voice parameter \"wobble\""},
        {"parameter without value", "voice v pulse volume\n", 1, "volume needs a value"},
        {"vibrato short of values", "voice v pulse vibrato 5 0.1\n", 1, "vibrato needs three values"},
        {"drum named like a note", "drum c4\n", 1, "reads as a note"},
        {"bad note", Head + "pattern p\n  c4 h4\nend\norder v p\norder n p\n", 6, "\"h4\" is not a note"},
        {"bad duration", Head + "pattern p\n  c4:3\nend\norder v p\n", 6, "duration \"3\""},
        {"drum in a pitched voice", Head + "pattern p\n  K:4\nend\norder v p\norder n p\n", 6,
         "\"K\" is not a note"},
        {"note in a noise voice", Head + "pattern p\n  c4\nend\norder v p\norder n p\n", 6,
         "\"c4\" is no drum"},
        {"misplaced bar line", Head + "pattern p\n  c4:4 d4 e4 |\nend\norder v p\norder n p\n", 6,
         "bar line in pattern p after 0 bars and 288/384"},
        {"hold after rest", Head + "pattern p\n  r:4 ~\nend\norder v p\n", 6, "~ (hold) must follow a note"},
        {"pattern without end", Head + "pattern p\n  c4\n", 5, "pattern p has no end line"},
        {"unknown pattern", Head + "pattern p\n  c4:1\nend\norder v p q\n", 8, "no pattern named q"},
        {"voice without order", Head + "pattern p\n  c4:1\nend\norder v p\n", 3, "voice n has no order line"},
        {"order for unknown voice", "voice v pulse\npattern p\n c4\nend\norder v p\norder w p\n", 6,
         "order for voice w, which has no voice line"},
        {"voices of unequal length",
         Head + "pattern p\n  c4:1\nend\npattern d\n  K:2\nend\norder v p*2\norder n d\n", 12,
         "voice n lasts 0 bars and 192/384 of a whole note but v lasts 2 bars"},
        {"no voices", "tempo 120\n", 0, "the score has no voice lines"},
        {"out of range after transposing", "voice v pulse\npattern p\n c8\nend\norder v p+24\n", 3,
         "out of range after transposing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = WriteFile("bad.score", c.text);
        const RunResult r = RunTool("--check " + path.string());
        EXPECT_EQ(r.status, 1);
        const std::string where =
            path.string() + (c.line ? ":" + std::to_string(c.line) : std::string()) + ": ";
        EXPECT_EQ(r.output.rfind(where, 0), 0u) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Exactly one newline: neither a second error nor the usage text may follow.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// Usage errors are found before the score is opened, so the files named here need not exist. A
// well-formed call with a score that cannot be opened counts as a content error and gives 1.
TEST(MusicErrors, BadUsageExitsWithTwo) {
    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("--out x.mp3 a.score").status, 2);
    EXPECT_EQ(RunTool("--check a.score b.score").status, 2);
    const RunResult missing = RunTool("--check /nonexistent/none.score");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("/nonexistent/none.score: cannot open the score"), std::string::npos);
}

// Parsing runs with exceptions off: malformed JSON comes back as a discarded value, for which
// is_object() is false. Callers test that before they look anything up.
nlohmann::json MusicTable() {
    std::ifstream in(QM_MUSIC_TABLE);
    EXPECT_TRUE(in) << QM_MUSIC_TABLE;
    return nlohmann::json::parse(in, nullptr, false);
}

// Every score the music table names as a level's ambience.
std::set<std::string> AmbienceLoops() {
    std::set<std::string> names;
    const nlohmann::json table = MusicTable();
    // The table is const, and operator[] on a const json object requires the key to exist, so
    // contains has to come first. A broken table yields an empty set.
    if (!table.is_object() || !table.contains("levels")) return names;
    for (const auto& [level, entry] : table["levels"].items())
        if (entry.is_object() && entry.contains("ambience") && entry["ambience"].is_string())
            names.insert(entry["ambience"].get<std::string>());
    return names;
}

// The game's own songs and ambience loops: every score renders, lasts as long as a song (or an
// ambience loop) should, stays under -1 dBFS and crosses its loop point without a click.
TEST(MusicContent, EveryScoreRendersASeamlessLoopOfTheRightLength) {
    const std::set<std::string> ambience = AmbienceLoops();
    // Also guards the sorting below: with a name missing from the set, an ambience loop would be
    // measured against the limits for songs.
    EXPECT_TRUE(ambience.count("Rain") && ambience.count("Wind") && ambience.count("Circus"))
        << "the town's, the moor's and the circus's ambience are played";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(QM_MUSIC_SCORES)) {
        if (entry.path().extension() != ".score") continue;
        ++count;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const Song song = LoadScore(entry.path());
        // The music table refers to a score by its file name without the extension, and the title
        // has to agree with that.
        EXPECT_EQ(song.title, name);
        const Stats stats = Measure(Render(song));
        if (ambience.count(name)) {
            EXPECT_GE(stats.seconds, 10.0);
            EXPECT_LE(stats.seconds, 20.0);
            EXPECT_LE(stats.peakDb, -10.0); // ambience sits well under the music
        } else {
            EXPECT_GE(stats.seconds, 45.0);
            EXPECT_LE(stats.seconds, 120.0);
            EXPECT_EQ(song.voices.size(), 4u); // two pulse, one triangle, one noise
            EXPECT_FALSE(song.key.empty());
        }
        EXPECT_LE(stats.peakDb, -1.0);
        EXPECT_LE(stats.loopStep, stats.p99Step) << "largest inside " << stats.maxStep;
        EXPECT_EQ(LoopFault(stats), ""); // no click anywhere, no gap at the loop point
    }
    // Without this the test would pass on a directory that holds no scores.
    EXPECT_GT(count, 0);
}

// A song that stops before its end (a last bar ending in a rest) comes round with a gap: the
// program refuses it, saying how long the gap is; held on into the start, the same song joins.
TEST(MusicRender, ASilentGapAtTheLoopPointIsRefused) {
    // Both releases are short and known, so the length of the gap can be worked out below.
    const std::string head = "tempo 120\ntime 4/4\nvoice lead pulse volume 0.5 release 0.05\n"
                             "voice bass triangle volume 0.5 gate 1 release 0.05\n";
    const fs::path gap = WriteFile("gap.score", head + "pattern a\n  a4:4 c5 e5 r |\nend\n"
                                                       "pattern b\n  a2:2 e2:4 r |\nend\n"
                                                       "order lead a*2\norder bass b*2\n");
    const Stats stats = Measure(Render(LoadScore(gap)));
    // The closing quarter rest lasts 0.5 s at 120 bpm. The bass, with gate 1, is held right up to
    // the rest and then sounds 0.05 s into it, which leaves 0.45 s of silence, far above
    // kMaxLoopGapSeconds.
    EXPECT_NEAR(stats.trailingSilence, 0.5 - 0.05, 0.01);
    // Only the first digit of the length is matched, which leaves room for the tolerance above.
    EXPECT_NE(LoopFault(stats).find("the loop ends with 4"), std::string::npos) << LoopFault(stats);
    const RunResult r = RunTool("--check " + gap.string());
    EXPECT_EQ(r.status, 1);
    // The path is followed directly by the message, with no line number, because the fault belongs
    // to the whole render.
    EXPECT_EQ(r.output.rfind(gap.string() + ": the loop ends with ", 0), 0u) << r.output;
    const fs::path joined = WriteFile("joined.score", head + "pattern a\n  a4:4 c5 e5 g4 |\nend\n"
                                                             "pattern b\n  a2:2 e2:2 |\nend\n"
                                                             "order lead a*2\norder bass b*2\n");
    // The same song with the rests filled: both voices now sound up to the loop point, and the
    // program accepts it.
    const Stats held = Measure(Render(LoadScore(joined)));
    EXPECT_EQ(LoopFault(held), "");
    EXPECT_EQ(RunTool("--check " + joined.string()).status, 0);
}

TEST(MusicContent, TableGivesEveryLevelAnExistingSongAndAmbience) {
    const auto table = MusicTable();
    ASSERT_TRUE(table.is_object()) << QM_MUSIC_TABLE;
    // is_string is tested first because get<std::string> throws on any other type; such a value
    // simply counts as not existing.
    const auto exists = [](const nlohmann::json& name) {
        return name.is_string() &&
               fs::exists(fs::path(QM_MUSIC_SCORES) / (name.get<std::string>() + ".score"));
    };
    ASSERT_TRUE(table.contains("fallback"));
    EXPECT_TRUE(exists(table["fallback"]["song"]));
    const auto& levels = table["levels"];
    // Starts at 1, so the first entry of kLevelNames needs no row in the table.
    for (std::size_t i = 1; i < kLevelNames.size(); ++i) {
        const std::string name(kLevelNames[i]);
        SCOPED_TRACE(name);
        // An assertion rather than an expectation, since the lookups below need the key to be
        // present.
        ASSERT_TRUE(levels.contains(name));
        EXPECT_TRUE(exists(levels[name]["song"]));
        if (levels[name].contains("ambience")) {
            EXPECT_TRUE(exists(levels[name]["ambience"]));
        }
    }
    // The opposite direction: a row whose name is misspelt is not noticed by the loop above, only
    // here.
    for (const auto& [name, entry] : levels.items())
        EXPECT_TRUE(LevelFromName(name)) << name << " is no level";
}

// A world's room and its levels play the world's song under its ambience, so a level keeps the
// song running as the wizard walks in from the room; its boss's arena plays the boss music (and,
// naming no ambience, keeps the world's).
TEST(MusicContent, EachWorldsRoomAndLevelsShareItsSongAndAmbience) {
    const auto table = MusicTable();
    ASSERT_TRUE(table.is_object() && table.contains("levels"));
    const auto& levels = table["levels"];
    // What the table should say for one world. bossLevels holds level numbers, and a world may
    // have more than one, as the fourth does with 1 and 10.
    struct World {
        int number;
        const char* song;
        const char* ambience; // "" for none
        std::set<int> bossLevels;
    };
    for (const World& w : {World{1, "World1", "Wind", {10}}, World{2, "World2", "Circus", {10}},
                           World{3, "World3", "Wind", {10}}, World{4, "World4", "", {1, 10}}}) {
        const std::string world = "W0" + std::to_string(w.number);
        // The room goes in first, so a scene's index equals its level number: for world 1, index 0
        // is LevelSelectW01, index 1 is W01L01 and index 10 is W01L10.
        std::vector<std::string> scenes = {"LevelSelect" + world};
        for (int i = 1; i <= 10; ++i)
            scenes.push_back(world + (i < 10 ? "L0" : "L") + std::to_string(i));
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            const std::string& name = scenes[i];
            SCOPED_TRACE(name);
            ASSERT_TRUE(levels.contains(name));
            const auto& entry = levels[name];
            if (w.bossLevels.count(static_cast<int>(i))) {
                EXPECT_EQ(entry.value("song", ""), "Boss");
                // The key itself must be absent; an empty string would not do. The continue then
                // skips the comparison with the world's own song and ambience.
                EXPECT_FALSE(entry.contains("ambience"));
                continue;
            }
            EXPECT_EQ(entry.value("song", ""), w.song);
            // value() turns a missing key into "", so a world listed with no ambience matches rows
            // that leave it out.
            EXPECT_EQ(entry.value("ambience", ""), w.ambience);
        }
    }
}

// An ambience lies under the song it is heard with: its loudness, taken with the table's volume
// for it, at least 3 dB under the song's.
TEST(MusicContent, EveryAmbienceIsHeardUnderItsLevelsSong) {
    const auto table = MusicTable();
    ASSERT_TRUE(table.is_object() && table.contains("levels"));
    // Loudness by score name. Levels share songs, and rendering is the slow part, so each score is
    // rendered once and looked up afterwards.
    std::map<std::string, double> lufs;
    const auto loudness = [&](const std::string& name) {
        auto it = lufs.find(name);
        if (it != lufs.end()) return it->second;
        const double l = Measure(Render(LoadScore(fs::path(QM_MUSIC_SCORES) / (name + ".score")))).lufs;
        lufs[name] = l;
        return l;
    };
    int checked = 0;
    for (const auto& [level, entry] : table["levels"].items()) {
        // Rows without both names have nothing to compare.
        if (!entry.contains("ambience") || !entry.contains("song")) continue;
        SCOPED_TRACE(level);
        const std::string song = entry["song"].get<std::string>(),
                          ambience = entry["ambience"].get<std::string>();
        // The table's volumes are linear factors, turned into decibels so that they can be added
        // to the loudness. The defaults give about -1.9 dB for 0.8 and -4.4 dB for 0.6, so they
        // account for only 2.5 dB of the 3 required; the rest must come from the scores.
        const double songDb = loudness(song) + 20 * std::log10(entry.value("volume", 0.8));
        const double ambienceDb = loudness(ambience) + 20 * std::log10(entry.value("ambienceVolume", 0.6));
        EXPECT_LE(ambienceDb, songDb - 3.0) << ambience << " under " << song;
        ++checked;
    }
    // Fails if every row was skipped, when the loop would have proved nothing.
    EXPECT_GT(checked, 0);
}

} // namespace
