/*
 * Tests the text form of a replay, its player and its recorder, largely by round trips: text is
 * parsed, inspected and written back, and a recorded run is played into a second input system and
 * compared. A replay is one header line followed by lines that each name a frame and the changes
 * due on it. For each frame the player's Apply comes before the input system's Update, while a
 * recorder listens to the system from Start on. Error tests compare the wording of messages, line
 * numbers included, so rewording one in the parser breaks its row here.
 */
#include "engine/input/Replay.h"

#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace qm {
namespace {

using Lines = std::vector<std::string>;

// Laid out exactly as ToText writes it, spaces and final newline included, because the first test
// compares the two as strings. Frame 31 sets a keyboard control before a gamepad one so the order
// of sets can be checked, and frame 50 brings in the touchscreen.
const std::string kExample = R"({"replay": 1, "seed": 7, "scene": "W01L01", "width": 1920, "height": 1080}
{"f": 0, "set": {"<Keyboard>/d": 1}}
{"f": 30, "set": {"<Keyboard>/d": 0, "<Keyboard>/w": 1}}
{"f": 31, "set": {"<Keyboard>/w": 0, "<Gamepad>/leftStick/x": 0.7}}
{"f": 50, "touch": [{"id": 0, "x": 180, "y": 900, "phase": "began"}]}
)";

TEST(ReplayText, ReadsTheHeaderAndTheFrameLines) {
    std::string error;
    auto replay = Replay::Parse(kExample, &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.seed, 7u);
    EXPECT_EQ(replay->header.scene, "W01L01");
    EXPECT_EQ(replay->header.width, 1920);
    EXPECT_EQ(replay->header.height, 1080);
    // A header without a device list leaves the member unset, not empty; Devices() then works the
    // list out from the lines.
    EXPECT_FALSE(replay->header.devices.has_value());
    ASSERT_EQ(replay->lines.size(), 4u);
    EXPECT_EQ(replay->lines[2].frame, 31);
    EXPECT_EQ(replay->lines[2].lineNumber, 4);
    EXPECT_EQ(replay->lines[2].sets, (std::vector<ReplaySet>{{*FindControl("<Keyboard>/w"), 0},
                                                             {*FindControl("<Gamepad>/leftStick/x"), 0.7f}}))
        << "in the order written";
    EXPECT_EQ(replay->lines[3].touches, (std::vector<Touch>{{0, 180, 900, TouchPhase::Began}}));
    EXPECT_EQ(replay->LastFrame(), 50);
    EXPECT_EQ(replay->Devices(), (std::vector<DeviceKind>{DeviceKind::Keyboard, DeviceKind::Mouse,
                                                          DeviceKind::Gamepad, DeviceKind::Touchscreen}))
        << "keyboard and mouse, plus what the lines use";
    EXPECT_EQ(replay->ToText(), kExample) << "written back in the same form";
}

// A touch that ends may give one coordinate or none. The one left out is held as NaN, so ToText
// can tell it from a real 0 and leave it out again; the three touches here cover x alone, y alone
// and neither.
TEST(ReplayText, AnEndingTouchKeepsTheCoordinatesItGivesWhenWrittenBack) {
    const std::string text = R"({"replay": 1}
{"f": 0, "touch": [{"id": 0, "x": 10, "y": 20, "phase": "began"}]}
{"f": 1, "touch": [{"id": 0, "x": 30, "phase": "ended"}]}
{"f": 2, "touch": [{"id": 1, "x": 5, "y": 6, "phase": "began"}]}
{"f": 3, "touch": [{"id": 1, "y": 7, "phase": "canceled"}]}
{"f": 4, "touch": [{"id": 2, "x": 1, "y": 2, "phase": "began"}]}
{"f": 5, "touch": [{"id": 2, "phase": "ended"}]}
)";
    std::string error;
    auto replay = Replay::Parse(text, &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->lines[1].touches[0].x, 30);
    // NaN compares unequal to everything, itself included, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(replay->lines[1].touches[0].y)) << "where the touch already is";
    EXPECT_EQ(replay->ToText(), text);
}

TEST(ReplayText, NumbersGoUpToTheirLimits) {
    std::string error;
    auto replay =
        Replay::Parse("\n{\"replay\": 1, \"seed\": 18446744073709551615}\n{\"f\": 10000000}\n", &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.seed, UINT64_MAX);
    EXPECT_EQ(replay->LastFrame(), qm::kReplayLastFrame) << "the last frame a replay may have";
    EXPECT_EQ(replay->header.lineNumber, 2) << "where the header is, for errors about its scene";
}

