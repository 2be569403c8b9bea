/*
 * Turns a text score into looping 16-bit stereo sound, then measures and stores the result. Reader
 * collects voices, drums, patterns and orders first and only then, in Resolve, expands each
 * voice's order into timed events, so lines may refer to things defined further down. Render mixes
 * those events into buffers of exactly the song's length, wrapping note tails from the end round
 * to the start, and scales the mix to the wanted peak. Measure takes figures from finished audio
 * and LoopFault words the first problem they show. The Ogg writer goes through a temporary WAV
 * file.
 */
#include "tools/music/Music.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <numbers>
#include <optional>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this; WriteOgg hands it to the encoder so that it runs
// with our environment.
extern char** environ;

namespace qm::music {

// A line of 0 or less means the error belongs to the score as a whole, and the message then
// carries the file name without a line number.
ScoreError::ScoreError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message),
      file_(file), line_(line) {}

std::int64_t Song::Frames() const {
    // Tempo counts quarter notes, so a quarter of kTicksPerWhole is the number of ticks in one
    // beat. At tempo 120 a quarter lasts 60 / 120 = 0.5 s, or half of kSampleRate in samples.
    // Render repeats this formula to place its notes, so the two must change together.
    const double samplesPerTick = 60.0 * kSampleRate / (tempo * (kTicksPerWhole / 4));
    return std::llround(totalTicks * samplesPerTick);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Reading

struct Token {
    std::string text;
    int line = 0;
};

// The body is kept as raw words because their meaning depends on who plays them: the same word is
// looked up as a drum in a noise voice and as a note elsewhere. As a result, a pattern that no
// order uses never has its words checked.
struct Pattern {
    std::string name;
    int line = 0;
    std::vector<Token> tokens;
};

// One entry of an order line, with the line number kept so that a missing pattern can be reported
// where it was asked for.
struct OrderItem {
    std::string pattern;
    int transpose = 0;
    int repeat = 1;
    int line = 0;
};

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        // Only a # at the start of a word opens a comment, so the sharp in f#3 survives. Splitting
        // at whitespace also drops the carriage return of files with Windows line ends.
        if (w[0] == '#') break; // a comment runs to the end of the line
        words.push_back(w);
    }
    return words;
}

std::optional<double> ToNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole word has to be consumed, so "12x" is refused, and so are "inf" and "nan", which
    // strtod accepts.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool IsName(const std::string& s) {
    static const std::regex re("[A-Za-z_][A-Za-z0-9_]*");
    return std::regex_match(s, re);
}

// "c4", "f#3", "bb2" -> MIDI note number (c4 = 60), none for anything else.
std::optional<int> ParseNote(const std::string& s) {
    static const std::regex re("([a-g])([#b]?)(-?[0-9])");
    std::smatch m;
    if (!std::regex_match(s, m, re)) return std::nullopt;
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    // The table is indexed by letter from a, while octaves start at c, which is why a and b hold
    // the high values 9 and 11. For bb2 this gives 11, less 1 for the flat, and then 12 * (2 + 1)
    // + 10 = 46. A flat or sharp may cross the octave: cb4 becomes 59, the same as b3.
    int n = semis[m[1].str()[0] - 'a'];
    if (m[2] == "#") ++n;
    if (m[2] == "b") --n;
    return 12 * (std::stoi(m[3].str()) + 1) + n;
}

// Does all its work in the constructor: one pass over the lines fills the tables, then Resolve
// ties them together. Any error leaves through Fail as a ScoreError, so a Reader that exists holds
// a complete song.
class Reader {
  public:
    Reader(std::string_view text, const std::string& file) : file_(file) {
        song_.file = file;
        std::istringstream in{std::string(text)};
        std::string line;
        int number = 0;
        // Points at the pattern being read, or is null between patterns. It points into patterns_,
        // whose elements stay where they are because a std::map does not move its nodes.
        Pattern* open = nullptr;
        while (std::getline(in, line)) {
            ++number;
            const auto words = SplitWords(line);
            if (words.empty()) continue;
            if (open) {
                // Only a line with the single word "end" closes the pattern. While one is open
                // every other line is taken as notes, so a directive placed inside is not
                // recognised as one.
                if (words[0] == "end" && words.size() == 1) {
                    open = nullptr;
                    continue;
                }
                for (const auto& w : words)
                    open->tokens.push_back({w, number});
                continue;
            }
            if (words[0] == "pattern") {
                if (words.size() != 2 || !IsName(words[1])) Fail(number, "write a pattern as: pattern NAME");
                if (patterns_.count(words[1])) Fail(number, "pattern " + words[1] + " is defined twice");
                open = &patterns_[words[1]];
                open->name = words[1];
                open->line = number;
                continue;
            }
            Directive(words, number);
        }
        if (open) Fail(open->line, "pattern " + open->name + " has no end line");
        // Has to wait until the last line is read, since orders may name patterns, voices and
        // drums that come later in the text.
        Resolve();
    }

