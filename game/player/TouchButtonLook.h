#pragma once
// Gives the on-screen touch buttons the player's chosen size. Each button is scaled about
// the position the layout gives it (so the layout editor's positions keep their meaning),
// and one that would then reach past an edge of the screen is pushed back inside it. Its
// opacity is the fade's business (InGameInputController).
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class UIRect;
}

class TouchButtonLook : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TouchButtonLook)
    std::vector<qm::Ref<qm::UIRect>> Buttons;

    // Scales every button to the stored size and keeps it on the screen.
    void Apply();
    // The pivot that keeps a button of this scale inside its parent: the centre unless
    // that puts an edge outside, else the point that brings the edge back to the parent's.
    static qm::Vec2 PivotKeepingInside(const qm::UIRect& button, float scale);

    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }
};
