/*
 * Turns a text description of voices into 16-bit mono samples, measures them, and writes or reads
 * them as WAV. ParseSfx checks words and ranges line by line and fills a Sound; Render sizes one
 * buffer from Sound::Seconds, lets RenderVoice add each voice to it, then filters and scales the
 * mix. The rendering divides by durations, steps and pitches without checking them, so it relies
 * on the lower bounds the parser enforces. MeasureRendered reduces samples to a Figure, and
 * CheckSet and LoudnessTable work on a whole list of those. Noise comes from a seeded generator,
 * so the same Sound gives the same samples again.
 */
#include "tools/sfx/Sfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>

namespace qm::sfx {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

std::string Trim(std::string_view s) {
    // '\r' is in the set because getline removes only the '\n', which leaves a carriage return on
    // lines of a CRLF file.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> Words(const std::string& line) {
    // Extraction skips runs of whitespace, so a blank line gives an empty vector, which ParseSfx
    // takes as nothing to do.
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A note name (C4, F#5, Bb3; A4 = 440 Hz) as Hz, or -1 when the word is not one.
double NoteHz(const std::string& w) {
    // Semitones from the A of the same octave. Octave numbers change at C, so C to G lie below
    // their A and only B lies above it.
    static const std::map<char, int> kSemis = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                               {'G', -2}, {'A', 0},  {'B', 2}};
    if (w.size() < 2) return -1;
    // The letter may be in either case. The cast to unsigned char matters because toupper is
    // undefined for negative char values.
    auto it = kSemis.find(static_cast<char>(std::toupper(static_cast<unsigned char>(w[0]))));
    if (it == kSemis.end()) return -1;
    int semi = it->second;
    size_t i = 1;
    // Only a lower-case 'b' in second place is a flat, so "bb3" is B flat while "BB3" is not a
    // note.
    if (w[i] == '#') {
        ++semi;
        ++i;
    } else if (w[i] == 'b') {
        --semi;
        ++i;
    }
    // Exactly one digit must be left, which limits octaves to 0 to 9. The length is tested first,
    // so "C#" is turned down before w[i] would be read past its last character.
    if (i + 1 != w.size() || !std::isdigit(static_cast<unsigned char>(w[i]))) return -1;
    int octave = w[i] - '0';
    // Equal temperament from A4: C4 has semi -9 and octave 4, giving 440 * 2^(-9/12), about 261.6
    // Hz; C#5 has -8 + 12 = 4, giving about 554.4 Hz.
    return 440.0 * std::pow(2.0, (semi + 12 * (octave - 4)) / 12.0);
}

// The position that errors are reported at, with the checks that use it. ParseSfx moves `line` on
// as it reads and sets it back to a voice's line for errors found after the last line.
struct Parser {
    std::string file;
    int line = 0;

    [[noreturn]] void Fail(const std::string& message) const { throw SfxError(file, line, message); }

    double Number(const std::string& key, const std::string& w) const {
        char* end = nullptr;
        double v = std::strtod(w.c_str(), &end);
        // strtod stops at the first character it can't use, so anything but the terminator there
        // means trailing text, as in "0.5s". The finite test turns away "inf", "nan" and overflows
        // such as "1e999"; a NaN would otherwise pass both comparisons in Ranged.
        if (w.empty() || *end != '\0' || !std::isfinite(v)) Fail(key + ": \"" + w + "\" is not a number");
        return v;
    }
    double Ranged(const std::string& key, const std::string& w, double lo, double hi) const {
        double v = Number(key, w);
        // Both bounds are allowed values.
        if (v < lo || v > hi) {
            std::ostringstream m;
            m << key << ": " << w << " is out of range (" << lo << " to " << hi << ")";
            Fail(m.str());
        }
        return v;
    }
    double Hz(const std::string& key, const std::string& w, double lo, double hi) const {
        double n = NoteHz(w);
        // A note skips the range check. The names NoteHz accepts run from Cb0 (about 15.4 Hz) to
        // B#9 (about 16744 Hz), inside the 10 to 20000 that the pitch and slide lines allow at
        // least; widening the names or narrowing those limits would need a check here.
        if (n > 0) return n;
        return Ranged(key, w, lo, hi);
    }
    void Count(const std::string& key, const std::vector<std::string>& args, size_t lo, size_t hi,
               const char* what) const {
        // `args` leaves out the key itself, and `what` completes the sentence "KEY takes ...".
        if (args.size() < lo || args.size() > hi) Fail(key + " takes " + what);
    }
};

} // namespace

SfxError::SfxError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(file), line_(line) {}

double Sound::Seconds() const {
    // A given length wins even when voices run on past it; RenderVoice then cuts their tails, or
    // wraps them in a loop.
    if (length > 0) return length;
    double end = 0;
    // The last repeat begins (repeat - 1) * every after the first. With start 0, three repeats 0.1
    // s apart, duration 0.1 and release 0.02, the voice ends at 0.2 + 0.1 + 0.02 = 0.32 s.
    // Release() is used rather than the raw field so that the minimum fade is counted too.
    for (const Voice& v : voices)
        end = std::max(end, v.start + (v.repeat - 1) * v.every + v.duration + v.env.Release());
    return end;
}

Sound ParseSfx(std::string_view text, const std::string& fileName) {
    Sound s;
    s.file = fileName;
    Parser p{fileName};
    // The voice that the voice keys write to; null until the first "voice" line. It points into
    // s.voices, so it must be set again after each emplace_back, which may move the elements.
    Voice* v = nullptr;
    std::istringstream in{std::string(text)};
    std::string raw;
    // The last line that held any words, so that the "no voice" error doesn't point at trailing
    // blanks or comments.
    int lastLine = 0;
    while (std::getline(in, raw)) {
        ++p.line;
        // A comment starts with a '#' at the start of a word (so "C#5" stays a note).
        std::string line = raw;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.resize(i);
                break;
            }
        std::vector<std::string> w = Words(Trim(line));
        if (w.empty()) continue;
        lastLine = p.line;
        const std::string key = w[0];
        const std::vector<std::string> args(w.begin() + 1, w.end());
        // Must run before the branch touches v. Fail throws, so the code after the call can rely
        // on v being set.
        auto needVoice = [&] {
            if (!v) p.Fail("\"" + key + "\" belongs to a voice: start one with \"voice WAVE\" first");
        };
        // A single-value key given again overwrites the earlier value, and "attack" after "env"
        // changes just that part of the envelope.
        if (key == "voice") {
            p.Count(key, args, 1, 1, "one wave: square, triangle, saw, noise or sine");
            static const std::map<std::string, Wave> kWaves = {{"square", Wave::Square},
                                                               {"triangle", Wave::Triangle},
                                                               {"saw", Wave::Saw},
                                                               {"noise", Wave::Noise},
                                                               {"sine", Wave::Sine}};
            auto it = kWaves.find(args[0]);
            if (it == kWaves.end())
                p.Fail("unknown wave \"" + args[0] + "\" (square, triangle, saw, noise or sine)");
            s.voices.emplace_back();
            v = &s.voices.back();
            v->line = p.line;
            v->wave = it->second;
            // For noise the pitch is a redraw rate, so it gets a default of its own; a later
            // "pitch" line replaces it.
            if (v->wave == Wave::Noise) v->pitch = 8000;
        } else if (key == "length") {
            p.Count(key, args, 1, 1, "one value in seconds");
            s.length = p.Ranged(key, args[0], kMinSeconds, kMaxSeconds);
            s.lengthLine = p.line;
        } else if (key == "level") {
            p.Count(key, args, 1, 1, "one value in dB (0 or below)");
            s.level = p.Ranged(key, args[0], -24, 0);
        } else if (key == "kind") {
            p.Count(key, args, 1, 1, "one of step, hum, hit, pickup");
            static const std::map<std::string, Kind> kKinds = {
                {"step", Kind::Step}, {"hum", Kind::Hum}, {"hit", Kind::Hit}, {"pickup", Kind::Pickup}};
            auto it = kKinds.find(args[0]);
            if (it == kKinds.end()) p.Fail("unknown kind \"" + args[0] + "\" (step, hum, hit or pickup)");
            s.kind = it->second;
        } else if (key == "loop") {
            p.Count(key, args, 0, 0, "no value");
            s.loop = true;
        } else if (key == "seed") {
            p.Count(key, args, 1, 1, "one whole number");
            // The upper bound is the largest uint32_t, so the cast can't overflow.
            s.seed = static_cast<uint32_t>(p.Ranged(key, args[0], 1, 4294967295.0));
        } else if (key == "lowpass" && !v) {
            // This branch has to come before the plain "lowpass" one: the same word means the mix
            // filter until a voice exists and that voice's filter afterwards.
            p.Count(key, args, 1, 1, "one value in Hz (before the first voice: over the whole mix)");
            s.lowpass = p.Ranged(key, args[0], 20, 20000);
        } else if (key == "start") {
            needVoice();
            p.Count(key, args, 1, 1, "one value in seconds");
            v->start = p.Ranged(key, args[0], 0, kMaxSeconds);
        } else if (key == "duration") {
            needVoice();
            p.Count(key, args, 1, 1, "one value in seconds");
            // The lower bound keeps the duration above zero; RenderVoice divides by it for duty
            // sweeps and for slides without a time of their own.
            v->duration = p.Ranged(key, args[0], 0.001, kMaxSeconds);
        } else if (key == "volume") {
            needVoice();
            p.Count(key, args, 1, 1, "one value from 0 to 1");
            v->volume = p.Ranged(key, args[0], 0, 1);
        } else if (key == "pitch") {
            needVoice();
            p.Count(key, args, 1, 1, "one value in Hz or a note name (A4)");
            v->pitch = p.Hz(key, args[0], 10, v->wave == Wave::Noise ? 44100 : 20000);
        } else if (key == "slide") {
            needVoice();
            p.Count(key, args, 1, 2, "a target in Hz or a note name, and optionally its time in seconds");
            v->slideTo = p.Hz(key, args[0], 10, v->wave == Wave::Noise ? 44100 : 20000);
            // 0 makes RenderVoice spread the slide over the voice's whole duration, whichever
            // order the two lines come in.
            v->slideTime = args.size() > 1 ? p.Ranged(key, args[1], 0.001, kMaxSeconds) : 0;
        } else if (key == "duty") {
            needVoice();
            p.Count(key, args, 1, 2, "a duty from 0.05 to 0.95, and optionally the duty it sweeps to");
            if (v->wave != Wave::Square) p.Fail("duty is for square voices only");
            v->duty = p.Ranged(key, args[0], 0.05, 0.95);
            // -1 marks a fixed duty, and also cancels a sweep set by an earlier "duty" line of the
            // same voice.
            v->dutyTo = args.size() > 1 ? p.Ranged(key, args[1], 0.05, 0.95) : -1;
        } else if (key == "env") {
            needVoice();
            p.Count(key, args, 4, 4, "four values: attack decay sustain release");
            v->env.attack = p.Ranged("attack", args[0], 0, kMaxSeconds);
            v->env.decay = p.Ranged("decay", args[1], 0, kMaxSeconds);
            v->env.sustain = p.Ranged("sustain", args[2], 0, 1);
            v->env.release = p.Ranged("release", args[3], 0, kMaxSeconds);
        } else if (key == "attack" || key == "decay" || key == "release") {
            needVoice();
            p.Count(key, args, 1, 1, "one value in seconds");
            double& slot = key == "attack" ? v->env.attack : key == "decay" ? v->env.decay : v->env.release;
            slot = p.Ranged(key, args[0], 0, kMaxSeconds);
        } else if (key == "sustain") {
            needVoice();
            p.Count(key, args, 1, 1, "one level from 0 to 1");
            v->env.sustain = p.Ranged(key, args[0], 0, 1);
        } else if (key == "vibrato" || key == "tremolo") {
            needVoice();
            bool vib = key == "vibrato";
            p.Count(key, args, 2, 2,
                    vib ? "a rate in Hz and a depth in semitones" : "a rate in Hz and a depth from 0 to 1");
            (vib ? v->vibratoRate : v->tremoloRate) = p.Ranged(key, args[0], 0, 100);
            (vib ? v->vibratoDepth : v->tremoloDepth) = p.Ranged(key, args[1], 0, vib ? 24 : 1);
        } else if (key == "arp") {
            needVoice();
            if (args.size() < 2) p.Fail("arp takes a step in seconds and one or more semitone offsets");
            // The lower bound matters because RenderVoice divides by the step to find the current
            // offset.
            v->arpStep = p.Ranged(key, args[0], 0.005, kMaxSeconds);
            // A second "arp" line replaces the offsets rather than adding to them.
            v->arp.clear();
            for (size_t i = 1; i < args.size(); ++i)
                v->arp.push_back(p.Ranged(key, args[i], -36, 36));
        } else if (key == "lowpass") {
            // No needVoice call is needed: without a voice the mix branch above has already taken
            // the word.
            p.Count(key, args, 1, 2, "a cut-off in Hz, and optionally the cut-off it sweeps to");
            v->lowpass = p.Ranged(key, args[0], 20, 20000);
            // With no target both ends are equal, so the linear sweep in RenderVoice stays at one
            // cut-off.
            v->lowpassTo = args.size() > 1 ? p.Ranged(key, args[1], 20, 20000) : v->lowpass;
        } else if (key == "repeat") {
            needVoice();
            p.Count(key, args, 2, 4,
                    "a count, the seconds between starts, and optionally pitch and volume factors");
            // The range check comes first so that the cast to int is in range. The cast drops a
            // fraction, and comparing with the number as written finds it: 2.5 becomes 2, which
            // differs, so it is refused.
            v->repeat = static_cast<int>(p.Ranged(key, args[0], 1, 64));
            if (v->repeat != p.Number(key, args[0])) p.Fail("repeat: the count must be a whole number");
            v->every = p.Ranged(key, args[1], 0.001, kMaxSeconds);
            v->repeatPitch = args.size() > 2 ? p.Ranged(key, args[2], 0.25, 4) : 1;
            v->repeatVolume = args.size() > 3 ? p.Ranged(key, args[3], 0, 2) : 1;
        } else {
            p.Fail("unknown word \"" + key + "\"");
        }
    }
    if (s.voices.empty()) {
        p.line = std::max(lastLine, 1);
        p.Fail("no voice: a sound needs at least one \"voice WAVE\"");
    }
    // A given length has passed the same limits already, so this check can fail only for a length
    // worked out from the voices.
    const double seconds = s.Seconds();
    if (seconds < kMinSeconds || seconds > kMaxSeconds) {
        // The voice that ends last is the one to shorten or lengthen.
        const Voice* last = &s.voices.front();
        // On a tie `>=` picks the voice written later.
        for (const Voice& x : s.voices)
            if (x.start + (x.repeat - 1) * x.every + x.duration + x.env.Release() >=
                last->start + (last->repeat - 1) * last->every + last->duration + last->env.Release())
                last = &x;
        p.line = last->line;
        std::ostringstream m;
        m << "the sound lasts " << seconds << " s; sounds last " << kMinSeconds << " to " << kMaxSeconds
          << " s";
        p.Fail(m.str());
    }
    // Only a given length can make this fail: without one, the end lies at least a voice's
    // duration after its start.
    for (const Voice& x : s.voices)
        if (x.start >= seconds) {
            p.line = x.line;
            p.Fail("the voice starts after the sound's end");
        }
    return s;
}

