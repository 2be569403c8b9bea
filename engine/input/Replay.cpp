/*
 * Turns runs of device input into text and back, one JSON object per line: a header first, then
 * frame lines whose frame numbers do not go back. The parsing helpers throw a LineError at the
 * first problem, and Parse() turns it into an error text and an empty result. The player walks the
 * parsed lines with one cursor and queues their changes in an InputSystem, so Apply() for a frame
 * has to come before the Update() that should see them. The recorder works the other way: it
 * listens to applied changes and builds lines numbered from the first Update() after Start().
 */
#include "engine/input/Replay.h"

#include "engine/json/Json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace qm {
namespace {

using Json = nlohmann::ordered_json; // "set" applies in the order written

// Not derived from std::exception, so the handler for JSON errors inside Parse() cannot catch it;
// it goes to the outer handler there.
struct LineError {
    std::string message;
};

// Being noreturn, it lets callers use an optional or a converted value right after the check, with
// no else branch.
[[noreturn]] void Fail(int line, const std::string& what) {
    throw LineError{"line " + std::to_string(line) + ": " + what};
}

// Adds the quotes without escaping anything, which is enough for error messages; text that goes
// into a replay uses AppendJsonString() instead.
std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Goes by how the number was written: 3 passes, while 3.0 is held as floating point and does not.
bool IsInteger(const Json& j) {
    return j.is_number_integer() || j.is_number_unsigned();
}

// Whole numbers from 0 up are read as unsigned, also those past the signed range.
bool IsNegative(const Json& j) {
    // is_number_integer() is true for unsigned values too. Without the second test,
    // 9223372036854775808 would be converted to a signed value and look negative.
    return j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() < 0;
}

// `what` names the value at the start of the message, so callers pass it already quoted where it
// is a member's name.
std::int64_t NonNegativeInteger(const Json& j, int line, const std::string& what) {
    if (!IsInteger(j) || IsNegative(j)) {
        Fail(line, what + " must be a whole number, 0 or more");
    }
    // Past this limit the conversion below would wrap to a negative number.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        Fail(line, what + " is too large");
    }
    return j.get<std::int64_t>();
}

std::int64_t FrameNumber(const Json& j, int line) {
    if (!IsInteger(j) || IsNegative(j)) Fail(line, "\"f\" must be a whole number, 0 or more");
    // Compared as unsigned, so that a number past the signed range is reported as too late a frame
    // and does not wrap to a negative one that would pass.
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(kReplayLastFrame)) {
        Fail(line, "frame " + j.dump() + " is past the last frame a replay may have (" +
                       std::to_string(kReplayLastFrame) + ")");
    }
    return j.get<std::int64_t>();
}

float Number(const Json& j, int line, const std::string& what) {
    // A button may be written as true or false, which become 1 and 0.
    if (j.is_boolean()) return j.get<bool>() ? 1.0f : 0.0f;
    if (!j.is_number()) Fail(line, what + " must be a number");
    double v = j.get<double>();
    // The range is checked while the value is still a double, because converting one outside
    // float's range is undefined. 1e300, for example, is valid JSON but ends here.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        Fail(line, what + " must be a finite number");
    return static_cast<float>(v);
}

