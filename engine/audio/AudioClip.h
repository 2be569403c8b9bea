#pragma once
// Sound clips, loaded by resource path and cached.
//
// A root is a folder that holds an "audio" folder: the clip "sfx/CollectCoin" is
// <root>/audio/sfx/CollectCoin.wav (or .ogg when there is no .wav); a path that already ends
// in ".wav" or ".ogg" names its file exactly. Roots are searched in order; the game sets
// {<build>/generated, content}, so generated sounds win over hand-made ones.
//
// Resource paths may come from scene data and sound tables, so they are checked before any
// file is touched, as sprite paths are: a path that is empty, absolute, or holds "..", a
// backslash or a NUL character is refused, and so is one whose file (after following links)
// lies outside its root. A refused, missing or unreadable clip gives one error line naming
// it and a null result; asking again gives null without a new line.
//
// A clip knows its file, its format and its length in seconds, read from the file's header
// (16-bit, 8-bit or float PCM WAV; Ogg Vorbis from its last page's sample position), so the
// null backend can tell how long it sounds without decoding anything. The SDL_mixer backend
// decodes the file itself when the clip is first played.
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class AudioClip {
  public:
    const std::string& path() const { return path_; } // the resource path it was asked by
    const std::string& file() const { return file_; } // the file it was read from
    double length() const { return length_; }         // seconds
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

    // The clip at a resource path (see above), or null with one error line.
    static const AudioClip* Load(const std::string& path);
    // Reads a clip straight from a file (tools and tests; never pass scene data as one).
    // False with the reason when the file is missing or not a WAV or Ogg Vorbis sound.
    static bool ReadFile(const std::string& file, AudioClip& out, std::string& why);

    static void SetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& roots();
    // Forgets every cached clip: for tests only (pointers handed out become invalid).
    static void ClearCache();

    // Whether a resource path passes the checks on its text; false with the reason.
    static bool IsSafePath(std::string_view path, std::string* why = nullptr);

  private:
    std::string path_;
    std::string file_;
    double length_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
};

} // namespace qm
