// The touch-button page of the pause menu.
#include "engine/core/World.h"
#include "engine/ui/UISlider.h"
#include "game/player/TouchButtonSettings.h"
#include "game/prefabs/MenuPages.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"
#include "game/ui/TouchButtonsPanel.h"

using namespace menu;

// Builds the page from the top down, then gives its four items to Column in that same order.
// AddPage comes last and gets the opener and the Size row. The page must exist first, as the rows
// hang on it and both slider listeners are added with it.
void BuildTouchButtonsPage(const Look& look, MainUIController& c, qm::GameObject* panel, Item& opener) {
    qm::GameObject* page = SettingsPanel(look, panel, "TouchButtonsPanel", "TOUCH BUTTONS");
    auto* settings = page->AddComponent<TouchButtonsPanel>();
    // Both slider listeners copy this handle and test it before calling the panel, so a change
    // that arrives when the handle is empty does nothing.
    qm::Ref<TouchButtonsPanel> ref(settings);
    constexpr auto step = static_cast<float>(TouchButtonSettings::Step);

    Item size = SettingRow(look, c, page, "SizeRow", "Size", -220);
    RowSlider sizeSlider = SliderOnRow(look, size, "SizeSlider", TouchButtonSettings::MinSize,
                                       TouchButtonSettings::MaxSize, step);
    // The panel gets the slider and its value text before the listener is added, so this slider
    // can't reach SizeChanged while they are unset.
    settings->SizeSlider = sizeSlider.slider;
    settings->SizeText = sizeSlider.value;
    sizeSlider.slider->onValueChanged.Add(page, [ref](const float& v) {
        if (ref) ref->SizeChanged(v);
    });

    Item opacity = SettingRow(look, c, page, "OpacityRow", "Opacity", -370);
    RowSlider opacitySlider = SliderOnRow(look, opacity, "OpacitySlider", TouchButtonSettings::MinOpacity,
                                          TouchButtonSettings::MaxOpacity, step);
    settings->OpacitySlider = opacitySlider.slider;
    settings->OpacityText = opacitySlider.value;
    opacitySlider.slider->onValueChanged.Add(page, [ref](const float& v) {
        if (ref) ref->OpacityChanged(v);
    });

    // Where each button sits is the layout editor's, which takes the whole screen.
    Item arrange =
        Button(look, c, page, "ArrangeButton", "Move the buttons", {0.5f, 1}, {560, 104}, {0, -540});
    MainUIController* ui = &c;
    OnChoose(arrange, [ui] { ui->ShowButtonsPositionManager(); });

    Item back = BackButton(look, c, page);
    Column({&size, &opacity, &arrange, &back});
    AddPage(c, page, opener, size);
}