    // Moves the song out, so it can be called once per Reader.
    Song Take() { return std::move(song_); }

  private:
    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw ScoreError(file_, line, message);
    }

    double Number(const std::string& s, int line, const std::string& what, double lo, double hi) const {
        const auto v = ToNumber(s);
        if (!v) Fail(line, what + " must be a number, not \"" + s + "\"");
        // Both limits are allowed values. The message quotes the word as it was written, not the
        // parsed number.
        if (*v < lo || *v > hi) {
            std::ostringstream msg;
            msg << what << " " << s << " is outside " << lo << " .. " << hi;
            Fail(line, msg.str());
        }
        return *v;
    }

    void Once(const std::string& word, int line) {
        // The insert reports whether the word was new, so the check and the record are one step.
        // Voice, drum and order lines do not pass through here, as they may appear many times.
        if (!seen_.insert(word).second) Fail(line, word + " is given twice");
    }

    // Envelope parameters shared by voices and drums; true when `key` was one of them.
    bool EnvelopeParam(Envelope& env, const std::string& key, const std::string& value, int line) {
        if (key == "attack")
            env.attack = Number(value, line, "attack", 0.001, 10);
        else if (key == "decay")
            env.decay = Number(value, line, "decay", 0.001, 10);
        else if (key == "sustain")
            env.sustain = Number(value, line, "sustain", 0, 1);
        else if (key == "release")
            env.release = Number(value, line, "release", 0.003, 10);
        else
            return false;
        return true;
    }

    void Directive(const std::vector<std::string>& w, int line) {
        const std::string& d = w[0];
        // The count n includes the directive word itself, so "tempo 120" is checked with 2.
        const auto want = [&](std::size_t n, const char* form) {
            if (w.size() != n) Fail(line, std::string("write it as: ") + form);
        };
        if (d == "title") {
            Once(d, line);
            if (w.size() < 2) Fail(line, "write it as: title TEXT");
            // Joins the words with single spaces, so runs of blanks in the title shrink to one and
            // a word starting with # ends it.
            for (std::size_t i = 1; i < w.size(); ++i)
                song_.title += (i > 1 ? " " : "") + w[i];
        } else if (d == "tempo") {
            Once(d, line);
            want(2, "tempo QUARTERS_PER_MINUTE");
            song_.tempo = Number(w[1], line, "tempo", 20, 400);
        } else if (d == "time") {
            Once(d, line);
            want(2, "time BEATS/UNIT (e.g. 3/4)");
            static const std::regex re("([0-9]{1,2})/(1|2|4|8|16)");
            std::smatch m;
            if (!std::regex_match(w[1], m, re) || std::stoi(m[1].str()) < 1)
                Fail(line, "time signature \"" + w[1] + "\" is not BEATS/UNIT with UNIT 1, 2, 4, 8 or 16");
            song_.beats = std::stoi(m[1].str());
            song_.beatUnit = std::stoi(m[2].str());
        } else if (d == "key") {
            Once(d, line);
            want(3, "key NOTE MODE (e.g. key f# minor, key e phrygian)");
            static const std::regex re("[a-g][#b]?");
            if (!std::regex_match(w[1], re))
                Fail(line, "key note \"" + w[1] + "\" is not a note name like c, f# or bb");
            static const std::set<std::string> modes = {"major",  "minor",      "dorian",  "phrygian",
                                                        "lydian", "mixolydian", "aeolian", "locrian"};
            if (!modes.count(w[2]))
                Fail(line, "key mode \"" + w[2] + "\" is not major, minor or a church mode");
            // Kept as text only. ParseNote does not consult the key, so every sharp and flat has
            // to be written on the note itself.
            song_.key = w[1] + " " + w[2];
        } else if (d == "peak") {
            Once(d, line);
            want(2, "peak DBFS (e.g. peak -3)");
            song_.peakDb = Number(w[1], line, "peak", -40, -1);
        } else if (d == "voice") {
            VoiceLine(w, line);
        } else if (d == "drum") {
            DrumLine(w, line);
        } else if (d == "order") {
            if (w.size() < 3) Fail(line, "write it as: order VOICE PATTERN[+SEMITONES][*REPEAT]...");
            // Several order lines for one voice add up to one long list, played in the order they
            // are written. Only the first line's number is remembered, for errors about the
            // voice's order as a whole.
            auto& list = orders_[w[1]];
            if (list.empty()) orderLines_[w[1]] = line;
            // An item such as riff+5*2 plays riff twice, 5 semitones higher. The transpose must
            // come before the repeat count.
            static const std::regex re("([A-Za-z_][A-Za-z0-9_]*)([+-][0-9]+)?(\\*[0-9]+)?");
            for (std::size_t i = 2; i < w.size(); ++i) {
                std::smatch m;
                if (!std::regex_match(w[i], m, re))
                    Fail(line, "order item \"" + w[i] + "\" is not PATTERN[+N][*N]");
                OrderItem item{m[1].str(), 0, 1, line};
                if (m[2].matched) item.transpose = std::stoi(m[2].str());
                // Skips the asterisk, which is part of the match; the sign of the transpose can
                // stay, because stoi reads it.
                if (m[3].matched) item.repeat = std::stoi(m[3].str().substr(1));
                if (item.repeat < 1 || item.repeat > 64)
                    Fail(line, "repeat count in \"" + w[i] + "\" is not 1 .. 64");
                if (std::abs(item.transpose) > 48)
                    Fail(line, "transpose in \"" + w[i] + "\" is beyond 48 semitones");
                list.push_back(item);
            }
        } else if (d == "end") {
            Fail(line, "end without a pattern line before it");
        } else {
            Fail(line, "unknown directive \"" + d + "\"");
        }
    }

    void VoiceLine(const std::vector<std::string>& w, int line) {
        if (w.size() < 3 || !IsName(w[1]))
            Fail(line, "write it as: voice NAME pulse|triangle|noise [PARAM VALUE]...");
        // Names must be unique because Resolve finds a voice's order by name. The position in
        // song_.voices is also the index into song_.events.
        for (const auto& v : song_.voices)
            if (v.name == w[1]) Fail(line, "voice " + w[1] + " is defined twice");
        Voice v;
        v.name = w[1];
        v.line = line;
        if (w[2] == "pulse")
            v.wave = Wave::Pulse;
        else if (w[2] == "triangle")
            v.wave = Wave::Triangle;
        else if (w[2] == "noise")
            v.wave = Wave::Noise;
        else
            Fail(line, "voice type \"" + w[2] + "\" is not pulse, triangle or noise");
        for (std::size_t i = 3; i < w.size(); ++i) {
            const std::string& key = w[i];
            // Moves i on to the value and returns it, so the loop's own step then lands on the
            // next parameter. The reference key still names the parameter, since it was bound
            // before i moved.
            const auto arg = [&]() -> const std::string& {
                if (i + 1 >= w.size()) Fail(line, key + " needs a value");
                return w[++i];
            };
            // The next word is passed without being consumed, because it is not yet known whether
            // key is an envelope parameter; i moves only on success. With no word left an empty
            // string goes in, which Number rejects with an error.
            if (EnvelopeParam(v.env, key, i + 1 < w.size() ? w[i + 1] : "", line)) {
                ++i;
            } else if (key == "volume")
                v.volume = Number(arg(), line, "volume", 0, 1);
            else if (key == "duty") {
                // The wave is already settled here, as the type is the fixed third word, so the
                // position of duty among the parameters does not matter.
                if (v.wave != Wave::Pulse) Fail(line, "duty belongs to pulse voices");
                v.duty = Number(arg(), line, "duty", 0.05, 0.95);
            } else if (key == "gate")
                v.gate = Number(arg(), line, "gate", 0.05, 1);
            else if (key == "vibrato") {
                // Checked before the first value is read, so that a short list gets the message
                // that names all three values. The calls to arg below then have to stay in this
                // order: rate, depth, delay.
                if (i + 3 >= w.size())
                    Fail(line, "vibrato needs three values: RATE_HZ DEPTH_SEMITONES DELAY_S");
                v.vibratoRate = Number(arg(), line, "vibrato rate", 0, 20);
                v.vibratoDepth = Number(arg(), line, "vibrato depth", 0, 2);
                v.vibratoDelay = Number(arg(), line, "vibrato delay", 0, 10);
            } else if (key == "arp")
                v.arpRate = Number(arg(), line, "arp", 1, 200);
            else if (key == "pan")
                v.pan = Number(arg(), line, "pan", -1, 1);
            else if (key == "transpose")
                v.transpose = static_cast<int>(Number(arg(), line, "transpose", -48, 48));
            else
                Fail(line, "unknown voice parameter \"" + key + "\"");
        }
        song_.voices.push_back(v);
    }

    void DrumLine(const std::vector<std::string>& w, int line) {
        if (w.size() < 2 || !IsName(w[1])) Fail(line, "write it as: drum NAME [PARAM VALUE]...");
        // Expand tests for a rest before it looks up drums, so a drum called r could never be
        // played, and one called c4 would look like a note to anyone reading a pattern.
        if (w[1] == "r" || ParseNote(w[1])) Fail(line, "drum name " + w[1] + " reads as a note or a rest");
        for (const auto& d : song_.drums)
            if (d.name == w[1]) Fail(line, "drum " + w[1] + " is defined twice");
        Drum d;
        d.name = w[1];
        d.line = line;
        for (std::size_t i = 2; i < w.size(); ++i) {
            const std::string& key = w[i];
            const auto arg = [&]() -> const std::string& {
                if (i + 1 >= w.size()) Fail(line, key + " needs a value");
                return w[++i];
            };
            // A flag without a value, so i stays where it is.
            if (key == "metallic")
                d.metallic = true;
            else if (EnvelopeParam(d.env, key, i + 1 < w.size() ? w[i + 1] : "", line))
                ++i;
            else if (key == "rate")
                d.rate = Number(arg(), line, "rate", 10, 200000);
            else if (key == "sweep")
                d.sweep = Number(arg(), line, "sweep", 0.01, 100);
            else if (key == "lowpass")
                d.lowpass = Number(arg(), line, "lowpass", 20, 20000);
            else if (key == "volume")
                d.volume = Number(arg(), line, "volume", 0, 1);
            else
                Fail(line, "unknown drum parameter \"" + key + "\"");
        }
        song_.drums.push_back(d);
    }

    int Duration(const std::string& s, int line) const {
        static const std::regex re("(1|2|4|8|16|32|64)(t?)(\\.?)");
        std::smatch m;
        if (!std::regex_match(s, m, re))
            Fail(line,
                 "duration \"" + s + "\" is not 1, 2, 4, 8, 16, 32 or 64, with t (triplet) or . (dotted)");
        // Works in whole ticks. An 8 is an eighth of kTicksPerWhole, 8t is two thirds of that
        // (three of them fill a quarter), and 4. is one and a half quarters, or 3/8 of a whole
        // note. With both marks the triplet step is applied first.
        int ticks = kTicksPerWhole / std::stoi(m[1].str());
        if (m[2].length()) ticks = ticks * 2 / 3;
        if (m[3].length()) ticks = ticks * 3 / 2;
        return ticks;
    }

    // Appends one pattern's notes to a voice's events.
    void Expand(const Pattern& p, const OrderItem& item, const Voice& voice, std::vector<Event>& events,
                int& tick, bool& tieable) const {
        const int bar = song_.TicksPerBar();
        // Bar lines are checked from the start of the pattern, not of the song, so a pattern reads
        // the same wherever an order places it.
        const int patternStart = tick;
        // Each pass through a pattern starts with quarter notes, whatever the one before ended
        // with. Inside the pattern a length stays in force until the next one: in "c4:8 d4 e4:4"
        // d4 is an eighth too.
        int length = kTicksPerWhole / 4;
        for (const auto& t : p.tokens) {
            if (t.text == "|") {
                if ((tick - patternStart) % bar != 0) {
                    std::ostringstream msg;
                    msg << "bar line in pattern " << p.name << " after " << (tick - patternStart) / bar
                        << " bars and " << (tick - patternStart) % bar << "/" << kTicksPerWhole
                        << " of a whole note";
                    Fail(t.line, msg.str());
                }
                continue;
            }
            std::string head = t.text;
            const auto colon = head.find(':');
            if (colon != std::string::npos) {
                // One length serves the whole word, so c4+e4+g4:2 is a half-note chord. Rests and
                // holds may set it as well, and what they set also applies to the words that
                // follow.
                length = Duration(head.substr(colon + 1), t.line);
                head = head.substr(0, colon);
            }
            if (head == "r") {
                // A rest makes no event, only time. Clearing the flag stops a later ~ from
                // stretching the note before the rest, which would still be the last event in the
                // list.
                tieable = false;
            } else if (head == "~") {
                if (!tieable) Fail(t.line, "~ (hold) must follow a note");
                // Lengthens the last event instead of adding one, so the note is not struck again.
                // Because tieable and tick belong to the caller, a ~ at the start of a pattern can
                // hold the last note of the previous one.
                events.back().length += length;
            } else if (voice.wave == Wave::Noise) {
                const auto it = std::find_if(song_.drums.begin(), song_.drums.end(),
                                             [&](const Drum& d) { return d.name == head; });
                if (it == song_.drums.end())
                    Fail(t.line, "\"" + head + "\" is no drum (voice " + voice.name + " is a noise voice)");
                // The drum is stored as an index into song_.drums, and a value of 0 or more is how
                // Render recognises a drum event. The order's transpose has no effect on drums.
                events.push_back({tick, length, {}, static_cast<int>(it - song_.drums.begin())});
                tieable = true;
            } else {
                Event e{tick, length, {}, -1};
                std::size_t from = 0;
                while (true) {
                    // Splits a chord at its plus signs. On the last part plus is npos, and passing
                    // npos as the length takes the rest of the word; an empty part, as in "c4+",
                    // fails as no note.
                    const auto plus = head.find('+', from);
                    const std::string part =
                        head.substr(from, plus == std::string::npos ? plus : plus - from);
                    const auto note = ParseNote(part);
                    if (!note)
                        Fail(t.line, "\"" + part + "\" is not a note (like c4, f#3, bb2), r, ~ or | (voice " +
                                         voice.name + ")");
                    // The order's and the voice's transpose add up, and the range is tested on the
                    // sum: c4 with +12 from the order and -24 from the voice sounds as 60 + 12 -
                    // 24 = 48.
                    const int n = *note + item.transpose + voice.transpose;
                    if (n < 12 || n > 120)
                        Fail(t.line, "note " + part + " is out of range after transposing");
                    e.notes.push_back(n);
                    if (plus == std::string::npos) break;
                    from = plus + 1;
                }
                events.push_back(e);
                tieable = true;
            }
            tick += length;
        }
    }

    // Words a length for error messages. The remainder is given in ticks over kTicksPerWhole, so
    // it reads as a fraction of a whole note and not of a bar.
    static std::string Length(int ticks, int bar) {
        std::ostringstream s;
        s << ticks / bar << " bars";
        if (ticks % bar) s << " and " << ticks % bar << "/" << kTicksPerWhole << " of a whole note";
        return s.str();
    }

    void Resolve() {
        if (song_.voices.empty()) Fail(0, "the score has no voice lines");
        // Without this check an order with a misspelt voice name would be passed over in silence,
        // because the loop below starts from the voices.
        for (const auto& [name, list] : orders_) {
            const bool known = std::any_of(song_.voices.begin(), song_.voices.end(),
                                           [&](const Voice& v) { return v.name == name; });
            if (!known) Fail(orderLines_[name], "order for voice " + name + ", which has no voice line");
        }
        // Gives every voice its own event list at the same index, which Render relies on.
        song_.events.resize(song_.voices.size());
        int firstTicks = -1;
        std::string firstName;
        for (std::size_t v = 0; v < song_.voices.size(); ++v) {
            const Voice& voice = song_.voices[v];
            const auto it = orders_.find(voice.name);
            if (it == orders_.end()) Fail(voice.line, "voice " + voice.name + " has no order line");
            // Both run on through all patterns of the voice: tick is the position where the next
            // note starts, and tieable tells whether the last thing played can be held.
            int tick = 0;
            bool tieable = false;
            for (const auto& item : it->second) {
                const auto p = patterns_.find(item.pattern);
                if (p == patterns_.end()) Fail(item.line, "no pattern named " + item.pattern);
                for (int r = 0; r < item.repeat; ++r)
                    Expand(p->second, item, voice, song_.events[v], tick, tieable);
            }
            // The first voice sets the length and the others must match it to the tick, because
            // all of them share one loop. The starting value of -1 marks that no voice has been
            // measured yet.
            if (firstTicks < 0) {
                firstTicks = tick;
                firstName = voice.name;
            } else if (tick != firstTicks) {
                const int bar = song_.TicksPerBar();
                Fail(orderLines_[voice.name], "voice " + voice.name + " lasts " + Length(tick, bar) +
                                                  " but " + firstName + " lasts " + Length(firstTicks, bar));
            }
        }
        if (firstTicks <= 0) Fail(0, "the song has no length");
        song_.totalTicks = firstTicks;
    }

    std::string file_;
    Song song_;
    std::map<std::string, Pattern> patterns_;
    std::map<std::string, std::vector<OrderItem>> orders_;
    std::map<std::string, int> orderLines_;
    std::set<std::string> seen_;
};

