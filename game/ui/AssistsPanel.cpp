/*
 * Each handler stores the new value through its setter, then refills every widget from the stored
 * state, so the page shows what the settings hold rather than what the widget sent.
 */
#include "game/ui/AssistsPanel.h"

#include <cmath>

#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "game/player/SpeedRunGhost.h"
#include "game/state/AssistSettings.h"
#include "game/ui/TouchButtonsPanel.h"

void AssistsPanel::UpdateValues() {
    const int speed = AssistSettings::GetGameSpeed();
    // Set without notifying: a change event from here would lead back through GameSpeedChanged
    // into this method.
    if (qm::UISlider* s = GameSpeedSlider.get()) s->SetValueWithoutNotify(static_cast<float>(speed));
    if (qm::UIText* t = GameSpeedText.get()) t->text = TouchButtonsPanel::FormatPercent(speed);
    if (qm::UIToggle* t = InvincibleToggle.get()) t->SetIsOnWithoutNotify(AssistSettings::GetInvincible());
    if (qm::UIToggle* t = GhostToggle.get()) t->SetIsOnWithoutNotify(SpeedRunGhost::Shown());
}

void AssistsPanel::GameSpeedChanged(float value) {
    // Rounded, not cut: 79.6 is stored as 80, where a plain cast would give 79.
    AssistSettings::SetGameSpeed(static_cast<int>(std::lround(value)));
    UpdateValues();
}

void AssistsPanel::InvincibleChanged(bool on) {
    AssistSettings::SetInvincible(on);
    UpdateValues();
}

void AssistsPanel::GhostChanged(bool on) {
    SpeedRunGhost::SetShown(on);
    UpdateValues();
}
