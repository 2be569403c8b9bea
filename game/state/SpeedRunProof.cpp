/*
 * Turns a run's proof into JSON and back, and copies a key-value store into typed entries and out
 * again. Read parses into a local proof and returns it only once its checks have passed, so a
 * caller gets either a whole proof or nullopt with the reason. Snapshot writes the type names by
 * which Restore later picks its setter, so the two must agree on "int", "float" and "text".
 */
#include "game/state/SpeedRunProof.h"

#include <cmath>

#include "engine/input/Replay.h"
#include "engine/json/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/Levels.h"
#include "game/state/SpeedrunRecords.h"

::SpeedRunType SpeedRunProof::Type() const {
    // The index in the name table is the enum's value, so both must keep the same order:
    // "Hardcore" is found at index 2, which is Hardcore.
    for (std::size_t i = 0; i < kSpeedRunTypeNames.size(); ++i)
        if (kSpeedRunTypeNames[i] == SpeedRun) return static_cast<::SpeedRunType>(i);
    return ::SpeedRunType::Normal;
}

std::string SpeedRunProof::ToJson() const {
    return qm::ToJson(*this);
}

std::optional<SpeedRunProof> SpeedRunProof::Read(std::string_view json, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    SpeedRunProof p;
    // A new proof starts as "Normal". Emptied here, a name that parsing does not set fails the
    // check below instead of passing as a Normal run.
    p.SpeedRun.clear();
    std::string why;
    if (!qm::FromJson(std::string(json), p, &why)) return fail(why);
    bool known = false;
    for (std::string_view name : kSpeedRunTypeNames)
        known = known || name == p.SpeedRun;
    if (!known) return fail("SpeedRun is \"" + p.SpeedRun + "\", not Normal, Hard or Hardcore");
    // NaN compares false with both limits, so the range tests alone would let it through.
    if (!std::isfinite(p.Seconds) || p.Seconds < 0 || p.Seconds > SpeedrunRecords::kMaxSeconds)
        return fail("Seconds is not a time from 0 to a week");
    if (p.Frames < 0 || p.Frames > qm::kReplayLastFrame) return fail("Frames is out of range");
    if (p.EndLevel.size() > 64 || !LevelFromName(p.EndLevel)) return fail("EndLevel names no level");
    if (p.Save.size() > kMaxValues)
        return fail("Save holds more than " + std::to_string(kMaxValues) + " values");
    for (const StoredValue& v : p.Save) {
        if (v.Key.empty() || v.Key.size() > kMaxKey) return fail("a key of Save is empty or too long");
        if (v.Type == "float" && !std::isfinite(v.Float)) return fail("Save's " + v.Key + " is not finite");
        if (v.Type == "text" && v.Text.size() > kMaxText) return fail("Save's " + v.Key + " is too long");
        if (v.Type != "int" && v.Type != "float" && v.Type != "text")
            return fail("Save's " + v.Key + " has no type int, float or text");
    }
    return p;
}

std::vector<StoredValue> SpeedRunProof::Snapshot(const qm::KeyValueStore& store) {
    std::vector<StoredValue> out;
    for (const std::string& key : store.Keys()) {
        // A value read as another type than its own gives the default, whatever the default is.
        StoredValue v;
        v.Key = key;
        // Two different defaults reveal the type: a stored int 7 reads 7 both times, while a text
        // reads 0 and then 1 and falls through to the next test.
        if (store.GetInt(key, 0) == store.GetInt(key, 1)) {
            v.Type = "int";
            v.Int = store.GetInt(key);
        } else if (store.GetFloat(key, 0) == store.GetFloat(key, 1)) {
            v.Type = "float";
            v.Float = store.GetFloat(key);
        } else {
            v.Type = "text";
            v.Text = store.GetString(key);
        }
        out.push_back(std::move(v));
    }
    return out;
}

void SpeedRunProof::Restore(qm::KeyValueStore& store) const {
    for (const StoredValue& v : Save) {
        // Values are only set, not removed: a key the store already holds and Save lacks stays as
        // it is.
        if (v.Type == "int") store.SetInt(v.Key, v.Int);
        if (v.Type == "float") store.SetFloat(v.Key, v.Float);
        if (v.Type == "text") store.SetString(v.Key, v.Text);
    }
}