// ---------------------------------------------------------------------------------------------
// Synthesis

// Level of an envelope `t` seconds into a note held for `hold` seconds.
double EnvelopeAt(const Envelope& e, double t, double hold) {
    // The attack rises as a sine and the release falls as a cosine, so that one note fading out
    // under the next one fading in keeps the sum's power even (long noise beds cross over smoothly).
    const auto held = [&](double x) {
        // A quarter sine from 0 up to 1. After it the level falls along a parabola that flattens
        // out at the sustain level: with sustain 0.5, half way through the decay it is 0.5 + 0.5 *
        // 0.25 = 0.625.
        if (x < e.attack) return std::sin(x / e.attack * std::numbers::pi / 2.0);
        const double d = (x - e.attack) / e.decay;
        if (d >= 1.0) return e.sustain;
        return e.sustain + (1.0 - e.sustain) * (1.0 - d) * (1.0 - d);
    };
    if (t < hold) return held(t);
    const double r = (t - hold) / e.release;
    if (r >= 1.0) return 0.0;
    // The release starts from the level reached when the hold ended, so a note cut off during its
    // attack or decay fades from there without a jump.
    return held(hold) * std::cos(r * std::numbers::pi / 2.0);
}

// Removes the step of a naive pulse edge (polynomial band-limited step).
double Blep(double t, double dt) {
    // Here t is the phase from 0 to 1 and dt the phase step of one sample. Only the sample on
    // either side of the wrap is changed: the correction climbs from 0 to 1 just before it, starts
    // at -1 just after it and is back at 0 one step later.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Mixes the bits so that neighbouring counter values give very different noise seeds. It has no
// state, so a score renders with the same noise each time.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace

Song ParseScore(std::string_view text, const std::string& fileName) {
    // The text is parsed while the Reader is built, so errors are thrown before Take is reached.
    return Reader(text, fileName).Take();
}

Song LoadScore(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScoreError(path.string(), 0, "cannot open the score");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseScore(ss.str(), path.string());
}

Audio Render(const Song& song) {
    const std::int64_t frames = song.Frames();
    const double samplesPerTick = 60.0 * kSampleRate / (song.tempo * (kTicksPerWhole / 4));
    const double dtSample = 1.0 / kSampleRate;
    // The mix is kept in doubles, so voices can add up beyond full scale without harm until the
    // final gain is known.
    std::vector<double> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
    for (std::size_t v = 0; v < song.voices.size(); ++v) {
        const Voice& voice = song.voices[v];
        // Maps pan from -1 .. 1 to an angle of 0 to 90 degrees, so the summed power of both sides
        // stays the same. In the middle, cosine and sine times the square root of 2 both give 1;
        // hard left gives about 1.414 and 0.
        const double angle = (voice.pan + 1.0) * std::numbers::pi / 4.0;
        const double gainL = voice.volume * std::cos(angle) * std::numbers::sqrt2;
        const double gainR = voice.volume * std::sin(angle) * std::numbers::sqrt2;
        // Starts each voice at a different place, and every event moves it on by one, so drum hits
        // that sound alike do not repeat the very same noise.
        std::uint32_t counter = static_cast<std::uint32_t>(v) * 7919U;
        for (const Event& e : song.events[v]) {
            const Drum* drum = e.drum >= 0 ? &song.drums[static_cast<std::size_t>(e.drum)] : nullptr;
            const Envelope& env = drum ? drum->env : voice.env;
            // In seconds. The gate shortens the sounding part but not the place of the next note,
            // and the release comes on top, so a tail can overlap what follows.
            const double hold = e.length * samplesPerTick * voice.gate * dtSample;
            const double total = hold + env.release;
            const std::int64_t start = std::llround(e.start * samplesPerTick);
            // Limited to one turn of the loop, so a long tail cannot come round and add to itself.
            const std::int64_t count = std::min<std::int64_t>(std::llround(total * kSampleRate), frames);
            double phase = 0.0, lowpassed = 0.0, clock = 0.0;
            // Keeps 15 bits and forces the lowest one on, because a register of all zeros would
            // feed back zeros for good and give no noise.
            std::uint32_t lfsr = (Hash(++counter) & 0x7FFFU) | 1U;
            for (std::int64_t i = 0; i < count; ++i) {
                const double t = static_cast<double>(i) * dtSample;
                const double level = EnvelopeAt(env, t, hold);
                double x = 0.0;
                if (drum) {
                    // The rate glides evenly in pitch over the whole sound, release included: with
                    // sweep 0.25 it has halved at the middle and is a quarter at the end.
                    const double rate = drum->rate * std::pow(drum->sweep, t / total);
                    clock += rate * dtSample;
                    // A loop and not a single test, since a rate above the sample rate needs
                    // several register steps for one sample.
                    while (clock >= 1.0) {
                        clock -= 1.0;
                        // Tap 1 runs through all 32767 non-zero states before it repeats. Tap 6
                        // repeats far sooner, which makes the noise sound like a pitched buzz.
                        const std::uint32_t tap = drum->metallic ? 6U : 1U;
                        const std::uint32_t bit = (lfsr ^ (lfsr >> tap)) & 1U;
                        lfsr = (lfsr >> 1) | (bit << 14);
                    }
                    x = (lfsr & 1U) ? 1.0 : -1.0;
                    if (drum->lowpass > 0.0) {
                        const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * drum->lowpass * dtSample);
                        lowpassed += a * (x - lowpassed);
                        // The filter takes away power, so a lower cutoff gets more gain to make up
                        // for it, at most 3 times, reached at a cutoff of kSampleRate / 36. The
                        // gain is applied to the output only; lowpassed keeps the plain filter
                        // state.
                        x = lowpassed * std::min(3.0, std::sqrt(kSampleRate / (4.0 * drum->lowpass)));
                    }
                    x *= drum->volume;
                } else {
                    // A chord is played as a quick run through its notes, not as notes together.
                    // With three notes and arp 30 each lasts 1/30 s and the run starts over every
                    // 0.1 s, always from the first note when the event begins.
                    const std::size_t which =
                        e.notes.size() > 1 ? static_cast<std::size_t>(t * voice.arpRate) % e.notes.size() : 0;
                    double pitch = e.notes[which];
                    if (voice.vibratoDepth > 0.0 && t > voice.vibratoDelay) {
                        const double since = t - voice.vibratoDelay;
                        // The depth grows over the first 0.15 s and the sine starts at zero when
                        // the delay ends, so the pitch does not jump as the vibrato sets in.
                        pitch += voice.vibratoDepth * std::min(1.0, since / 0.15) *
                                 std::sin(2.0 * std::numbers::pi * voice.vibratoRate * since);
                    }
                    const double freq = 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
                    const double dt = freq * dtSample;
                    if (voice.wave == Wave::Pulse) {
                        // Smooths the rising edge at phase 0 and, with the phase shifted by the
                        // duty, the falling one. The last term removes the constant offset: at
                        // duty 0.25 the plain wave averages -0.5, so the levels become 1.5 and
                        // -0.5.
                        x = (phase < voice.duty ? 1.0 : -1.0) + Blep(phase, dt) -
                            Blep(std::fmod(phase + 1.0 - voice.duty, 1.0), dt) - (2.0 * voice.duty - 1.0);
                    } else {
                        // Only triangle voices get here, since Expand gives every event of a noise
                        // voice a drum. The wave falls from 1 at phase 0 to -1 at 0.5 and climbs
                        // back; it has corners but no steps, so it needs no edge correction.
                        x = 4.0 * std::abs(phase - 0.5) - 1.0;
                    }
                    // The phase is added up sample by sample and not computed from t, so a change
                    // of pitch from vibrato or a chord run leaves no break in the wave.
                    phase += dt;
                    if (phase >= 1.0) phase -= 1.0;
                }
                // Tails that run past the end land at the start, where they would sound on the
                // second time round. This is what lets the file loop without cutting notes off.
                const auto at = static_cast<std::size_t>((start + i) % frames);
                left[at] += x * level * gainL;
                right[at] += x * level * gainR;
            }
        }
    }
    double peak = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    // One gain for both channels keeps the stereo balance. A peak of -3 puts the loudest sample at
    // about 0.708 of full scale. Since the mix is always scaled this way, the volumes in a score
    // only set the balance between voices. A silent mix gets gain 0, which avoids dividing by
    // zero.
    const double gain = peak > 0.0 ? std::pow(10.0, song.peakDb / 20.0) / peak : 0.0;
    Audio audio;
    audio.channels = 2;
    audio.samples.resize(left.size() * 2);
    const auto quantize = [&](double x) {
        // The range is kept symmetrical, so -32768 is never produced.
        return static_cast<std::int16_t>(std::clamp(std::lround(x * gain * 32767.0), -32767L, 32767L));
    };
    for (std::size_t i = 0; i < left.size(); ++i) {
        audio.samples[2 * i] = quantize(left[i]);
        audio.samples[2 * i + 1] = quantize(right[i]);
    }
    return audio;
}