// Takes the members in any order and refuses unknown ones, so a misspelt name is an error and not
// a setting silently left out.
ReplayHeader ParseHeader(const Json& j, int line) {
    if (!j.is_object()) Fail(line, "the header must be a JSON object");
    if (!j.contains("replay")) Fail(line, "missing \"replay\" (the first line is the header)");
    ReplayHeader header;
    header.lineNumber = line;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& v = item.value();
        if (key == "replay") {
            if (!IsInteger(v) || v.get<std::int64_t>() != 1)
                Fail(line, "replay version " + v.dump() + " is not supported (1 is)");
        } else if (key == "seed") {
            // Read as unsigned 64-bit and not through NonNegativeInteger(), so seeds above the
            // signed range are accepted.
            if (!IsInteger(v) || IsNegative(v)) Fail(line, "\"seed\" must be a whole number, 0 or more");
            header.seed = v.get<std::uint64_t>();
        } else if (key == "scene") {
            if (!v.is_string()) Fail(line, "\"scene\" must be a string");
            header.scene = v.get<std::string>();
        } else if (key == "width" || key == "height") {
            std::int64_t n = NonNegativeInteger(v, line, Quote(key));
            // NonNegativeInteger() lets 0 through, so it is refused here. The upper bound also
            // keeps the cast to int in range.
            if (n <= 0 || n > 100000) Fail(line, Quote(key) + " must be between 1 and 100000");
            (key == "width" ? header.width : header.height) = static_cast<int>(n);
        } else if (key == "devices") {
            if (!v.is_array()) Fail(line, "\"devices\" must be an array of device names");
            std::vector<DeviceKind> devices;
            for (const Json& d : v) {
                if (!d.is_string()) Fail(line, "\"devices\" must be an array of device names");
                auto kind = ParseDeviceName(d.get<std::string>());
                if (!kind) {
                    Fail(line, "unknown device " + Quote(d.get<std::string>()) +
                                   " (keyboard, mouse, gamepad or touchscreen)");
                }
                // A device named twice is kept once, at its first place.
                if (std::find(devices.begin(), devices.end(), *kind) == devices.end())
                    devices.push_back(*kind);
            }
            // An empty array still sets the member, which differs from leaving it out: Devices()
            // then returns no device at all, and Parse() refuses every set and touch.
            header.devices = std::move(devices);
        } else if (key == "game") {
            if (!v.is_object()) Fail(line, "\"game\" must be an object");
            // Kept as JSON text that ToText() pastes back unquoted. dump() without an indent puts
            // it on one line, which the format of one object per line needs, and the size limit
            // below counts this form and not the spacing of the input.
            header.game = v.dump();
            if (header.game.size() > kReplayMaxGameBytes)
                Fail(line, "\"game\" is longer than " + std::to_string(kReplayMaxGameBytes) + " bytes");
        } else {
            Fail(line, "unknown header member " + Quote(key));
        }
    }
    if (header.width.has_value() != header.height.has_value())
        Fail(line, "\"width\" and \"height\" go together");
    return header;
}

Touch ParseTouch(const Json& j, int line) {
    if (!j.is_object()) Fail(line, "each \"touch\" entry must be an object");
    Touch t;
    // NaN stands for a coordinate that was not given. InputSystem takes it as "where the touch
    // already is", so {"id": 3, "phase": "ended"} is a complete entry.
    t.x = t.y = std::numeric_limits<float>::quiet_NaN();
    bool hasId = false;
    bool hasPhase = false;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& v = item.value();
        if (key == "id") {
            std::int64_t id = NonNegativeInteger(v, line, "touch \"id\"");
            // Also keeps the cast to int below in range.
            if (id > 1000000) Fail(line, "touch \"id\" is too large");
            t.id = static_cast<int>(id);
            hasId = true;
        } else if (key == "x" || key == "y") {
            (key == "x" ? t.x : t.y) = Number(v, line, "touch " + Quote(key));
        } else if (key == "phase") {
            if (!v.is_string()) Fail(line, "touch \"phase\" must be a string");
            auto phase = ParseTouchPhase(v.get<std::string>());
            if (!phase) {
                Fail(line, "unknown touch phase " + Quote(v.get<std::string>()) +
                               " (began, moved, stationary, ended or canceled)");
            }
            t.phase = *phase;
            hasPhase = true;
        } else {
            Fail(line, "unknown touch member " + Quote(key));
        }
    }
    if (!hasId) Fail(line, "a touch needs \"id\"");
    if (!hasPhase) Fail(line, "a touch needs \"phase\"");
    // One missing coordinate is enough to fail. The other phases may leave out either or both.
    if ((t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) &&
        (std::isnan(t.x) || std::isnan(t.y))) {
        Fail(line, "a touch that " + std::string(TouchPhaseName(t.phase)) + " needs \"x\" and \"y\"");
    }
    return t;
}

