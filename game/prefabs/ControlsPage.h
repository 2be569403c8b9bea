#pragma once
// Builds the pause menu's controls page (see ControlsPanel) as one of its settings pages.
#include "game/prefabs/MenuParts.h"

void BuildControlsPage(const menu::Look& look, MainUIController& c, qm::GameObject* panel,
                       menu::Item& opener);
