#include "game/ui/TouchButtonsPanel.h"

#include <cmath>

#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISlider.h"
#include "game/player/TouchButtonSettings.h"

std::string TouchButtonsPanel::FormatPercent(int percent) {
    return std::to_string(percent) + " %";
}

void TouchButtonsPanel::UpdateValues() {
    const int size = TouchButtonSettings::GetSize(), opacity = TouchButtonSettings::GetOpacity();
    if (qm::UISlider* s = SizeSlider.get()) s->SetValueWithoutNotify(static_cast<float>(size));
    if (qm::UISlider* s = OpacitySlider.get()) s->SetValueWithoutNotify(static_cast<float>(opacity));
    if (qm::UIText* t = SizeText.get()) t->text = FormatPercent(size);
    if (qm::UIText* t = OpacityText.get()) t->text = FormatPercent(opacity);
}

void TouchButtonsPanel::SizeChanged(float value) {
    TouchButtonSettings::SetSize(static_cast<int>(std::lround(value)));
    UpdateValues();
}

void TouchButtonsPanel::OpacityChanged(float value) {
    TouchButtonSettings::SetOpacity(static_cast<int>(std::lround(value)));
    UpdateValues();
}