// Reads one line on its own; the order of frames and the header's device list are checked by
// Parse(), which knows the lines before it.
ReplayLine ParseFrameLine(const Json& j, int line) {
    if (!j.is_object()) Fail(line, "a frame line must be a JSON object");
    if (!j.contains("f")) Fail(line, "missing \"f\" (the frame)");
    ReplayLine out;
    out.lineNumber = line;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& v = item.value();
        if (key == "f") {
            out.frame = FrameNumber(v, line);
        } else if (key == "set") {
            if (!v.is_object()) Fail(line, "\"set\" must be an object of control paths and values");
            for (const auto& s : v.items()) {
                auto control = FindControl(s.key());
                if (!control) Fail(line, "unknown control path " + Quote(s.key()));
                // Kept in the order written, which is the order the player queues them in.
                out.sets.push_back({*control, Number(s.value(), line, "the value of " + Quote(s.key()))});
            }
        } else if (key == "dt") {
            float dt = Number(v, line, "\"dt\"");
            // Number() would turn true into 1, so booleans are refused here. A positive value too
            // small for a float, such as 1e-50, has become 0 by now and fails the test for being
            // over 0.
            if (v.is_boolean() || !(dt > 0) || dt > kReplayLongestFrame) {
                Fail(line, "\"dt\" must be a number of seconds over 0 and at most " +
                               std::to_string(static_cast<int>(kReplayLongestFrame)));
            }
            out.dt = dt;
        } else if (key == "touch") {
            if (!v.is_array()) Fail(line, "\"touch\" must be an array");
            for (const Json& t : v)
                out.touches.push_back(ParseTouch(t, line));
        } else {
            Fail(line, "unknown member " + Quote(key));
        }
    }
    return out;
}

// Writes the shortest digits that identify the float, whatever the locale: 0.1f gives 0.1 and not
// 0.100000001. NaN has no JSON form, so callers have to leave such values out, as ToText() does
// for touch coordinates.
void AppendNumber(std::string& out, float v) {
    if (v == 0) v = 0; // no "-0"
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, result.ptr);
}

std::string ParseErrorText(const std::exception& e) {
    std::string what = e.what();
    auto column = what.find(", column ");
    if (column != std::string::npos) return what.substr(column + 2);
    auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

} // namespace

// ------------------------------------------------------------------------------------------------ Replay

std::optional<Replay> Replay::Parse(std::string_view text, std::string* error) {
    Replay replay;
    bool haveHeader = false;
    // Below every valid frame, so the first frame line passes the order check whatever its number.
    std::int64_t lastFrame = -1;
    int lastFrameLine = 0;
    try {
        int lineNumber = 0;
        std::size_t pos = 0;
        // The last line sets pos to size + 1, which ends the loop. Text that ends in a newline
        // gives one more, empty line, which is skipped below.
        while (pos <= text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            ++lineNumber;
            // Lets files with Windows line ends through; the blank test below looks only for
            // spaces and tabs.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Blank lines are skipped after they were counted, so the numbers in messages match
            // what an editor shows.
            if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

            Json j;
            try {
                j = Json::parse(line.begin(), line.end());
            } catch (const Json::exception& e) {
                // A syntax error, or a number too large for a double (1e400).
                Fail(lineNumber, "not valid JSON: " + ParseErrorText(e));
            }
            if (!haveHeader) {
                replay.header = ParseHeader(j, lineNumber);
                haveHeader = true;
                continue;
            }
            ReplayLine frame = ParseFrameLine(j, lineNumber);
            // Equal frames are allowed: the recorder writes several lines for one frame when their
            // order matters.
            if (frame.frame < lastFrame) {
                Fail(lineNumber, "frame " + std::to_string(frame.frame) + " comes after frame " +
                                     std::to_string(lastFrame) + " of line " + std::to_string(lastFrameLine) +
                                     " (frames must not go back)");
            }
            // Only a list that the header gives is enforced. Without one, Devices() works the list
            // out from the lines, so there is nothing to contradict.
            if (replay.header.devices) {
                const auto& devices = *replay.header.devices;
                auto listed = [&](DeviceKind k) {
                    return std::find(devices.begin(), devices.end(), k) != devices.end();
                };
                for (const ReplaySet& s : frame.sets) {
                    if (!listed(ControlDevice(s.control))) {
                        Fail(lineNumber, "sets " + std::string(ControlPath(s.control)) +
                                             " but the header's devices do not include " +
                                             std::string(DeviceName(ControlDevice(s.control))));
                    }
                }
                if (!frame.touches.empty() && !listed(DeviceKind::Touchscreen)) {
                    Fail(lineNumber, "has touches but the header's devices do not include touchscreen");
                }
            }
            lastFrame = frame.frame;
            lastFrameLine = lineNumber;
            replay.lines.push_back(std::move(frame));
        }
        // Reached when the text is empty or has only blank lines. Thrown directly because there is
        // no line number to name.
        if (!haveHeader) throw LineError{"the replay is empty (it needs a header line)"};
    } catch (const LineError& e) {
        if (error != nullptr) *error = e.message;
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> Replay::Load(const std::string& path, std::string* error) {
    // Binary, so the size counted below is the file's own on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = path + ": cannot open the file";
        return std::nullopt;
    }
    std::ostringstream text;
    // A file larger than any run could record is refused before it is read.
    char buf[1 << 16];
    std::size_t total = 0;
    // The last read usually comes up short and fails, yet its bytes count. A file of 70000 bytes
    // gives 65536, then a failed read with 4464 still to be kept, then a count of 0 that ends the
    // loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        total += static_cast<std::size_t>(in.gcount());
        // Checked after each chunk and before it is stored, so reading stops at most one buffer
        // past the limit.
        if (total > kReplayMaxBytes) {
            if (error != nullptr)
                *error = path + ": the file is larger than " + std::to_string(kReplayMaxBytes >> 20) + " MiB";
            return std::nullopt;
        }
        text.write(buf, in.gcount());
    }
    std::string inner;
    auto replay = Parse(text.str(), &inner);
    if (!replay && error != nullptr) *error = path + ": " + inner;
    return replay;
}