Sound LoadSfx(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SfxError(path.string(), 0, "cannot open the file");
    std::ostringstream text;
    // An empty file leaves the text empty, and ParseSfx then reports the missing voice.
    text << in.rdbuf();
    return ParseSfx(text.str(), path.string());
}

namespace {

// A 32-bit xorshift generator. A state of zero maps to itself and would give -1 on each call, so
// it must start from something else.
struct Rng {
    uint32_t state;
    double Next() { // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state runs from 1 to 4294967295 and the divisor is half of that top value, so the
        // quotient reaches exactly 2 and the result exactly 1.
        return state / 2147483647.5 - 1.0;
    }
};

// Every start and end of a voice is a fade of at least kMinFadeSeconds (see Envelope), so that
// no voice steps in or out of silence.
double EnvAt(const Envelope& e, double t, double held) {
    // Attack() is at least kMinFadeSeconds, so the division below is by a positive number even for
    // a written attack of 0.
    const double attack = e.Attack();
    auto heldLevel = [&](double u) {
        if (u < attack) return u / attack;
        u -= attack;
        // A decay of 0 fails this test, so it is not divided by. With sustain 0.5 and decay 0.1,
        // the level 0.05 s into the decay is 1 - 0.5 * 0.5 = 0.75.
        if (u < e.decay) return 1.0 - (1.0 - e.sustain) * u / e.decay;
        return e.sustain;
    };
    if (t < held) return heldLevel(t);
    // The release falls from the level actually reached, not from the sustain level, so a voice
    // that ends during its attack doesn't jump. With attack 0.1 and held 0.05 the gate is 0.5, and
    // halfway through the release the level is 0.25.
    const double gate = heldLevel(held);
    return std::max(0.0, gate * (1.0 - (t - held) / e.Release()));
}

// The correction of a band-limited step (a polynomial over the sample either side of a wave's
// jump): added at a rise of 2, subtracted at a fall. `t` is the phase (0..1) since the jump,
// `dt` the phase advanced per sample.
double Blep(double t, double dt) {
    // The sample just after the jump: the correction goes from -1 at the jump to 0 one sample
    // later. For dt 0.01 and t 0.005 it is 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // The sample just before the jump: it climbs from 0 to 1 at the jump. The two ranges don't
    // overlap as long as dt is at most 0.5, which RenderVoice ensures.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Two one-pole low-passes in a row (12 dB per octave).
struct LowPass {
    double a = 0, b = 0;
    double Step(double x, double hz) {
        // k is worked out at each call, so the cut-off may change from sample to sample. For a
        // positive hz it lies between 0 and 1, so each stage moves towards its input without
        // passing it; 1000 Hz gives about 0.133.
        double k = 1.0 - std::exp(-kTwoPi * hz / kSampleRate);
        a += k * (x - a);
        b += k * (a - b);
        return b;
    }
};

void RenderVoice(const Voice& v, int index, uint32_t seed, bool loop, std::vector<double>& out) {
    const auto n = static_cast<int64_t>(out.size());
    // The voice's index is mixed in so that two noise voices of one sound draw different
    // sequences; the unsigned arithmetic wraps by definition. The generator sits outside the
    // repeat loop, so each repeat goes on with fresh noise, while phase and filter start anew.
    Rng rng{seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 1u};
    for (int r = 0; r < v.repeat; ++r) {
        // The factors compound: a repeatPitch of 0.5 plays three repeats at 1, 0.5 and 0.25 times
        // the pitch.
        const double pitchMul = std::pow(v.repeatPitch, r);
        const double volMul = std::pow(v.repeatVolume, r);
        const auto first = static_cast<int64_t>(std::llround((v.start + r * v.every) * kSampleRate));
        const double total = v.duration + v.env.Release();
        // The sample count takes in the release, which follows the duration.
        const auto count = static_cast<int64_t>(std::ceil(total * kSampleRate));
        const double slideTime = v.slideTime > 0 ? v.slideTime : v.duration;
        double phase = 0, held = rng.Next();
        LowPass lp;
        // In a loop the low-pass runs round the whole cycle (see below), so that the filter's
        // state where the sound ends is the state where it starts.
        const bool circular = loop && v.lowpass > 0;
        std::vector<double> raw, cutoff;
        // Positions the voice doesn't reach keep zero input and the starting cut-off.
        if (circular) raw.assign(out.size(), 0.0), cutoff.assign(out.size(), v.lowpass);
        for (int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double f = v.pitch * pitchMul;
            // An exponential slide: from 400 to 800 Hz it is at about 566 Hz halfway, then stays
            // at the target once slideTime has passed. pitchMul is already in f, so later repeats
            // shift the target as well.
            if (v.slideTo > 0) f *= std::pow(v.slideTo / v.pitch, std::min(t / slideTime, 1.0));
            if (!v.arp.empty()) {
                // The offsets go round in a cycle: with a step of 0.05 and three offsets, t = 0.17
                // is step 3, which is offset 0 again.
                auto step = static_cast<size_t>(t / v.arpStep) % v.arp.size();
                f *= std::pow(2.0, v.arp[step] / 12.0);
            }
            if (v.vibratoDepth > 0)
                f *= std::pow(2.0, v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
            // The phase advance per sample stays under one half (the wave's own pitch under Nyquist).
            const double dt = std::min(f / kSampleRate, 0.5);
            // The phase is summed sample by sample rather than computed from t, so the wave stays
            // continuous while slides, arpeggios and vibrato change f.
            phase += dt;
            // Must be read before the next line removes the whole cycle, as noise needs it to know
            // when to draw.
            bool wrapped = phase >= 1.0;
            phase -= std::floor(phase);
            double x = 0;
            switch (v.wave) {
            case Wave::Square: {
                // Band-limited: each edge is smoothed over the samples beside it, so its harmonics
                // stop short of the sample rate's half instead of folding back; the offset of an
                // uneven duty is taken out, so the voice starts and stops without a thump.
                double d =
                    v.dutyTo >= 0 ? v.duty + (v.dutyTo - v.duty) * std::min(t / v.duration, 1.0) : v.duty;
                // The wave rises at phase 0 and falls at phase d, hence one correction added and
                // one subtracted. The fmod gives the phase since the fall: with d 0.25 and phase
                // 0.3 it is 0.05. The mean 2d - 1 is then taken off; for d 0.25 that is -0.5, so
                // the levels become 1.5 and -0.5 and average zero.
                x = (phase < d ? 1.0 : -1.0) + Blep(phase, dt) - Blep(std::fmod(phase + 1.0 - d, 1.0), dt) -
                    (2.0 * d - 1.0);
                break;
            }
            case Wave::Triangle:
                // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has no jump, so it needs
                // no Blep.
                x = 1.0 - 4.0 * std::abs(phase - 0.5);
                break;
            case Wave::Saw:
                // The saw drops by 2 where the phase wraps, so the correction is subtracted.
                x = 2.0 * phase - 1.0 - Blep(phase, dt);
                break;
            case Wave::Sine:
                x = std::sin(kTwoPi * phase);
                break;
            case Wave::Noise:
                // The value holds until the phase wraps: at a pitch of 8000 a new one comes about
                // every 5.5 samples.
                if (wrapped) held = rng.Next();
                x = held;
                break;
            }
            double amp = v.volume * volMul * EnvAt(v.env, t, v.duration);
            // Tremolo only lowers the volume: the factor swings between 1 - depth and 1.
            if (v.tremoloDepth > 0)
                amp *= 1.0 - v.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * v.tremoloRate * t));
            // The cut-off sweeps linearly over duration and release together, unlike the duty,
            // which is at its target when the duration ends.
            const double hz = v.lowpass + (v.lowpassTo - v.lowpass) * std::min(t / total, 1.0);
            // Filtering comes before the envelope here, so the filter's own ringing is still faded
            // out with the voice.
            if (v.lowpass > 0 && !circular) x = lp.Step(x, hz);
            int64_t at = first + i;
            if (at >= n) {
                // Positions only grow, so the rest of this repeat lies past the end too.
                if (!loop) break;
                // Wraps the tail onto the start: in a loop of 44100 samples, position 44150 lands
                // on 50. A repeat longer than the loop overlaps itself and adds up.
                at %= n;
            }
            if (circular) {
                raw[static_cast<size_t>(at)] += x * amp;
                // Where a tail overlaps the start, the inputs add up but the cut-off written last
                // holds.
                cutoff[static_cast<size_t>(at)] = hz;
            } else {
                out[static_cast<size_t>(at)] += x * amp;
            }
        }
        // The first pass only brings the filter to the state it has at the loop's end; the second
        // starts from that state and is the one added to the output.
        if (circular)
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = 0; i < out.size(); ++i) {
                    double y = lp.Step(raw[i], cutoff[i]);
                    if (pass == 1) out[i] += y;
                }
    }
}

} // namespace

