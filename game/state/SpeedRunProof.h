#pragma once
// What a speed run's replay carries besides its input, in its header's "game" member, so that the
// replay alone is enough to play the run again and check its time: the difficulty (the museum door it
// began at), how it ended and when, and the save as it stood at the run's first frame (the player's
// controls, camera and assists change how the same input plays).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/SpeedrunManager.h"

namespace qm {
class KeyValueStore;
}

// One value of the save: its key, and its type ("int", "float" or "text") with the value.
struct StoredValue {
    std::string Key;
    std::string Type;
    int Int = 0;
    float Float = 0;
    std::string Text;

    template <class V> void Visit(V& v) {
        v("Key", Key);
        v("Type", Type);
        if (Type == "int") v("Int", Int);
        if (Type == "float") v("Float", Float);
        if (Type == "text") v("Text", Text);
    }
};

struct SpeedRunProof {
    std::string SpeedRun = "Normal"; // the difficulty's name
    double Seconds = 0;              // the run's time on the game's clock
    long long Frames = 0;            // the frames it lasted, from its first level's first frame
    bool Success = false;            // ended by the final boss's death
    std::string EndLevel;            // the scene it ended in
    bool Assisted = false;           // an assist was on
    std::vector<StoredValue> Save;   // the save at the run's first frame

    template <class V> void Visit(V& v) {
        v("SpeedRun", SpeedRun);
        v("Seconds", Seconds);
        v("Frames", Frames);
        v("Success", Success);
        v("EndLevel", EndLevel);
        v("Assisted", Assisted);
        v("Save", Save);
    }

    // The most values and the longest key and text a proof's save may hold.
    static constexpr std::size_t kMaxValues = 4096;
    static constexpr std::size_t kMaxKey = 256;
    static constexpr std::size_t kMaxText = 256 * 1024;

    ::SpeedRunType Type() const;
    std::string ToJson() const;
    // The "game" member read back with every value checked; nullopt with the reason otherwise.
    static std::optional<SpeedRunProof> Read(std::string_view json, std::string* error);

    // Every value of a store, and a store filled with them.
    static std::vector<StoredValue> Snapshot(const qm::KeyValueStore& store);
    void Restore(qm::KeyValueStore& store) const;
};
