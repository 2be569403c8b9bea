/*
 * Takes a snapshot of the running game as one line of JSON and writes it to a file. DumpState
 * gathers the scene, clock, pause flag, wizard and coins, then walks the store's keys and lets
 * StoreValue work out each value's type. WriteStateDump adds the line end and reports a stream
 * failure to its caller.
 */
#include "game/devtools/StateDump.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/KeyValueStore.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/GameDatamanager.h"
#include "game/ui/PauseController.h"

namespace {
nlohmann::ordered_json StoreValue(const qm::KeyValueStore& store, const std::string& key) {
    // The store keeps each value's type; ask for each in turn with two defaults.
    const std::string s1 = "\x01", s2 = "\x02";
    // A getter that echoes both defaults holds no value of its type. A stored "\x01" equals the
    // first default but not the second, so it still counts as a string.
    if (store.GetString(key, s1) != s1 || store.GetString(key, s2) != s2) return store.GetString(key);
    // A stored 1 gives 1 both times and is an integer; a float makes the getter return 1 and then
    // 2, so it falls through.
    if (store.GetInt(key, 1) == store.GetInt(key, 2)) return store.GetInt(key);
    return store.GetFloat(key);
}
} // namespace

std::string DumpState(qm::World& world, int64_t frame) {
    nlohmann::ordered_json j;
    const qm::GameClock& c = world.clock();
    j["scene"] = world.activeSceneName();
    j["frame"] = frame;
    j["time"] = c.time;
    j["timeScale"] = c.timeScale;
    j["paused"] = PauseController::Paused;
    if (WizardController* w = WizardController::Instance.get()) {
        nlohmann::ordered_json wj;
        qm::Vec3 p = w->transform().position();
        qm::Vec2 v = w->WizardBody ? w->WizardBody->velocity() : qm::Vec2{};
        wj["x"] = p.x;
        wj["y"] = p.y;
        wj["vx"] = v.x;
        wj["vy"] = v.y;
        wj["grounded"] = w->groundedNow();
        wj["facingRight"] = w->FacingRight;
        WizardLife* life = WizardLife::Instance.get();
        wj["health"] = life ? life->Health : 0;
        wj["dead"] = life ? life->Dead : false;
        j["wizard"] = wj;
    } else {
        // The key stays present without a wizard, so readers can tell null from a missing member.
        j["wizard"] = nullptr;
    }
    j["coins"] = GameDatamanager::GetCoins();
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    qm::KeyValueStore& s = qm::Store();
    for (const std::string& key : s.Keys())
        store[key] = StoreValue(s, key);
    j["store"] = store;
    return j.dump();
}

bool WriteStateDump(qm::World& world, int64_t frame, const std::string& path, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << DumpState(world, frame) << "\n";
    // Tested after the write, so it catches a failed open as well as an error while writing.
    if (!out) {
        if (error) *error = "cannot write the state dump to " + path;
        return false;
    }
    return true;
}