std::vector<std::int16_t> Render(const Sound& sound) {
    // Voices are placed by sample index against this size, so it must come from the same Seconds()
    // that ParseSfx checked.
    const auto n = static_cast<size_t>(std::llround(sound.Seconds() * kSampleRate));
    std::vector<double> mix(n, 0.0);
    for (size_t i = 0; i < sound.voices.size(); ++i)
        RenderVoice(sound.voices[i], static_cast<int>(i), sound.seed, sound.loop, mix);

    // The mix's filters: a DC blocker (square waves of uneven duty carry an offset) and the
    // optional low-pass. A loop runs them round twice so that its start joins its end.
    std::vector<double> out(n);
    double dcX = 0, dcY = 0;
    LowPass lp;
    for (int pass = 0; pass < (sound.loop ? 2 : 1); ++pass)
        for (size_t i = 0; i < n; ++i) {
            // Passes changes and lets a constant die away: a steady input of 1 gives 1, 0.995,
            // 0.990 and so on.
            double y = mix[i] - dcX + 0.995 * dcY;
            dcX = mix[i];
            dcY = y;
            // In a loop the second pass overwrites the first one's output, so only samples
            // filtered with a settled state are kept.
            out[i] = sound.lowpass > 0 ? lp.Step(y, sound.lowpass) : y;
        }
    if (!sound.loop) {
        // A cut tail ends in silence, not a click.
        const size_t fade = std::min<size_t>(n, kSampleRate * 3 / 1000);
        // Counts back from the end: the last sample is multiplied by 0, the one 66 places before
        // it by 0.5.
        for (size_t i = 0; i < fade; ++i)
            out[n - 1 - i] *= static_cast<double>(i) / fade;
    }
    double peak = 0;
    for (double x : out)
        peak = std::max(peak, std::abs(x));
    // Also keeps the scaling below from dividing by zero. front() needs at least one voice, which
    // ParseSfx ensures.
    if (peak <= 1e-9) throw SfxError(sound.file, sound.voices.front().line, "the sound is silent");
    // Peak level on the 16-bit scale: level 0 gives about 29204, level -6 about 14637.
    const double target = 32768.0 * std::pow(10.0, (kPeakDb + sound.level) / 20.0);
    std::vector<std::int16_t> pcm(n);
    // The clamp keeps the cast within 16 bits, and trunc rounds both signs towards zero.
    for (size_t i = 0; i < n; ++i)
        pcm[i] = static_cast<std::int16_t>(std::trunc(std::clamp(out[i] / peak * target, -32767.0, 32767.0)));
    return pcm;
}

