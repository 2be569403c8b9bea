#include "game/app/GameSetup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SortingLayers.h"
#include "game/devtools/DebugController.h"
#include "game/devtools/LiveMapReload.h"
#include "game/prefabs/Prefabs.h"
#include "game/state/Levels.h"

#ifndef QM_CONTENT_DIR
#define QM_CONTENT_DIR "content"
#endif
#ifndef QM_GENERATED_DIR
#define QM_GENERATED_DIR "generated"
#endif

ContentPaths ContentPaths::Default() {
    ContentPaths p;
    p.content = QM_CONTENT_DIR;
    p.generated = QM_GENERATED_DIR;
    if (const char* c = std::getenv("QUILLMOOR_CONTENT_DIR"); c && *c) p.content = c;
    if (const char* g = std::getenv("QUILLMOOR_GENERATED_DIR"); g && *g) p.generated = g;
    return p;
}

std::vector<std::string> ContentPaths::AllSceneDirs() const {
    std::vector<std::string> dirs = extraSceneDirs;
    if (extraScenesFirst)
        dirs.push_back(ScenesDir());
    else
        dirs.insert(dirs.begin(), ScenesDir());
    return dirs;
}

void RegisterGame() {
    using qm::Layers;
    Layers::Define(0, "Default");
    Layers::Define(8, "Ground");
    Layers::Define(9, "Player");
    Layers::Define(10, "Enemy");
    Layers::Define(11, "PlayerShot");
    Layers::Define(12, "EnemyShot");
    Layers::Define(13, "Pickup");
    Layers::Define(14, "Trigger");
    Layers::Define(15, "Hazard");
    Layers::Define(16, "Boss");
    // The wizard's shots pass through the wizard and each other. Pickups are solid
    // against the ground only (dropped coins land); triggers (doors, the touch areas
    // of pickups, checkpoints) only meet the wizard.
    auto layer = [](const char* name) { return Layers::NameToLayer(name); };
    qm::Physics2D::SetLayerCollision(layer("Player"), layer("PlayerShot"), false);
    qm::Physics2D::SetLayerCollision(layer("PlayerShot"), layer("PlayerShot"), false);
    qm::Physics2D::SetLayerCollision(layer("EnemyShot"), layer("EnemyShot"), false);
    qm::Physics2D::SetLayerCollision(layer("Enemy"), layer("EnemyShot"), false);
    // The wizard and the enemies pass through each other; an enemy hurts by its touch
    // trigger (on the trigger layer).
    qm::Physics2D::SetLayerCollision(layer("Player"), layer("Enemy"), false);
    // Enemy shots fly over lava and spikes instead of ending on their triggers.
    qm::Physics2D::SetLayerCollision(layer("EnemyShot"), layer("Hazard"), false);
    // A boss is solid to the wizard (its touch kills), to his shots and to the ground; its
    // own shots and bats fly out of it.
    qm::Physics2D::SetLayerCollision(layer("Boss"), layer("EnemyShot"), false);
    qm::Physics2D::SetLayerCollision(layer("Boss"), layer("Enemy"), false);
    const char* all[] = {"Default",   "Ground", "Player",  "Enemy", "PlayerShot",
                         "EnemyShot", "Pickup", "Trigger", "Boss"};
    for (const char* o : all) {
        qm::Physics2D::SetLayerCollision(layer("Pickup"), layer(o), std::string_view(o) == "Ground");
        qm::Physics2D::SetLayerCollision(layer("Trigger"), layer(o), std::string_view(o) == "Player");
    }
    qm::SortingLayers::Set(
        {"Background", "Default", "Ground", "Items", "Enemies", "Player", "Shots", "Effects", "Foreground"});
    RegisterPrefabs();
}

namespace {
// The game's own scenes in build order; index 0 is the first scene of the game.
// The shop's way back stores a build index, so this order stays fixed as maps arrive.
const std::vector<std::string>& GameSceneOrder() {
    static const std::vector<std::string> order = [] {
        // Until the splash screen exists, a new game's first scene (the intro) leads.
        std::vector<std::string> o = {"SplashScreen", "Title", "Intro"};
        for (size_t i = 1; i < kLevelNames.size(); ++i)
            if (kLevelNames[i] != "Intro") o.emplace_back(kLevelNames[i]);
        return o;
    }();
    return order;
}
} // namespace

std::vector<std::string> BuildSceneList(const ContentPaths& paths) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    for (const std::string& dir : paths.AllSceneDirs()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".tmj")
                found.push_back(entry.path().stem().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> list;
    for (const std::string& name : GameSceneOrder())
        if (std::find(found.begin(), found.end(), name) != found.end()) list.push_back(name);
    for (const std::string& name : found)
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    return list;
}

void InstallScenes(qm::World& world, const ContentPaths& paths) {
    world.SetSceneList(BuildSceneList(paths));
    std::vector<std::string> dirs = paths.AllSceneDirs();
    world.SetSceneLoader([dirs](qm::World& w, const std::string& name) {
        // The managers of the whole run, made once (and again after the full reset).
        DebugController::SpawnAllManagers(w);
        for (const std::string& dir : dirs) {
            std::string path = dir + "/" + name + ".tmj";
            if (!std::filesystem::exists(path)) continue;
            qm::SceneLoadReport report;
            LiveMapReload::NoteLoadedMap(name, path, dirs);
            return qm::LoadTiledScene(w, path, &report, dirs);
        }
        qm::Log::Error("Scene \"" + name + "\" has no map");
        return false;
    });
}
