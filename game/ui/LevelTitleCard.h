#pragma once
// The level's name, shown for a moment when the wizard enters it: large letters on a
// dim plate a little wider than the name in the upper middle of the screen, clear of
// the HUD in its corners, over the UI and over the entry
// transition's cover, fading out at the end; a pause ends it at once. A scene whose level has no
// name shows nothing.
#include <string>

#include "engine/core/GameObject.h"

class LevelTitleCard : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LevelTitleCard)
    static constexpr double ShowSeconds = 2.5;
    static constexpr double FadeSeconds = 0.5; // the last part of ShowSeconds

    // The name on the screen now; empty once its time is up.
    const std::string& Shown() const { return _text; }
    // How opaque the name is now (1 until the fade, then down to 0).
    float Opacity() const;

    // Where a name and its plate stand on a screen of that size, in screen pixels.
    struct Layout {
        float scale = 1;
        int pixelSize = 16;
        float textX = 0, textY = 0;
        float plateX = 0, plateY = 0, plateWidth = 0, plateHeight = 0;
    };
    static Layout LayoutOn(const std::string& text, int screenWidth, int screenHeight);

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    std::string _text;
    double _shown = 0; // seconds of real time it has been up
    uint64_t _overlay = 0;
};