Stats Measure(const std::vector<std::int16_t>& samples) {
    Stats s;
    s.seconds = static_cast<double>(samples.size()) / kSampleRate;
    int peak = 0;
    double sum = 0;
    for (std::int16_t x : samples) {
        // Widened to int first, because the magnitude of -32768 doesn't fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(x)));
        sum += static_cast<double>(x) * x;
    }
    // Silence keeps the default figure, since the logarithm of 0 is not finite. A peak of 16384
    // reads about -6.02 dB.
    if (peak > 0) s.peakDb = 20 * std::log10(peak / 32768.0);
    if (sum > 0) s.rmsDb = 20 * std::log10(std::sqrt(sum / samples.size()) / 32768.0);
    // Windows of 100 ms every 10 ms (the whole sound when it is shorter).
    const size_t window = std::min<size_t>(samples.size(), kSampleRate / 10);
    double loudest = 0;
    // The `window > 0` test covers empty input, which would otherwise run once and divide by zero.
    // Windows are compared by mean square, and the root is taken once, after the loop.
    for (size_t at = 0; window > 0 && at + window <= samples.size(); at += kSampleRate / 100) {
        double w = 0;
        for (size_t i = at; i < at + window; ++i)
            w += static_cast<double>(samples[i]) * samples[i];
        loudest = std::max(loudest, w / window);
    }
    if (loudest > 0) s.loudDb = 20 * std::log10(std::sqrt(loudest) / 32768.0);
    s.lufs = soundcheck::Loudness(samples);
    return s;
}