// Writes the form that Parse() reads. Optional parts that are unset or empty are left out, so an
// empty scene name is not written at all.
std::string Replay::ToText() const {
    std::string out = "{\"replay\": 1";
    if (header.seed) out += ", \"seed\": " + std::to_string(*header.seed);
    if (!header.scene.empty()) {
        out += ", \"scene\": ";
        AppendJsonString(out, header.scene);
    }
    if (header.width && header.height) {
        out += ", \"width\": " + std::to_string(*header.width) +
               ", \"height\": " + std::to_string(*header.height);
    }
    if (header.devices) {
        out += ", \"devices\": [";
        for (std::size_t i = 0; i < header.devices->size(); ++i) {
            if (i > 0) out += ", ";
            AppendJsonString(out, DeviceName((*header.devices)[i]));
        }
        out += "]";
    }
    // Pasted in as it stands, so it must be valid JSON without line breaks. ParseHeader() provides
    // that; a header built in code has to do so itself.
    if (!header.game.empty()) out += ", \"game\": " + header.game;
    out += "}\n";

    for (const ReplayLine& line : lines) {
        out += "{\"f\": " + std::to_string(line.frame);
        if (line.dt) {
            out += ", \"dt\": ";
            AppendNumber(out, *line.dt);
        }
        if (!line.sets.empty()) {
            // The controls become member names of one object, so a line should hold each control
            // once. The recorder starts a further line when one repeats.
            out += ", \"set\": {";
            for (std::size_t i = 0; i < line.sets.size(); ++i) {
                if (i > 0) out += ", ";
                AppendJsonString(out, ControlPath(line.sets[i].control));
                out += ": ";
                AppendNumber(out, line.sets[i].value);
            }
            out += "}";
        }
        if (!line.touches.empty()) {
            out += ", \"touch\": [";
            for (std::size_t i = 0; i < line.touches.size(); ++i) {
                const Touch& t = line.touches[i];
                if (i > 0) out += ", ";
                out += "{\"id\": " + std::to_string(t.id);
                // An ended or canceled touch may give either coordinate alone; the other stays where it was.
                if (!std::isnan(t.x)) {
                    out += ", \"x\": ";
                    AppendNumber(out, t.x);
                }
                if (!std::isnan(t.y)) {
                    out += ", \"y\": ";
                    AppendNumber(out, t.y);
                }
                out += ", \"phase\": ";
                AppendJsonString(out, TouchPhaseName(t.phase));
                out += "}";
            }
            out += "]";
        }
        out += "}\n";
    }
    return out;
}

