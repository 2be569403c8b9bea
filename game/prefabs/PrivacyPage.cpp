// The privacy page of the pause menu.
#include "engine/core/World.h"
#include "engine/ui/UIToggle.h"
#include "game/prefabs/MenuPages.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"
#include "game/ui/PrivacyPanel.h"

using namespace menu;

// The switch and its PrivacyPanel are tied both ways: the panel keeps a pointer to the toggle, and
// the toggle's changes come back to the panel's SendStatisticsChanged.
void BuildPrivacyPage(const Look& look, MainUIController& c, qm::GameObject* panel, Item& opener) {
    qm::GameObject* page = SettingsPanel(look, panel, "PrivacySettingsPanel", "PRIVACY");
    auto* settings = page->AddComponent<PrivacyPanel>();
    qm::Ref<PrivacyPanel> ref(settings);

    Item send = SettingRow(look, c, page, "SendStatisticsRow", "Send play statistics", -220);
    qm::UIToggle* toggle = ToggleOnRow(look, send, "SendStatisticsToggle");
    settings->SendStatisticsToggle = toggle;
    // The lambda outlives this call, so it captures the Ref by value and tests it on each change;
    // with the panel gone, a change does nothing.
    toggle->onValueChanged.Add(page, [ref](const bool& on) {
        if (ref) ref->SendStatisticsChanged(on);
    });

    qm::UIText* note = TextAt(page, "Note",
                              "While this is on, the moments of play the game notes (where the wizard fell, "
                              "the enemies he beat, the costumes, potions and speed runs) are sent without "
                              "any name or account. They are kept on this device either way.",
                              36, pal::kSlate, {0.5f, 1}, {900, 300}, {0, -450});
    // The note is one long string with no line breaks of its own, so it needs wrapping to keep
    // within its 900 width.
    note->wordWrap = true;
    note->lineSpacing = 1.3f;

    Item back = BackButton(look, c, page);
    Column({&send, &back});
    AddPage(c, page, opener, send);
}
