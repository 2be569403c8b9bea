#pragma once
// Replays: the device input of a run, frame by frame, as JSON Lines.
//
//   {"replay": 1, "seed": 7, "scene": "W01L01", "width": 1920, "height": 1080}
//   {"f": 0, "set": {"<Keyboard>/d": 1}}
//   {"f": 30, "set": {"<Keyboard>/d": 0, "<Keyboard>/w": 1}}
//   {"f": 31, "set": {"<Keyboard>/w": 0, "<Gamepad>/leftStick/x": 0.7}}
//   {"f": 50, "touch": [{"id": 0, "x": 180, "y": 900, "phase": "began"}]}
//
// The header comes first: "replay" (1) is required; "seed", "scene", "width" with "height" and
// "devices" (of "keyboard", "mouse", "gamepad", "touchscreen") are optional. Without "devices" the run
// has a keyboard and a mouse, plus a gamepad when some line sets a gamepad control and a touch screen
// when some line has touches. Then a line for each frame on which something changes: "f" is the frame
// (0 is the first frame of the run); "set" gives controls by binding path, each keeping its value until
// a later line changes it; "touch" gives touch events in screen pixels of the header's screen (origin
// top left), x and y being optional for ended and canceled; a "stationary" entry changes nothing. Within
// a line the "set" entries apply first, in the order written, then the "touch" entries. Frames never go
// back; several lines may share a frame (they apply in order), which is how a recording keeps a control
// that changed twice within one frame; no frame is past kReplayLastFrame. Blank lines are ignored.
//
// A run whose frames were not all 1/60 s long (a window's pace) gives the length of a frame that differs
// from the one before as "dt" (seconds, over 0 and at most kReplayLongestFrame), which later frames keep
// until another "dt": {"f": 12, "dt": 0.0171}. The header's "game" member is an object the engine keeps
// as it is for the game that wrote it (what the run was, what it claims). A replay file is at most
// kReplayMaxBytes long.
#include "engine/input/Controls.h"
#include "engine/input/InputSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The last frame a replay may name: ten million frames, over 46 hours at 60 frames a second, far beyond
// any run, and far enough from the limits of the numbers that count frames.
inline constexpr std::int64_t kReplayLastFrame = 10'000'000;
// The longest frame a replay may give (a frame pacer never steps further), and the largest replay file:
// a run of kReplayLastFrame frames with a line on each is about this much.
inline constexpr float kReplayLongestFrame = 1.0f;
inline constexpr std::size_t kReplayMaxBytes = 512u << 20;
// The largest "game" member of a header, as compact JSON.
inline constexpr std::size_t kReplayMaxGameBytes = 1u << 20;

struct ReplayHeader {
    std::optional<std::uint64_t> seed;
    std::string scene; // empty: none given
    std::optional<int> width;
    std::optional<int> height;
    std::optional<std::vector<DeviceKind>> devices;
    std::string game{}; // the "game" object as compact JSON; empty: none
    int lineNumber = 0; // in the text it was read from (0 when made in code)
};

struct ReplaySet {
    ControlId control = -1;
    float value = 0;
    friend bool operator==(const ReplaySet&, const ReplaySet&) = default;
};

struct ReplayLine {
    std::int64_t frame = 0;
    std::vector<ReplaySet> sets;
    std::vector<Touch> touches; // x, y NaN: where the touch already is
    std::optional<float> dt;    // this frame's length, kept by the frames after it
    int lineNumber = 0;         // in the text it was read from (0 when made in code)
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayLine> lines;

    // Nullopt, with *error as "line N: what is wrong", for a malformed replay.
    static std::optional<Replay> Parse(std::string_view text, std::string* error);
    static std::optional<Replay> Load(const std::string& path, std::string* error);

    std::string ToText() const;
    bool Save(const std::string& path, std::string* error) const;

    // The devices the run has (the header's list, or those the lines use, always with keyboard and mouse).
    std::vector<DeviceKind> Devices() const;
    // The frame of the last line, -1 without lines.
    std::int64_t LastFrame() const { return lines.empty() ? -1 : lines.back().frame; }
};

// Plays a replay into an input system: call Apply(frame, input) before input.Update() of each frame.
class ReplayPlayer {
  public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

    const Replay& GetReplay() const { return replay_; }
    // Imposes the header's screen size and queues the devices' presence. Apply() does it on first use.
    void Begin(InputSystem& input);
    // Queues the changes of every line up to this frame not applied yet (a skipped frame is caught up).
    void Apply(std::int64_t frame, InputSystem& input);
    bool Finished() const { return next_ >= replay_.lines.size(); }
    // The length of the frame last applied, as the replay gives it (1/60 s until a line says otherwise).
    float FrameSeconds() const { return frameSeconds_; }

  private:
    Replay replay_;
    std::size_t next_ = 0;
    bool begun_ = false;
    float frameSeconds_ = InputSystem::kSteadyFrameSeconds;
};

// Records what an input system applies, from SDL events and injection alike, frame by frame.
class ReplayRecorder {
  public:
    // The header's seed, scene and game member are written as given; width and height default to the
    // system's screen at Start(); the devices are those present at Start() and any that came later.
    // Frames of another length than 1/60 s are written with their "dt", and controls held at Start() are
    // set on frame 0.
    explicit ReplayRecorder(ReplayHeader header = {});
    ~ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The next input.Update() is frame 0.
    void Start(InputSystem& input);
    void Stop();
    bool Recording() const { return subscription_.Active(); }

    const Replay& Recorded() const { return replay_; }
    std::string Text() const { return replay_.ToText(); }
    bool Save(const std::string& path, std::string* error) const { return replay_.Save(path, error); }

  private:
    void OnApplied(const InputChange& change);
    ReplayLine& LineFor(std::int64_t frame);

    Replay replay_;
    InputSystem* input_ = nullptr;
    std::int64_t firstFrame_ = 0;
    float frameSeconds_ = InputSystem::kSteadyFrameSeconds; // as the lines written so far have it
    Subscription subscription_;
};

} // namespace qm
