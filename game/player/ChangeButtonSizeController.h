#pragma once
// The touch-button layout editor. In edit mode the game is paused, the five movable
// buttons (door, walk left, walk right, shoot, jump) show coloured backgrounds and the
// instructions, the door button is shown for placing, and a button held down follows
// the finger (or the mouse). Leaving edit mode stores the layout under "QMButtonPositions";
// the stored layout is applied whenever the editor is enabled, in every level.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/player/ButtonPositionData.h"

namespace qm {
class UIImage;
class UIRect;
} // namespace qm

class ChangeButtonSizeController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ChangeButtonSizeController)
    std::string PPKey = "QMButtonPositions";
    ButtonPositionData DefaultButtonPositions;
    qm::Ref<qm::UIRect> OpenButton, LeftButton, RightButton, ShootButton, JumpButton;
    std::vector<qm::Ref<qm::UIImage>> ButtonBGs;
    qm::Ref<qm::GameObject> Instructions;
    qm::Ref<qm::UIRect> _selectedButton;
    static bool EditModeActive;
    bool _openDoorWasActive = false;
    qm::Color EditModeColor{0.984f, 0.949f, 0.212f, 0.35f}; // the palette's gold, see-through

    // Stored positions further than this from their anchor (canvas units) are refused.
    static constexpr float MaxStoredOffset = 4000;

    void EnableEditMode();
    void ExitEditMode();
    void ApplyDefaults();
    void ButtonDown(qm::UIRect* rect);
    void ButtonUp();
    void LoadPositions();
    void SavePositions();
    void ApplyPositions(const ButtonPositionData& data);
    void MoveButton();
    // The layout the five buttons have now.
    ButtonPositionData CurrentPositions() const;

    void OnEnable() override { LoadPositions(); }
    void Update() override { MoveButton(); }
    void OnDestroy() override;
};

// On each movable button: tells the editor when the button is pressed and let go.
class MoveableButton : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MoveableButton)
    qm::Ref<::ChangeButtonSizeController> ChangeButtonSizeController;
    qm::Ref<qm::UIRect> Button;

    void OnDown();
    void OnUp();
};
