#pragma once
// Settings pages of the pause menu that live in files of their own, each built on the
// pause panel and opened by its item of the main page.
#include "game/prefabs/MenuParts.h"

// The touch buttons' size and opacity, and the way into the layout editor.
void BuildTouchButtonsPage(const menu::Look& look, MainUIController& c, qm::GameObject* panel,
                           menu::Item& opener);
// The game speed and invincibility.
void BuildAssistsPage(const menu::Look& look, MainUIController& c, qm::GameObject* panel, menu::Item& opener);
// Whether play statistics are sent.
void BuildPrivacyPage(const menu::Look& look, MainUIController& c, qm::GameObject* panel, menu::Item& opener);