// The names are the words ParseSfx accepts after "kind"; a sound without that line shows as "-".
const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Step:
        return "step";
    case Kind::Hum:
        return "hum";
    case Kind::Hit:
        return "hit";
    case Kind::Pickup:
        return "pickup";
    case Kind::Other:
        break;
    }
    return "-";
}

Figure MeasureRendered(const std::string& name, const Sound& sound,
                       const std::vector<std::int16_t>& samples) {
    Figure f;
    f.name = name;
    f.kind = sound.kind;
    f.loop = sound.loop;
    f.stats = Measure(samples);
    f.clicks = soundcheck::FindClicks(samples, 1, sound.loop);
    // Silence at the edges matters only where the end joins the start. Other sounds keep 0, so
    // CheckSet has nothing to report for them.
    if (sound.loop) {
        f.leadingSilence = soundcheck::LeadingSilence(samples, 1);
        f.trailingSilence = soundcheck::TrailingSilence(samples, 1);
    }
    return f;
}

std::vector<std::string> CheckSet(const std::vector<Figure>& figures) {
    std::vector<std::string> errors;
    // Formats in the manner of printf, so strings must be passed as c_str(). Text beyond 255
    // characters is cut; the sound's name in front is added outside that limit.
    auto say = [&](const std::string& name, const char* format, auto... values) {
        char line[256];
        std::snprintf(line, sizeof line, format, values...);
        errors.push_back(name + ".sfx: " + line);
    };
    // These point into `figures`, with null meaning that none was found yet. The comparisons are
    // strict, so the first of equals is kept.
    const Figure *loudest = nullptr, *softest = nullptr, *loudestSoft = nullptr, *softestLoud = nullptr;
    for (const Figure& f : figures) {
        for (const soundcheck::Click& c : f.clicks)
            say(f.name, "a click at %.1f ms (a step of %d where the steps around it are at most %d)",
                1000.0 * c.frame / kSampleRate, c.step, c.reference);
        if (f.leadingSilence > kMaxLoopEdgeSeconds || f.trailingSilence > kMaxLoopEdgeSeconds)
            say(f.name, "the loop starts with %.0f ms and ends with %.0f ms of silence (at most %.0f ms)",
                1000 * f.leadingSilence, 1000 * f.trailingSilence, 1000 * kMaxLoopEdgeSeconds);
        const double l = f.stats.lufs;
        if (!loudest || l > loudest->stats.lufs) loudest = &f;
        if (!softest || l < softest->stats.lufs) softest = &f;
        // A sound of kind Other is in neither group and counts only towards the spread of the set.
        const bool soft = f.kind == Kind::Step || f.kind == Kind::Hum;
        const bool loud = f.kind == Kind::Hit || f.kind == Kind::Pickup;
        if (soft && (!loudestSoft || l > loudestSoft->stats.lufs)) loudestSoft = &f;
        if (loud && (!softestLoud || l < softestLoud->stats.lufs)) softestLoud = &f;
    }
    // `softest` is set whenever `loudest` is, so one null test serves both, and an empty set gives
    // no error. Loudness of -14 and -21 LUFS is 7 dB apart and is reported against the limit of 6.
    if (loudest && loudest->stats.lufs - softest->stats.lufs > kMaxSpreadDb)
        say(loudest->name, "%.1f LUFS, %.1f dB louder than %s (%.1f LUFS); the set spans at most %.0f dB",
            loudest->stats.lufs, loudest->stats.lufs - softest->stats.lufs, softest->name.c_str(),
            softest->stats.lufs, kMaxSpreadDb);
    // Comparing the two extremes covers each pair of soft and loud sounds, at the price of naming
    // only the worst one. With the softest hit at -17 LUFS, a step at -17.5 is reported because it
    // is above -18.
    if (loudestSoft && softestLoud && loudestSoft->stats.lufs > softestLoud->stats.lufs - kStepsUnderHitsDb)
        say(loudestSoft->name, "a %s at %.1f LUFS is not %.0f dB under the %s %s (%.1f LUFS)",
            KindName(loudestSoft->kind), loudestSoft->stats.lufs, kStepsUnderHitsDb,
            KindName(softestLoud->kind), softestLoud->name.c_str(), softestLoud->stats.lufs);
    return errors;
}