TEST(ReplayText, DevicesComeFromTheHeaderWhenListed) {
    std::string error;
    // The list is used in the order written and nothing is added to it: keyboard and mouse, which
    // a header without a list would bring in, stay out.
    auto replay = Replay::Parse("{\"replay\": 1, \"devices\": [\"touchscreen\", \"gamepad\"]}\n\n"
                                "{\"f\": 3, \"set\": {\"<Gamepad>/start\": true}}\n",
                                &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->Devices(), (std::vector<DeviceKind>{DeviceKind::Touchscreen, DeviceKind::Gamepad}));
    EXPECT_FALSE(replay->header.seed.has_value());
    EXPECT_EQ(replay->lines.at(0).sets.at(0).value, 1) << "true counts as 1";
}

struct BadReplay {
    const char* what;
    std::string text;
    std::string error;
    // Set where the message goes on in the JSON library's own words: error is then only the start
    // of it, and the column that follows is left open.
    bool prefixOnly = false;
};

class ReplayErrors : public ::testing::TestWithParam<BadReplay> {};

TEST_P(ReplayErrors, NameTheLineAndTheFault) {
    const BadReplay& c = GetParam();
    std::string error;
    EXPECT_FALSE(Replay::Parse(c.text, &error).has_value());
    if (c.prefixOnly) {
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    } else {
        EXPECT_EQ(error, c.error);
    }
}

const std::string kHeader = "{\"replay\": 1}\n";

