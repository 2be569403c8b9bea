/*
 * Makes harness options with the fixtures folder left out and sorts scene names by string tests
 * alone, without loading a scene. The walked list keeps the order of the build's list.
 */
#include "tests/game/support/GameContent.h"

#include "game/app/GameSetup.h"

#include <cctype>

HarnessOptions GameContent() {
    HarnessOptions o;
    o.fixtures = false;
    return o;
}

std::vector<std::string> GameSceneList() {
    return BuildSceneList(ContentPaths::Default());
}

bool IsMenuScene(const std::string& scene) {
    return scene == "SplashScreen" || scene == "Title" || scene == "Shop" || scene == "SpeedRunEndScene" ||
           scene == "Flappy";
}

bool IsWorldActionLevel(const std::string& scene) {
    // The size test runs first and keeps the fixed indexes in range; "W03L10" fits the shape but
    // fails on its last two characters.
    return scene.size() == 6 && scene[0] == 'W' && scene[3] == 'L' && scene.substr(4) != "10";
}

bool IsWorldLevel(const std::string& scene) {
    return scene.size() == 6 && scene[0] == 'W' && scene[3] == 'L' && std::isdigit(scene[1]) &&
           std::isdigit(scene[2]) && std::isdigit(scene[4]) && std::isdigit(scene[5]);
}

std::vector<std::string> WalkedSceneList() {
    std::vector<std::string> out;
    for (const std::string& s : GameSceneList())
        if (!IsMenuScene(s)) out.push_back(s);
    return out;
}