Stats Measure(const Audio& audio) {
    Stats s;
    const std::size_t frames = audio.Frames();
    const auto ch = static_cast<std::size_t>(audio.channels);
    s.seconds = static_cast<double>(frames) / kSampleRate;
    int peak = 0;
    for (auto x : audio.samples)
        peak = std::max(peak, std::abs(static_cast<int>(x)));
    // Digital silence has no logarithm, so it is reported as a fixed -120.
    s.peakDb = peak > 0 ? 20.0 * std::log10(peak / 32767.0) : -120.0;
    // With fewer than two frames there are no steps, and taking the largest of an empty list would
    // be invalid. The remaining figures keep their initial values.
    if (frames < 2) return s;
    std::vector<int> steps;
    steps.reserve((frames - 1) * ch);
    for (std::size_t c = 0; c < ch; ++c) {
        for (std::size_t i = 1; i < frames; ++i)
            steps.push_back(std::abs(audio.samples[i * ch + c] - audio.samples[(i - 1) * ch + c]));
        // The jump a listener would hear when the last frame is followed by the first, taken per
        // channel; the worse channel counts.
        s.loopStep = std::max(s.loopStep, std::abs(audio.samples[c] - audio.samples[(frames - 1) * ch + c]));
    }
    s.maxStep = *std::max_element(steps.begin(), steps.end());
    const auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
    // Puts only the 99th-percentile element in its sorted place, which is cheaper than a full
    // sort; for 200 steps that is index 198. It shuffles the list, so steps no longer match
    // positions in the audio afterwards.
    std::nth_element(steps.begin(), p99, steps.end());
    s.p99Step = *p99;
    s.clicks = soundcheck::FindClicks(audio.samples, audio.channels, true);
    s.leadingSilence = soundcheck::LeadingSilence(audio.samples, audio.channels);
    s.trailingSilence = soundcheck::TrailingSilence(audio.samples, audio.channels);
    s.lufs = soundcheck::Loudness(audio.samples, audio.channels);
    return s;
}

