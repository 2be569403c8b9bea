#pragma once
// A line of pixel-font text that stands in the level at its object's position
// (a price over a costume door, a level number over a door), drawn over the world
// and under the UI, at the screen's pixel size. Pictures (a hint's touch buttons)
// may stand before the words, each as tall as the line.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

class WorldLabel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WorldLabel)
    std::string text;
    int pixelSize = 32;
    qm::Color color{1, 1, 1, 1};
    qm::Color shadow{0.133f, 0.125f, 0.204f, 1}; // #222034, one pixel down and right
    qm::Vec2 offset{};                           // from the object's position, world units
    bool outline = false;                        // the shadow also all round the letters
    float plate = 0;                             // the opacity of a band of the shadow colour under them
    float plateWidth = 0;                        // the band at least this wide (screen pixels), centred
    float plateBelow = 0;             // the band reaches down over lines this far below (world units)
    float alpha = 1;                  // the whole label's opacity (words, shadow and band), for its fades
    std::vector<qm::Sprite> pictures; // drawn left to right before the words

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    uint64_t _overlay = 0;
};

// Fades the whole label to the opacity `to` (0..1) over `duration` seconds of game time.
qm::TweenHandle FadeLabel(WorldLabel& label, float to, float duration);