std::string LoudnessTable(const std::vector<Figure>& figures) {
    std::string out = "sound\tkind\tseconds\tpeak dBFS\tRMS dB\tloudness LUFS\tclicks\n";
    for (const Figure& f : figures) {
        char line[256];
        // The seven tab-separated columns must stay in step with the header; " loop" is part of
        // the kind column.
        std::snprintf(line, sizeof line, "%s\t%s%s\t%.3f\t%.2f\t%.1f\t%.1f\t%zu\n", f.name.c_str(),
                      KindName(f.kind), f.loop ? " loop" : "", f.stats.seconds, f.stats.peakDb, f.stats.rmsDb,
                      f.stats.lufs, f.clicks.size());
        out += line;
    }
    return out;
}

void WriteWav(const std::vector<std::int16_t>& samples, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error(path.string() + ": cannot write the file");
    // Bytes are written singly, lowest first, so the file is little-endian as WAV requires,
    // whatever the machine's own order.
    auto u32 = [&](uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        out.write(reinterpret_cast<const char*>(b), 2);
    };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts all that follows it: 36 more header bytes plus the data, so 1000
    // samples give 2036.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // Length of the format fields that follow, up to the "data" tag.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kSampleRate);
    // Bytes per second, then bytes per sample frame and bits per sample; the three must agree with
    // each other if the format changes.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t x : samples)
        u16(static_cast<uint16_t>(x));
    if (!out) throw std::runtime_error(path.string() + ": cannot write the file");
}