std::string LoopFault(const Stats& stats) {
    std::ostringstream out;
    // The seam is judged against the music itself: it counts as a click only if its step is larger
    // than every step inside. The tests form a chain, so just the first fault is reported, and the
    // text stays empty when none applies.
    if (stats.loopStep > stats.maxStep)
        out << "the loop point clicks (step " << stats.loopStep << ", largest inside " << stats.maxStep
            << ")";
    else if (!stats.clicks.empty())
        out << stats.clicks.size() << " click" << (stats.clicks.size() > 1 ? "s" : "") << ", the first at "
            << std::fixed << std::setprecision(3)
            << static_cast<double>(stats.clicks.front().frame) / kSampleRate << " s (a step of "
            << stats.clicks.front().step << " where the steps around it are at most "
            << stats.clicks.front().reference << ")";
    else if (stats.leadingSilence + stats.trailingSilence > kMaxLoopGapSeconds)
        out << "the loop ends with " << std::lround(1000 * stats.trailingSilence) << " ms and starts with "
            << std::lround(1000 * stats.leadingSilence) << " ms of silence (at most "
            << std::lround(1000 * kMaxLoopGapSeconds) << " ms together: a gap each time round)";
    return out.str();
}

void WriteWav(const Audio& audio, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error(path.string() + ": cannot write");
    // Writes the low byte first by hand, as WAV requires, so the header and samples come out the
    // same on any host.
    const auto u32 = [&](std::uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    const auto u16 = [&](std::uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    const auto bytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
    const auto ch = static_cast<std::uint16_t>(audio.channels);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data. For 1000 stereo frames that is 36 + 4000 = 4036.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM. The fields that follow have a fixed order: channels, sample rate,
    // bytes per second, bytes per frame, bits per sample.
    u16(1);
    u16(ch);
    u32(kSampleRate);
    u32(kSampleRate * 2U * ch);
    u16(static_cast<std::uint16_t>(2 * ch));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (auto s : audio.samples)
        u16(static_cast<std::uint16_t>(s));
    if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

Audio ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes and is therefore reported below as not being a
    // WAV file.
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(data[at + i]);
        return v;
    };
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) || std::memcmp(data.data() + 8, "WAVE", 4))
        throw std::runtime_error(path.string() + ": not a WAV file");
    Audio audio;
    bool haveFormat = false;
    // Walks the chunks; at is the start of a chunk's 8-byte header, with the size at offset 4.
    // Unknown chunks are skipped, and one that claims to reach past the end stops the search.
    for (std::size_t at = 12; at + 8 <= data.size();) {
        const std::uint32_t size = u32(at + 4);
        if (at + 8 + size > data.size()) break;
        if (!std::memcmp(data.data() + at, "fmt ", 4)) {
            // Offsets count from the chunk header: 10 is the low byte of the channel count and 22
            // that of the bits per sample. The sample rate is not read, so times computed from
            // this audio assume kSampleRate.
            audio.channels = static_cast<unsigned char>(data[at + 10]);
            if (static_cast<unsigned char>(data[at + 22]) != 16)
                throw std::runtime_error(path.string() + ": not 16-bit");
            haveFormat = true;
        } else if (!std::memcmp(data.data() + at, "data", 4)) {
            // The samples make no sense without a format, so a data chunk that comes first ends in
            // the error below.
            if (!haveFormat) break;
            audio.samples.resize(size / 2);
            // Copies the bytes as they are, which relies on a little-endian host. Rounding the
            // size down to an even number drops a stray last byte.
            std::memcpy(audio.samples.data(), data.data() + at + 8, size / 2 * 2);
            return audio;
        }
        // Chunks are padded to an even length and the padding is not part of the size: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1U);
    }
    throw std::runtime_error(path.string() + ": no sound data");
}