// The number rows tell apart limits that are easy to confuse. 1e400 does not fit a double, so
// reading the JSON fails; 1e300 fits a double but not a float, whose range ends near 3.4e38, so
// the value is refused as not finite, and so is a touch at -1e39. As a frame, 18446744073709551615
// must be refused for its size: squeezed into a signed 64-bit number it would turn into -1 and get
// the wrong message.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplayErrors,
    ::testing::Values(
        BadReplay{"empty", "\n  \n", "the replay is empty (it needs a header line)"},
        BadReplay{"header not JSON", "{\"replay\": 1,\n", "line 1: not valid JSON: column ", true},
        BadReplay{"no version", "{\"seed\": 3}\n",
                  "line 1: missing \"replay\" (the first line is the header)"},
        BadReplay{"frame line first", "{\"f\": 0}\n",
                  "line 1: missing \"replay\" (the first line is the header)"},
        BadReplay{"future version", "{\"replay\": 2}\n", "line 1: replay version 2 is not supported (1 is)"},
        BadReplay{"unknown device", "{\"replay\": 1, \"devices\": [\"keyboard\", \"joystick\"]}\n",
                  "line 1: unknown device \"joystick\" (keyboard, mouse, gamepad or touchscreen)"},
        BadReplay{"width alone", "{\"replay\": 1, \"width\": 640}\n",
                  "line 1: \"width\" and \"height\" go together"},
        BadReplay{"negative seed", "{\"replay\": 1, \"seed\": -4}\n",
                  "line 1: \"seed\" must be a whole number, 0 or more"},
        BadReplay{"frame not JSON", kHeader + "{\"f\": 0}\n{\"f\": 2, \"set\": {\n",
                  "line 3: not valid JSON: column ", true},
        BadReplay{"number too large", kHeader + "{\"f\": 0, \"set\": {\"<Keyboard>/w\": 1e400}}\n",
                  "line 2: not valid JSON: number overflow parsing '1e400'"},
        BadReplay{"missing f", kHeader + "{\"set\": {\"<Keyboard>/w\": 1}}\n",
                  "line 2: missing \"f\" (the frame)"},
        BadReplay{"f not a number, blank lines counted", kHeader + "\n{\"f\": \"x\"}\n",
                  "line 3: \"f\" must be a whole number, 0 or more"},
        BadReplay{"fractional frame", kHeader + "{\"f\": 1.5}\n",
                  "line 2: \"f\" must be a whole number, 0 or more"},
        BadReplay{"frames going back", kHeader + "{\"f\": 5}\n{\"f\": 3}\n",
                  "line 3: frame 3 comes after frame 5 of line 2 (frames must not go back)"},
        BadReplay{"frame past the last a replay may have", kHeader + "{\"f\": 0}\n{\"f\": 10000001}\n",
                  "line 3: frame 10000001 is past the last frame a replay may have (10000000)"},
        BadReplay{"frame at the 64-bit limit", kHeader + "{\"f\": 9223372036854775807}\n",
                  "line 2: frame 9223372036854775807 is past the last frame a replay may have (10000000)"},
        BadReplay{"frame past the 64-bit limit", kHeader + "{\"f\": 18446744073709551615}\n",
                  "line 2: frame 18446744073709551615 is past the last frame a replay may have (10000000)"},
        BadReplay{"frame beyond any whole number", kHeader + "{\"f\": 1e300}\n",
                  "line 2: \"f\" must be a whole number, 0 or more"},
        BadReplay{"value beyond a float", kHeader + "{\"f\": 0, \"set\": {\"<Keyboard>/w\": 1e300}}\n",
                  "line 2: the value of \"<Keyboard>/w\" must be a finite number"},
        BadReplay{"touch beyond a float",
                  kHeader +
                      "{\"f\": 0, \"touch\": [{\"id\": 0, \"x\": -1e39, \"y\": 1, \"phase\": \"began\"}]}\n",
                  "line 2: touch \"x\" must be a finite number"},
        BadReplay{"unknown control path", kHeader + "{\"f\": 0, \"set\": {\"<Keyboard>/ww\": 1}}\n",
                  "line 2: unknown control path \"<Keyboard>/ww\""},
        BadReplay{"value not a number", kHeader + "{\"f\": 0, \"set\": {\"<Keyboard>/w\": \"on\"}}\n",
                  "line 2: the value of \"<Keyboard>/w\" must be a number"},
        BadReplay{"bad phase",
                  kHeader +
                      "{\"f\": 0, \"touch\": [{\"id\": 0, \"x\": 1, \"y\": 1, \"phase\": \"pressed\"}]}\n",
                  "line 2: unknown touch phase \"pressed\" (began, moved, stationary, ended or canceled)"},
        BadReplay{"touch without place",
                  kHeader + "{\"f\": 0, \"touch\": [{\"id\": 0, \"phase\": \"began\"}]}\n",
                  "line 2: a touch that began needs \"x\" and \"y\""},
        BadReplay{"touch without id", kHeader + "{\"f\": 0, \"touch\": [{\"phase\": \"ended\"}]}\n",
                  "line 2: a touch needs \"id\""},
        BadReplay{"misspelt member", kHeader + "{\"f\": 0, \"tuoch\": []}\n",
                  "line 2: unknown member \"tuoch\""},
        BadReplay{"device not listed",
                  "{\"replay\": 1, \"devices\": [\"keyboard\"]}\n{\"f\": 0, \"set\": "
                  "{\"<Gamepad>/buttonSouth\": 1}}\n",
                  "line 2: sets <Gamepad>/buttonSouth but the header's devices do not include gamepad"},
        BadReplay{"touch without touchscreen",
                  "{\"replay\": 1, \"devices\": [\"keyboard\"]}\n{\"f\": 0, \"touch\": [{\"id\": 0, "
                  "\"phase\": \"ended\"}]}\n",
                  "line 2: has touches but the header's devices do not include touchscreen"},
        BadReplay{"game not an object", "{\"replay\": 1, \"game\": [1]}\n",
                  "line 1: \"game\" must be an object"},
        BadReplay{"frame of no length", kHeader + "{\"f\": 0, \"dt\": 0}\n",
                  "line 2: \"dt\" must be a number of seconds over 0 and at most 1"},
        BadReplay{"frame of over a second", kHeader + "{\"f\": 0, \"dt\": 1.5}\n",
                  "line 2: \"dt\" must be a number of seconds over 0 and at most 1"},
        BadReplay{"frame length not a number", kHeader + "{\"f\": 0, \"dt\": true}\n",
                  "line 2: \"dt\" must be a number of seconds over 0 and at most 1"}),
    [](const ::testing::TestParamInfo<BadReplay>& info) {
        // gtest accepts only letters, digits and underscores here, so "no version" becomes
        // no_version. Descriptions must therefore differ in more than their punctuation, or two
        // names would clash.
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ReplayText, LoadNamesTheFile) {
    std::string error;
    EXPECT_FALSE(Replay::Load("/nonexistent/run.jsonl", &error));
    EXPECT_EQ(error, "/nonexistent/run.jsonl: cannot open the file");

    const std::string path = std::string(QM_TEST_BINARY_DIR) + "/input_bad_replay.jsonl";
    // The stream is a temporary: it is flushed and closed at the end of this statement, so Load
    // sees the whole file.
    std::ofstream(path) << kHeader << "{\"f\": 0, \"set\": {\"<Mouse>/wheel\": 1}}\n";
    EXPECT_FALSE(Replay::Load(path, &error));
    EXPECT_EQ(error, path + ": line 2: unknown control path \"<Mouse>/wheel\"");
}

