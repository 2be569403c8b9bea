#pragma once
// The game's own scenes as the content checks see them: a harness on the game's content
// alone (the test fixtures left out), the build's scene list, and which of its scenes are
// menus and which are a world's action levels.
#include <string>
#include <vector>

#include "tests/game/support/Harness.h"

HarnessOptions GameContent();
std::vector<std::string> GameSceneList();
// The splash screen, the title, the shop, the speed run's result and the flight: no wizard, no level UI.
bool IsMenuScene(const std::string& scene);
// The scenes a wizard walks in: every scene of the list but the menus.
std::vector<std::string> WalkedSceneList();
// "WnnL01" to "WnnL09" (the tenth level of a world is its boss's room).
bool IsWorldActionLevel(const std::string& scene);
// Any level of a world, "WnnL01" to "WnnL10".
bool IsWorldLevel(const std::string& scene);
