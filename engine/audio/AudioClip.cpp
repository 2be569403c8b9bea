/*
 * Turns a clip's path into its sample rate, channel count and length in seconds, read from WAV or
 * Ogg Vorbis headers without decoding the sound. Load asks one process-wide cache first; on a miss
 * it checks the path, tries the content folders in order and has ReadFile parse the first file
 * found. Success and failure are both cached, and the cache owns the clips behind the plain
 * pointers it hands out. SetRoots must come before the first Load, or the failure is remembered
 * until the roots change or the cache is cleared.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/ResourcePath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Keys are paths as the caller spells them, so "step" and "step.wav" are two entries even if they
// reach one file. Clips sit on the heap, so rehashing or moving one to retired keeps its address.
struct ClipCache {
    std::vector<std::string> roots;
    // A null entry remembers a clip that failed, so that its error is told once.
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips;
    // Clips of earlier roots, kept so that what was handed out stays valid.
    std::vector<std::unique_ptr<AudioClip>> retired;
};

// Built on first use, so a Load during static initialisation still finds a constructed cache.
ClipCache& TheCache() {
    static ClipCache c;
    return c;
}

// The error_code overload does not throw; a path that cannot be examined counts as no file.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

using resource_path::Quote;

bool Inside(const fs::path& root, const fs::path& file) {
    return resource_path::IsInside(root.string(), file.string());
}

// Little-endian whatever the host. The top byte is widened first, because shifting an int of 0x80
// or more by 24 would run into the sign bit.
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint64_t U64(const unsigned char* p) {
    return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

// Walks the chunks up to the data chunk, whose size and the format before it give the length. rate
// and channels may be set even when it returns false.
bool ReadWav(const std::vector<unsigned char>& d, int& rate, int& channels, double& length,
             std::string& why) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
        why = "not a RIFF/WAVE file";
        return false;
    }
    size_t pos = 12;
    int bits = 0;
    bool haveFmt = false;
    while (pos + 8 <= d.size()) {
        const unsigned char* h = d.data() + pos;
        uint32_t size = U32(h + 4);
        size_t body = pos + 8;
        if (std::memcmp(h, "fmt ", 4) == 0) {
            // The fields below lie in the first 16 bytes of the body; fewer, declared or present,
            // ends the walk.
            if (size < 16 || body + 16 > d.size()) break;
            uint16_t format = U16(d.data() + body);
            channels = U16(d.data() + body + 2);
            rate = static_cast<int>(U32(d.data() + body + 4));
            bits = U16(d.data() + body + 14);
            if (format != 1 && format != 3 && format != 0xFFFE) {
                why = "the WAV data is compressed (format " + std::to_string(format) + "); use PCM";
                return false;
            }
            haveFmt = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (!haveFmt || channels <= 0 || rate <= 0 || bits <= 0) {
                why = "the WAV file has no usable format chunk before its data";
                return false;
            }
            // A truncated file counts what is really there.
            uint64_t bytes = std::min<uint64_t>(size, d.size() - body);
            // Whole frames only: 176400 bytes of 16-bit stereo are 44100 frames of 4 bytes, which
            // at 44100 Hz last 1.0 s.
            length = static_cast<double>(bytes / (static_cast<uint64_t>(channels) * (bits / 8))) / rate;
            return true;
        }
        // Chunks are padded to even sizes: a 5-byte body at 20 puts the next header at 26, not 25.
        pos = body + size + (size & 1);
    }
    why = "the WAV file has no data chunk";
    return false;
}

bool ReadOgg(const std::vector<unsigned char>& d, int& rate, int& channels, double& length,
             std::string& why) {
    // The identification header: "\x01vorbis", version, channels, sample rate.
    static const unsigned char kId[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    const unsigned char* end = d.data() + d.size();
    const unsigned char* id = std::search(d.data(), end, kId, kId + 7);
    // The sample rate ends 16 bytes after the start of the match, so a header cut shorter is
    // refused.
    if (id == end || id + 16 > end) {
        why = "no Vorbis stream in the Ogg file";
        return false;
    }
    channels = id[11];
    rate = static_cast<int>(U32(id + 12));
    // The last page's granule position is the stream's length in samples.
    uint64_t granule = 0;
    bool found = false;
    // Searches backwards from the last spot where a 27-byte page header fits. The exit test is at
    // the bottom because an unsigned i cannot drop below 0.
    for (size_t i = d.size() >= 27 ? d.size() - 27 : 0;; --i) {
        if (i + 27 <= d.size() && std::memcmp(d.data() + i, "OggS", 4) == 0) {
            granule = U64(d.data() + i + 6);
            // All ones means no packet ends on this page, so it carries no position and the search
            // moves to an earlier one.
            if (granule != ~uint64_t(0)) {
                found = true;
                break;
            }
        }
        if (i == 0) break;
    }
    if (!found || rate <= 0 || channels <= 0) {
        why = "the Ogg file has no usable length";
        return false;
    }
    // Granules count samples per channel, so channels stays out of it: 96000 at 48000 Hz is 2.0 s.
    length = static_cast<double>(granule) / rate;
    return true;
}

} // namespace

// Fills out only on success, and leaves path_ for Load to set.
bool AudioClip::ReadFile(const std::string& file, AudioClip& out, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot open the file";
        return false;
    }
    // One read of the whole file (a clip's header and, for Ogg, its last page give its length).
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1, which like an empty file makes an empty buffer that ReadWav
    // refuses.
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    if (!data.empty() &&
        !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        why = "cannot read the file";
        return false;
    }
    int rate = 0, channels = 0;
    double length = 0;
    bool ok = false;
    // The content decides, not the extension, so an Ogg file named .wav is still read as Ogg.
    if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0)
        ok = ReadOgg(data, rate, channels, length, why);
    else
        ok = ReadWav(data, rate, channels, length, why);
    if (!ok) return false;
    out.file_ = file;
    out.sampleRate_ = rate;
    out.channels_ = channels;
    out.length_ = length;
    return true;
}

bool AudioClip::IsSafePath(std::string_view path, std::string* why) {
    return resource_path::IsSafe(path, why);
}

// Null on failure. The pointer belongs to the cache and stays valid across SetRoots, until
// ClearCache.
const AudioClip* AudioClip::Load(const std::string& path) {
    ClipCache& c = TheCache();
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second.get();
    auto remember = [&](std::unique_ptr<AudioClip> clip) {
        return c.clips.emplace(path, std::move(clip)).first->second.get();
    };
    std::string why;
    if (!IsSafePath(path, &why)) {
        Log::Error("Sound clip " + Quote(path) + " refused: " + why);
        return remember(nullptr);
    }
    if (c.roots.empty()) {
        Log::Error("Sound clip \"" + path + "\" not found: no content folders are set");
        return remember(nullptr);
    }
    const fs::path rel(path);
    const bool named = rel.extension() == ".wav" || rel.extension() == ".ogg";
    std::string looked;
    for (const std::string& root : c.roots) {
        fs::path base = fs::path(root) / "audio" / rel;
        std::vector<fs::path> candidates;
        if (named) {
            candidates = {base};
        } else {
            fs::path wav = base, ogg = base;
            // Appended rather than replaced, so "door.v2" becomes "door.v2.wav". Within a folder
            // WAV wins over Ogg, and an earlier folder wins over a later one.
            candidates = {wav += ".wav", ogg += ".ogg"};
        }
        for (const fs::path& f : candidates) {
            if (!IsFile(f)) {
                looked += (looked.empty() ? "" : ", ") + f.string();
                continue;
            }
            if (!Inside(root, f)) {
                Log::Error("Sound clip " + Quote(path) + " refused: " + f.string() +
                           " lies outside the content folder " + root);
                return remember(nullptr);
            }
            auto clip = std::make_unique<AudioClip>();
            // A file that is found but unreadable ends the search; later candidates and folders do
            // not stand in for it.
            if (!ReadFile(f.string(), *clip, why)) {
                Log::Error("Sound clip \"" + path + "\": " + f.string() + ": " + why);
                return remember(nullptr);
            }
            clip->path_ = path;
            return remember(std::move(clip));
        }
    }
    Log::Error("Sound clip \"" + path + "\" not found (looked for " + looked + ")");
    return remember(nullptr);
}

void AudioClip::SetRoots(std::vector<std::string> roots) {
    ClipCache& c = TheCache();
    // Setting the same roots again keeps the cache, remembered failures included.
    if (roots == c.roots) return;
    c.roots = std::move(roots);
    // Null entries are dropped, so clips that failed under the old roots are tried again under the
    // new ones.
    for (auto& [path, clip] : c.clips)
        if (clip) c.retired.push_back(std::move(clip));
    c.clips.clear();
}

const std::vector<std::string>& AudioClip::roots() {
    return TheCache().roots;
}

// Destroys the retired clips too, so no pointer from an earlier Load may be used afterwards. The
// roots stay set.
void AudioClip::ClearCache() {
    TheCache().clips.clear();
    TheCache().retired.clear();
}

} // namespace qm