TEST(ReplayPlayer, AppliesEachFrameAndImposesScreenAndDevices) {
    std::string error;
    auto replay = Replay::Parse(kExample, &error);
    ASSERT_TRUE(replay) << error;
    ReplayPlayer player(std::move(*replay));
    InputSystem input;
    // Differs from the header's 1920 by 1080, which is also the size a new input system reports to
    // a recorder. Left at that, the size checks below would pass even if the player never set it.
    input.SetScreenSize(800, 600);
    struct Probe {
        std::int64_t frame;
        float d, w, stick;
        std::size_t touches;
    };
    // Besides the frames that have lines, 29 and 49 check that values hold between them: d stays
    // down from 0 until its release at 30, and the stick keeps 0.7 from 31 on. Rows must be in
    // rising frame order: the loop waits for one row at a time, and one whose frame has gone by
    // would leave itself and the rest unchecked.
    const Probe probes[] = {{0, 1, 0, 0, 0},     {29, 1, 0, 0, 0},    {30, 0, 1, 0, 0},
                            {31, 0, 0, 0.7f, 0}, {49, 0, 0, 0.7f, 0}, {50, 0, 0, 0.7f, 1}};
    std::size_t next = 0;
    for (std::int64_t f = 0; f <= 50; ++f) {
        player.Apply(f, input);
        input.Update();
        if (f == 0) {
            EXPECT_EQ(input.ScreenWidth(), 1920);
            EXPECT_EQ(input.ScreenHeight(), 1080);
            EXPECT_TRUE(input.DevicePresent(DeviceKind::Gamepad))
                << "from the first frame, as the lines use it";
            EXPECT_TRUE(input.DevicePresent(DeviceKind::Touchscreen));
        }
        if (next < std::size(probes) && probes[next].frame == f) {
            const Probe& p = probes[next++];
            EXPECT_EQ(input.ReadControl("<Keyboard>/d"), p.d) << "frame " << f;
            EXPECT_EQ(input.ReadControl("<Keyboard>/w"), p.w) << "frame " << f;
            EXPECT_FLOAT_EQ(input.ReadControl("<Gamepad>/leftStick/x"), p.stick) << "frame " << f;
            EXPECT_EQ(input.Touches().size(), p.touches) << "frame " << f;
        }
    }
    EXPECT_TRUE(player.Finished());
}

// Frames 1 to 8 are never asked for, so Apply(9) finds the lines of 2 and 4 both due and runs them
// in order. buttonSouth goes to 1 and back to 0, which leaves the values of frame 4.
TEST(ReplayPlayer, CatchesUpOnSkippedFramesAndHonoursTheDeviceList) {
    std::string error;
    auto replay =
        Replay::Parse("{\"replay\": 1, \"devices\": [\"gamepad\"]}\n"
                      "{\"f\": 2, \"set\": {\"<Gamepad>/buttonSouth\": 1}}\n"
                      "{\"f\": 4, \"set\": {\"<Gamepad>/buttonSouth\": 0, \"<Gamepad>/start\": 1}}\n",
                      &error);
    ASSERT_TRUE(replay) << error;
    ReplayPlayer player(std::move(*replay));
    InputSystem input;
    player.Apply(0, input);
    input.Update();
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Keyboard));
    EXPECT_FALSE(input.DevicePresent(DeviceKind::Mouse));
    EXPECT_TRUE(input.DevicePresent(DeviceKind::Gamepad));
    player.Apply(9, input);
    input.Update();
    EXPECT_EQ(input.ReadControl("<Gamepad>/buttonSouth"), 0);
    EXPECT_EQ(input.ReadControl("<Gamepad>/start"), 1);
    EXPECT_TRUE(player.Finished());
}

