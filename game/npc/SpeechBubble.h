#pragma once
// A speech bubble over someone who talks: a rounded pale plate with a dark outline and
// a tail whose tip points down at the speaker, the words in the game's font, dark on the
// plate, wrapped to a width of at most MaxTextWidth. It is drawn in the view's own
// pixels (one pixel of the bubble is one pixel of the world's art), over the world and
// under the UI, its tail's tip at its object's position plus `offset`; with a speaker's
// picture given, `offset` counts from the top of that picture instead (so a taller look
// raises the bubble with it).
//
// It shows and hides by fading its whole opacity over `fade` seconds of game time: every
// speaker of the game (the villagers, the merchant) talks through this one bubble.
#include <SDL_rect.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class Camera;
class SpriteRenderer;
} // namespace qm

class SpeechBubble : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpeechBubble)
    // All in the view's pixels (16 to a world unit).
    static constexpr int TextHeight = 8;     // the font's size
    static constexpr int MaxTextWidth = 64;  // words wrap to lines no wider than this
    static constexpr int PadX = 4, PadY = 1; // plate round the words, inside the outline
    static constexpr int TailHeight = 4;     // rows of the tail under the plate
    static constexpr int MaxLines = 5;       // words past these lines are cut off, with "..."

    std::string text;
    float alpha = 0;                     // the whole bubble's opacity: 0 hidden, 1 shown
    float fade = 0.25f;                  // seconds each fade in or out takes
    qm::Vec2 offset{};                   // the tail's tip from the object's position, world units
    qm::Ref<qm::SpriteRenderer> speaker; // or from the top of this picture

    // Fade in or out over `fade` seconds, from wherever the opacity is now.
    void Show();
    void Hide();

    struct Layout {
        std::vector<std::string> lines;
        int unit = 1;      // screen pixels per pixel of the bubble
        int pixelSize = 8; // the font's size on the screen
        SDL_Rect plate{};  // the plate with its outline, screen pixels
        SDL_Point tip{};   // the tail's tip (the top-left of its last pixel)
        SDL_Rect box() const { return {plate.x, plate.y, plate.w, plate.h + TailHeight * unit}; }
    };
    // Where the bubble stands on the screen the camera shows, at the size it is drawn.
    Layout LayOut(const qm::Camera& camera) const;
    // The words broken into lines no wider than maxWidth screen pixels (a word wider
    // than that stands alone on its line), stopping once there are maxLines.
    static std::vector<std::string> Wrap(const std::string& text, int pixelSize, float maxWidth,
                                         size_t maxLines = SIZE_MAX);

    // A line as the maps write it: an underscore for each space (a property of the
    // level sketches cannot hold one).
    static std::string FromMap(const std::string& property);

    void OnEnable() override;
    void OnDisable() override;

  private:
    uint64_t _overlay = 0;
};