void WriteOgg(const Audio& audio, const std::filesystem::path& path) {
    const std::filesystem::path wav = path.string() + ".tmp.wav";
    WriteWav(audio, wav);
    // Counted in frames, not samples. Together with LOOPSTART=0 it tells a player that reads these
    // tags to repeat the whole file.
    const std::string loopLength = "LOOPLENGTH=" + std::to_string(audio.Frames());
    std::vector<std::string> args = {"oggenc", "-Q",       "-q", "5",           "-c",        "LOOPSTART=0",
                                     "-c",     loopLength, "-o", path.string(), wav.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay alive and unchanged until the
    // process is started. The list has to end with a null pointer.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // Looks for oggenc on the PATH and starts it without a shell, so spaces in file names need no
    // quoting. It returns an error number directly, with 0 for success.
    const int spawned = posix_spawnp(&pid, "oggenc", nullptr, nullptr, argv.data(), environ);
    if (spawned == 0) waitpid(pid, &status, 0);
    // Done before the result is examined, so the temporary file goes whether or not the encoder
    // succeeded.
    std::filesystem::remove(wav);
    // The status is looked at only if the process started. A process ended by a signal counts as a
    // failure too, and whatever it left at the target path is removed.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::filesystem::remove(path);
        throw std::runtime_error(path.string() + ": oggenc failed (install vorbis-tools)");
    }
}

} // namespace qm::music