bool Replay::Save(const std::string& path, std::string* error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << ToText();
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only at the end, such as on a full disk. A file that could not be opened ends up there too.
    out.close();
    if (!out) {
        if (error != nullptr) *error = path + ": cannot write the file";
        return false;
    }
    return true;
}

// The header's list wins, even when empty. Otherwise keyboard and mouse are assumed, as in a new
// InputSystem, and a gamepad or touch screen is added when some line uses it.
std::vector<DeviceKind> Replay::Devices() const {
    if (header.devices) return *header.devices;
    std::vector<DeviceKind> devices = {DeviceKind::Keyboard, DeviceKind::Mouse};
    bool gamepad = false;
    bool touchscreen = false;
    for (const ReplayLine& line : lines) {
        for (const ReplaySet& s : line.sets)
            gamepad = gamepad || ControlDevice(s.control) == DeviceKind::Gamepad;
        touchscreen = touchscreen || !line.touches.empty();
    }
    if (gamepad) devices.push_back(DeviceKind::Gamepad);
    if (touchscreen) devices.push_back(DeviceKind::Touchscreen);
    return devices;
}

// ------------------------------------------------------------------------------------------ ReplayPlayer

void ReplayPlayer::Begin(InputSystem& input) {
    begun_ = true;
    if (replay_.header.width && replay_.header.height)
        input.SetScreenSize(*replay_.header.width, *replay_.header.height);
    std::vector<DeviceKind> devices = replay_.Devices();
    // Goes through every kind, not just the listed ones, so that a device the system has but the
    // replay does not is switched off. These changes are queued, and Apply() calls this before it
    // queues its first line, so they take effect first.
    for (int k = 0; k < kDeviceKindCount; ++k) {
        auto kind = static_cast<DeviceKind>(k);
        input.SetDevicePresent(kind, std::find(devices.begin(), devices.end(), kind) != devices.end());
    }
}

void ReplayPlayer::Apply(std::int64_t frame, InputSystem& input) {
    if (!begun_) Begin(input);
    // Takes every line up to `frame`, so a caller that skips frames loses nothing: with lines at 3
    // and 5 pending, Apply(5) queues both, in order. The cursor does not go back, so an earlier
    // frame number plays nothing again.
    while (next_ < replay_.lines.size() && replay_.lines[next_].frame <= frame) {
        const ReplayLine& line = replay_.lines[next_++];
        // Stays in force until a later line has another "dt", matching the recorder, which writes
        // it only on a change.
        if (line.dt) frameSeconds_ = *line.dt;
        for (const ReplaySet& s : line.sets)
            input.SetControl(s.control, s.value);
        input.SetTouches(line.touches);
    }
}

// ---------------------------------------------------------------------------------------- ReplayRecorder

ReplayRecorder::ReplayRecorder(ReplayHeader header) {
    // Start() later replaces the devices, and the screen size too unless both width and height are
    // given here. The other members are kept.
    replay_.header = std::move(header);
}

