#pragma once
// The ghost of a speed run: in each level of a run, the wizard's positions are taken ten
// times a second from the level's first frame; a run that sets a difficulty's best keeps
// them beside its replay. With the ghost switched on (a setting, off by default) a
// translucent wizard walks the best run's positions through each level of a new run, so
// the player sees where the record was at the same moment.
//
// The kept tracks are read back with every value checked: a file too big, not JSON, or
// with a position not finite or out of the levels' reach is logged once and not used.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/state/SpeedrunManager.h"

// One level's positions, one sample per kGhostSampleStep seconds from its first frame.
struct GhostTrack {
    std::string Level;
    std::vector<float> X, Y;
    template <class V> void Visit(V& v) {
        v("Level", Level);
        v("X", X);
        v("Y", Y);
    }
};

struct GhostRecord {
    std::vector<GhostTrack> Levels;
    template <class V> void Visit(V& v) { v("Levels", Levels); }
};

inline constexpr float kGhostSampleStep = 0.1f;
// The most samples a level keeps (an hour) and the most levels a record holds.
inline constexpr std::size_t kGhostMaxSamples = 36000;
inline constexpr std::size_t kGhostMaxLevels = 64;

bool ReadGhostRecord(std::string_view text, GhostRecord& out, std::string* error);

class SpeedRunGhost : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpeedRunGhost)
    static constexpr float Alpha = 0.4f;
    static constexpr const char* ShownKey = "SpeedRunGhost2.0.3";

    // The setting: whether the best run's ghost walks in a run.
    static bool Shown();
    static void SetShown(bool on);

    // The tracks of the run that is on, level by level.
    static const GhostRecord& Current();
    // The best run's tracks that the ghost follows (loaded as the run begins).
    static const GhostRecord& Best();
    // A run begins: no tracks yet; the best run's are read from its file when the ghost is on.
    static void RunBegan(const std::string& bestFile);
    // The run set a new best: its tracks are written to the file.
    static void KeepAsBest(const std::string& file);

    // The ghost's place in this level `seconds` after its first frame; false without a track.
    static bool PlaceAt(const GhostTrack& track, double seconds, qm::Vec2& out);

    qm::SpriteRenderer* ghost() const { return _ghost.get(); }

    void Start() override;
    void Update() override;

  private:
    qm::Ref<qm::SpriteRenderer> _ghost;
    const GhostTrack* _follow = nullptr;
    double _began = 0;
    size_t _track = 0; // this level's track in Current()
    std::string _sheet;
};
