// The assists page of the pause menu.
#include "engine/core/World.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "game/prefabs/MenuPages.h"
#include "game/state/AssistSettings.h"
#include "game/ui/AssistsPanel.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"

using namespace menu;

// Builds the page from the top down, each setting 150 units below the last (-220, -370, -520) and
// the note at -670. Each control is handed to AssistsPanel through a field, and its changes come
// back through a listener that calls the panel.
void BuildAssistsPage(const Look& look, MainUIController& c, qm::GameObject* panel, Item& opener) {
    qm::GameObject* page = SettingsPanel(look, panel, "AssistsPanel", "ASSISTS");
    auto* settings = page->AddComponent<AssistsPanel>();
    // The listeners capture this reference and test it before each call, so a change that arrives
    // when the panel is gone does nothing.
    qm::Ref<AssistsPanel> ref(settings);

    Item speed = SettingRow(look, c, page, "GameSpeedRow", "Game speed", -220);
    // The range and step come from AssistSettings, so new limits there reach the slider without a
    // change here.
    RowSlider slider = SliderOnRow(look, speed, "GameSpeedSlider", AssistSettings::MinGameSpeed,
                                   AssistSettings::MaxGameSpeed, AssistSettings::GameSpeedStep);
    settings->GameSpeedSlider = slider.slider;
    settings->GameSpeedText = slider.value;
    slider.slider->onValueChanged.Add(page, [ref](const float& v) {
        if (ref) ref->GameSpeedChanged(v);
    });

    Item invincible = SettingRow(look, c, page, "InvincibleRow", "Invincible", -370);
    qm::UIToggle* toggle = ToggleOnRow(look, invincible, "InvincibleToggle");
    settings->InvincibleToggle = toggle;
    toggle->onValueChanged.Add(page, [ref](const bool& on) {
        if (ref) ref->InvincibleChanged(on);
    });

    // Not an assist: the best speed run's ghost walks beside the wizard in a run.
    Item ghost = SettingRow(look, c, page, "GhostRow", "Best run's ghost", -520);
    qm::UIToggle* ghostToggle = ToggleOnRow(look, ghost, "GhostToggle");
    settings->GhostToggle = ghostToggle;
    ghostToggle->onValueChanged.Add(page, [ref](const bool& on) {
        if (ref) ref->GhostChanged(on);
    });

    qm::UIText* note = TextAt(page, "Note", "A speed run played with an assist on is marked as assisted.", 36,
                              pal::kSlate, {0.5f, 1}, {900, 150}, {0, -670});
    // Lets the sentence break into lines inside its box, 900 wide and 150 high.
    note->wordWrap = true;
    note->lineSpacing = 1.3f;

    Item back = BackButton(look, c, page);
    // Only the items that can be chosen are linked; the note is plain text and stays out.
    Column({&speed, &invincible, &ghost, &back});
    AddPage(c, page, opener, speed);
}
