#pragma once
// What the game registers with the engine before its first scene: physics
// layers and their collisions, sorting layers, templates, the ordered list of
// scenes and the loader that builds a scene from its map.
#include <string>
#include <vector>

namespace qm {
class World;
}

struct ContentPaths {
    std::string content;                     // hand-made content (scenes, input, audio tables)
    std::string generated;                   // what the build makes from it (sprite sheets, sounds)
    std::vector<std::string> extraSceneDirs; // more maps, e.g. the test fixtures
    bool extraScenesFirst = false;           // a map there wins over the game's map of that name

    // The folders of this build, or those named by QUILLMOOR_CONTENT_DIR and
    // QUILLMOOR_GENERATED_DIR.
    static ContentPaths Default();
    std::string ScenesDir() const { return content + "/scenes"; }
    // Every folder that holds scene maps, the game's own first.
    std::vector<std::string> AllSceneDirs() const;
};

// Layers, sorting layers and templates; safe to call more than once.
void RegisterGame();

// The scenes of the build, in build order: the game's own scenes in their
// fixed order (build index 0 first), then test scenes. Only scenes with a map.
std::vector<std::string> BuildSceneList(const ContentPaths& paths);

// Sets the scene list and the loader of the world. The loader makes the
// persistent managers first if the world has none (a new game, or after the
// full reset), then builds the scene from its map.
void InstallScenes(qm::World& world, const ContentPaths& paths);