std::vector<std::int16_t> ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector and so ends in the error below.
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t i) {
        // The top byte is made unsigned before the shift, as a value of 128 or more shifted by 24
        // wouldn't fit in an int.
        return d[i] | (d[i + 1] << 8) | (d[i + 2] << 16) | (static_cast<uint32_t>(d[i + 3]) << 24);
    };
    auto u16 = [&](size_t i) { return static_cast<uint16_t>(d[i] | (d[i + 1] << 8)); };
    // The size is tested first, so the fixed offsets after it are within the data. "data" must
    // stand at byte 36, so a WAV with other chunks before it is refused.
    if (d.size() < 44 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
        std::memcmp(d.data() + 8, "WAVEfmt ", 8) != 0 || u16(20) != 1 || u16(22) != 1 || u16(34) != 16 ||
        std::memcmp(d.data() + 36, "data", 4) != 0)
        throw std::runtime_error(path.string() + ": not a 16-bit mono PCM WAV");
    // The smaller of the stated and the actual size, so a file cut short yields the samples it has
    // instead of a read past the end.
    const size_t bytes = std::min<size_t>(u32(40), d.size() - 44);
    std::vector<std::int16_t> out(bytes / 2);
    // The cast brings back the sign: 0xFFFF becomes -1.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
    return out;
}

} // namespace qm::sfx
