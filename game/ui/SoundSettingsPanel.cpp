/*
 * Copies the stored volumes to the two sliders and moves a slider by tenths.
 */
#include "game/ui/SoundSettingsPanel.h"

#include <cmath>

#include "engine/ui/UISlider.h"
#include "game/audio/SFXController.h"

void SoundSettingsPanel::UpdateSliders() {
    // Set without notifying, so that merely showing a volume does not set off the event that
    // stores it.
    if (qm::UISlider* m = MusicSlider.get()) m->SetValueWithoutNotify(SFXController::MusicVolume);
    if (qm::UISlider* e = EffectsSlider.get()) e->SetValueWithoutNotify(SFXController::EffectsVolume);
}

bool SoundSettingsPanel::StepSlider(qm::UISlider* slider, int direction) {
    if (!slider) return false;
    float before = slider->value();
    // On the tenths, so that ten steps always reach an end.
    float next = std::round(before * 10 + static_cast<float>(direction)) / 10;
    // From 0.34 a step up gives 4.4, rounded to 4, so 0.4; a step down gives 0.2.
    slider->SetValue(next);
    // Read back from the slider, since it may not have taken the value asked for.
    return slider->value() != before;
}