// Everything an input system applies, one line per change, with its frame.
struct AppliedLog {
    Lines lines;
    Subscription subscription;
    // The callback keeps this and a reference to the input system, so an attached log must stay
    // where it is in memory, and the system must still be there whenever a change is reported.
    void Attach(InputSystem& input, bool withDevices) {
        subscription = input.OnApplied().AddScoped([this, &input, withDevices](const InputChange& c) {
            std::ostringstream s;
            // Frame() is read while the change is being applied and gives the frame in progress,
            // starting at 0. The stream prints six significant digits, so 0.7f shows as 0.7 and
            // smaller differences between two runs do not show in the log.
            s << "f" << input.Frame() << " ";
            if (c.kind == InputChange::Kind::Control) {
                s << ControlPath(c.control) << "=" << c.value;
            } else if (c.kind == InputChange::Kind::Touch) {
                s << "touch " << c.touch.id << " " << TouchPhaseName(c.touch.phase) << " " << c.touch.x << ","
                  << c.touch.y;
            } else if (withDevices) {
                s << DeviceName(c.device) << (c.present ? " present" : " absent");
            } else {
                // A player makes the replay's devices present from the first frame, while in the
                // recorded run a pad may come and go. Logs that are compared line by line
                // therefore leave presence out.
                return;
            }
            lines.push_back(s.str());
        });
    }
};

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

// Runs one input system live and a second from the recording, each with the same two actions, and
// compares both the changes applied and the phases the actions went through. The recording is
// passed on as text, so writing and parsing are covered too.
TEST(ReplayRecorder, ARecordedRunPlaysBackTheSameChanges) {
    InputSystem original;
    original.SetScreenSize(1280, 720);
    ReplayHeader header;
    header.seed = 42;
    header.scene = "W01L02";
    ReplayRecorder recorder(header);
    recorder.Start(original);
    AppliedLog originalLog;
    originalLog.Attach(original, false);
    auto originalControls = test::LoadAsset(test::Description({{"Jump", "Button", {"<Keyboard>/w"}},
                                                               {"Joy", "Value", {"<Gamepad>/leftStick/x"}}}),
                                            original);
    test::PhaseLog originalPhases;
    for (InputAction* a : originalControls->AllActions())
        originalPhases.Watch(*a);
    originalControls->Enable();

    // A run mixing SDL events and injection, with the awkward cases: a key tapped twice within one
    // frame, a key after a touch in one frame, a one-frame tap on the screen, a gamepad plugged in midway
    // and pulled out while held, and a mouse standing in for a finger.
    std::vector<std::function<void()>> frames = {
        [&] { original.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)); },
        [] {},
        [&] {
            // The key has been down since frame 0, so this is a release, a press and a release
            // between two Updates. All three must show in frame 2, in order; keeping just the last
            // state would lose the second tap.
            original.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
            original.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
            original.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
        },
        [&] {
            original.TouchBegan(3, 100.5f, 200.25f);
            original.SetControl("<Keyboard>/a", 1);
        },
        [&] {
            original.TouchMoved(3, 101, 200.25f);
            // No place is given, so the touch ends where it last was, at 101,200.25.
            original.TouchEnded(3);
            original.TouchBegan(5, 7, 8);
            // The begin and the end fall between the same two Updates, yet each phase must be seen
            // for a frame. The end waits for frame 5 and keeps its own place, 9,8.
            original.TouchEnded(5, 9, 8);
        },
        [&] {
            original.SetDevicePresent(DeviceKind::Gamepad, true);
            original.SetControl("<Gamepad>/leftStick/x", 0.7f);
        },
        [&] { original.SetControl("<Gamepad>/leftStick/x", -0.33f); },
        [&] { original.SetDevicePresent(DeviceKind::Gamepad, false); },
        [&] {
            // From here the mouse shows up only as touch 0: the log has no line for its position
            // or button. Its y was never set, so the touch begins at 640,0.
            original.SetMouseAsTouch(true);
            original.SetControl("<Mouse>/position/x", 640);
            original.SetControl("<Mouse>/leftButton", 1);
        },
        [&] { original.SetControl("<Mouse>/leftButton", 0); },
        [] {},
    };
    for (auto& inject : frames) {
        inject();
        original.Update();
    }
    recorder.Stop();

    const Replay& recorded = recorder.Recorded();
    EXPECT_EQ(recorded.header.seed, 42u);
    EXPECT_EQ(recorded.header.scene, "W01L02");
    EXPECT_EQ(recorded.header.width, 1280);
    EXPECT_EQ(recorded.header.devices,
              (std::vector<DeviceKind>{DeviceKind::Keyboard, DeviceKind::Mouse, DeviceKind::Gamepad,
                                       DeviceKind::Touchscreen}));

    std::string error;
    auto parsed = Replay::Parse(recorder.Text(), &error);
    ASSERT_TRUE(parsed) << error << "\n" << recorder.Text();
    EXPECT_EQ(parsed->ToText(), recorder.Text());

    InputSystem replayed;
    AppliedLog replayedLog;
    replayedLog.Attach(replayed, false);
    auto replayedControls = test::LoadAsset(test::Description({{"Jump", "Button", {"<Keyboard>/w"}},
                                                               {"Joy", "Value", {"<Gamepad>/leftStick/x"}}}),
                                            replayed);
    test::PhaseLog replayedPhases;
    for (InputAction* a : replayedControls->AllActions())
        replayedPhases.Watch(*a);
    replayedControls->Enable();
    ReplayPlayer player(std::move(*parsed));
    for (std::size_t f = 0; f < frames.size(); ++f) {
        player.Apply(static_cast<std::int64_t>(f), replayed);
        replayed.Update();
    }

    EXPECT_EQ(replayedLog.lines, originalLog.lines) << recorder.Text();
    EXPECT_EQ(replayedPhases.lines, originalPhases.lines);
    EXPECT_EQ(replayed.ScreenWidth(), 1280);
    // Two equal logs could be wrong in the same way, so the first is also checked against a list
    // written out in full.
    EXPECT_EQ(originalLog.lines,
              (Lines{"f0 <Keyboard>/w=1", "f2 <Keyboard>/w=0", "f2 <Keyboard>/w=1", "f2 <Keyboard>/w=0",
                     "f3 touch 3 began 100.5,200.25", "f3 <Keyboard>/a=1", "f4 touch 3 moved 101,200.25",
                     "f4 touch 3 ended 101,200.25", "f4 touch 5 began 7,8",
                     "f5 touch 5 ended 9,8", // a one-frame tap ends a frame later
                     "f5 <Gamepad>/leftStick/x=0.7", "f6 <Gamepad>/leftStick/x=-0.33",
                     "f7 <Gamepad>/leftStick/x=0", // let go as the pad went
                     "f8 touch 0 began 640,0", "f9 touch 0 ended 640,0"}));
}