void ReplayRecorder::Start(InputSystem& input) {
    // Ends a recording already under way, so that a second Start() does not leave two
    // subscriptions adding lines.
    Stop();
    input_ = &input;
    // Makes the next Update() frame 0 of the recording. If the latest was 41, this is 42, and a
    // change applied in update 45 lands on frame 3.
    firstFrame_ = input.Frame() + 1;
    replay_.lines.clear();
    if (!replay_.header.width || !replay_.header.height) {
        replay_.header.width = input.ScreenWidth();
        replay_.header.height = input.ScreenHeight();
    }
    std::vector<DeviceKind> devices;
    for (int k = 0; k < kDeviceKindCount; ++k) {
        if (input.DevicePresent(static_cast<DeviceKind>(k))) devices.push_back(static_cast<DeviceKind>(k));
    }
    // Set even when no device is present, because OnApplied() uses the list without checking that
    // it exists.
    replay_.header.devices = std::move(devices);
    // A recording begun while controls are held starts with them held.
    for (ControlId c = 0; c < ControlCount(); ++c) {
        // A control at 0 is not written, since the replay is expected to begin with controls at
        // rest.
        if (input.ReadControl(c) != 0) LineFor(0).sets.push_back({c, input.ReadControl(c)});
    }
    // A run that goes on at another pace than the steady one says so from its first frame.
    frameSeconds_ = InputSystem::kSteadyFrameSeconds;
    // frameSeconds_ is the length last written, or the steady one while nothing has been written.
    // OnApplied() compares with it later.
    if (input.FrameSeconds() != frameSeconds_) {
        frameSeconds_ = input.FrameSeconds();
        LineFor(0).dt = frameSeconds_;
    }
    // Subscribed last, when everything the callback uses is set. The callback holds `this`, so the
    // recorder must stay at the same address until Stop().
    subscription_ = input.OnApplied().AddScoped([this](const InputChange& change) { OnApplied(change); });
}

void ReplayRecorder::Stop() {
    // The subscription goes before the pointer, since OnApplied() reads input_. The lines recorded
    // so far are kept.
    subscription_.Reset();
    input_ = nullptr;
}

// Looks only at the last line, which is enough as frames are recorded in rising order. The
// reference is good until the next line is added, because that may move the vector's contents.
ReplayLine& ReplayRecorder::LineFor(std::int64_t frame) {
    if (replay_.lines.empty() || replay_.lines.back().frame != frame) {
        replay_.lines.push_back(ReplayLine{frame, {}, {}, std::nullopt, 0});
    }
    return replay_.lines.back();
}

void ReplayRecorder::OnApplied(const InputChange& change) {
    switch (change.kind) {
    case InputChange::Kind::Device: {
        auto& devices = *replay_.header.devices;
        // Only arrivals matter. A device that goes away stays listed, since Parse() would refuse
        // the recorded sets of a device missing from the list.
        if (change.present && std::find(devices.begin(), devices.end(), change.device) == devices.end()) {
            devices.push_back(change.device);
            // Back into DeviceKind order, the same order in which Start() lists them.
            std::sort(devices.begin(), devices.end());
        }
        break;
    }
    case InputChange::Kind::Control: {
        // The difference is -1 until an Update() after Start() has counted up; such a change is
        // put on frame 0, as a negative frame would not parse.
        std::int64_t frame = std::max<std::int64_t>(0, input_->Frame() - firstFrame_);
        ReplayLine* line = &LineFor(frame);
        // A line applies its sets before its touches, and holds one value per control: anything that
        // would be reordered goes on a further line of the same frame.
        bool repeated = std::any_of(line->sets.begin(), line->sets.end(),
                                    [&](const ReplaySet& s) { return s.control == change.control; });
        // A key pressed and released within one frame gives two lines with the same frame, one
        // with 1 and one with 0. On a single line the two would share one member name, and the
        // press could be lost.
        if (repeated || !line->touches.empty()) {
            replay_.lines.push_back(ReplayLine{frame, {}, {}, std::nullopt, 0});
            line = &replay_.lines.back();
        }
        line->sets.push_back({change.control, change.value});
        break;
    }
    case InputChange::Kind::Touch: {
        std::int64_t frame = std::max<std::int64_t>(0, input_->Frame() - firstFrame_);
        // Can join a line that already has sets, because those are played first anyway. Several
        // events of one touch stay in order in the array.
        LineFor(frame).touches.push_back(change.touch);
        break;
    }
    case InputChange::Kind::FrameTime: {
        // Start() may already have written this length on frame 0, in which case there is nothing
        // to add.
        if (change.value == frameSeconds_) break;
        frameSeconds_ = change.value;
        // The frame's length comes first in its update, so its line is new or the one Start() made.
        LineFor(std::max<std::int64_t>(0, input_->Frame() - firstFrame_)).dt = frameSeconds_;
        break;
    }
    }
}

} // namespace qm