// Within a line the sets come before the touches and a control is named once. Frame 1 therefore
// takes three lines: w to 0; w to 1, which needs a new line as w is already in the first, together
// with the touch; and a to 0, which came after the touch and would move ahead of it if it joined
// that line.
TEST(ReplayRecorder, SplitsAFrameOnlyWhereOneLineCannotKeepTheOrder) {
    InputSystem input;
    ReplayRecorder recorder;
    recorder.Start(input);
    input.SetControl("<Keyboard>/w", 1);
    input.SetControl("<Keyboard>/a", 1);
    input.Update();
    input.SetControl("<Keyboard>/w", 0);
    input.SetControl("<Keyboard>/w", 1);
    input.TouchBegan(0, 1, 2);
    input.SetControl("<Keyboard>/a", 0);
    input.Update();
    input.Update();                      // nothing changes: no line
    input.SetControl("<Keyboard>/w", 1); // already 1: no change, no line
    input.Update();
    EXPECT_EQ(
        recorder.Text(),
        "{\"replay\": 1, \"width\": 1920, \"height\": 1080, \"devices\": [\"keyboard\", \"mouse\", "
        "\"touchscreen\"]}\n"
        "{\"f\": 0, \"set\": {\"<Keyboard>/w\": 1, \"<Keyboard>/a\": 1}}\n"
        "{\"f\": 1, \"set\": {\"<Keyboard>/w\": 0}}\n"
        "{\"f\": 1, \"set\": {\"<Keyboard>/w\": 1}, \"touch\": [{\"id\": 0, \"x\": 1, \"y\": 2, \"phase\": "
        "\"began\"}]}\n"
        "{\"f\": 1, \"set\": {\"<Keyboard>/a\": 0}}\n");
    std::string error;
    EXPECT_TRUE(Replay::Parse(recorder.Text(), &error)) << error;
}

// A run at a window's uneven pace: each frame whose length differs from the one before carries it, and
// the player gives the same lengths back, frame by frame; the header's game member is kept as it is.
TEST(ReplayRecorder, KeepsTheLengthOfFramesThatAreNotSteady) {
    InputSystem input;
    // This header has its own size, which wins over the 1920 by 1080 of the system. The missing
    // device list is filled in, and the game member is kept as raw JSON text, without the spaces
    // the rest of the line gets.
    ReplayRecorder recorder(
        ReplayHeader{7, "W01L02", 640, 360, std::nullopt, R"({"run":"Hard","n":[1,2]})", 0});
    recorder.Start(input);
    // 1/60 is the length taken for granted, so frames 0 and 1 get no line. Frame 2 brings 0.0171,
    // frame 3 repeats it, frame 4 brings 0.0163, and frame 5 has to name 1/60 again, or 0.0163
    // would still be in force.
    const std::vector<float> pace = {1.f / 60, 1.f / 60, 0.0171f, 0.0171f, 0.0163f, 1.f / 60};
    for (float dt : pace)
        input.Update(dt);
    EXPECT_EQ(recorder.Text(),
              "{\"replay\": 1, \"seed\": 7, \"scene\": \"W01L02\", \"width\": 640, \"height\": "
              "360, \"devices\": [\"keyboard\", \"mouse\"], \"game\": {\"run\":\"Hard\",\"n\":[1,2]}}\n"
              "{\"f\": 2, \"dt\": 0.0171}\n"
              "{\"f\": 4, \"dt\": 0.0163}\n"
              "{\"f\": 5, \"dt\": 0.016666668}\n");
    std::string error;
    auto replay = Replay::Parse(recorder.Text(), &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.game, R"({"run":"Hard","n":[1,2]})");
    EXPECT_EQ(replay->ToText(), recorder.Text());
    ReplayPlayer player(*replay);
    InputSystem again;
    for (std::size_t f = 0; f < pace.size(); ++f) {
        player.Apply(static_cast<std::int64_t>(f), again);
        // Compared exactly, so enough digits must be written for the same float to come back:
        // 0.016666668 reads as 1/60 again, 0.01666667 would not.
        EXPECT_EQ(player.FrameSeconds(), pace[f]) << "frame " << f;
    }

    // Begun at an uneven pace, the recording says so on its first frame.
    ReplayRecorder late;
    // The system has six frames behind it, but a recording counts from 0 at its own Start.
    late.Start(input);
    input.Update(0.0163f);
    EXPECT_NE(late.Text().find("{\"f\": 0, \"dt\": 0.0163}"), std::string::npos) << late.Text();
}

// Controls held at Start cause no change of their own in the recording, so they are written as a
// first line for frame 0; without it a playback would begin with them at rest. The release of d
// falls in frame 0 as well and needs a second line, since a line names a control once.
TEST(ReplayRecorder, ARecordingBegunWithControlsHeldStartsWithThem) {
    InputSystem input;
    input.SetControl("<Keyboard>/d", 1);
    input.SetControl("<Gamepad>/leftStick/x", 0.75f);
    input.Update();
    ReplayRecorder recorder;
    recorder.Start(input);
    input.SetControl("<Keyboard>/d", 0);
    input.Update();
    std::string error;
    auto replay = Replay::Parse(recorder.Text(), &error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(replay->lines.size(), 2u) << recorder.Text();
    EXPECT_EQ(replay->lines[0].frame, 0);
    EXPECT_EQ(replay->lines[0].sets, (std::vector<ReplaySet>{{*FindControl("<Keyboard>/d"), 1},
                                                             {*FindControl("<Gamepad>/leftStick/x"), 0.75f}}))
        << recorder.Text();
    EXPECT_EQ(replay->lines[1].frame, 0) << "released within the first frame";
}

TEST(ReplayRecorder, SavesAndLoads) {
    InputSystem input;
    ReplayRecorder recorder;
    recorder.Start(input);
    input.SetControl("<Keyboard>/space", 1);
    input.Update();
    const std::string path = std::string(QM_TEST_BINARY_DIR) + "/input_saved_replay.jsonl";
    std::string error;
    ASSERT_TRUE(recorder.Save(path, &error)) << error;
    auto loaded = Replay::Load(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->ToText(), recorder.Text());
    // The directory does not exist, so the file cannot be made; Save fails with the path in front,
    // as Load does.
    EXPECT_FALSE(recorder.Save("/nonexistent/dir/run.jsonl", &error));
    EXPECT_EQ(error, "/nonexistent/dir/run.jsonl: cannot write the file");
}

} // namespace
} // namespace qm
