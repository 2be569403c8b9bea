#pragma once
// The parts of the level UI beside the HUD: the pause menu with its pages and dialog,
// the secret banner and word panel, the hit flash, the speed-run clock, the frame-rate
// counter, and the touch-button layout editor.
namespace qm {
class GameObject;
}
class MainUIController;

// The on-screen buttons the layout editor moves.
struct TouchButtonSet {
    qm::GameObject* panel = nullptr;
    qm::GameObject* door = nullptr;
    qm::GameObject* left = nullptr;
    qm::GameObject* right = nullptr;
    qm::GameObject* shoot = nullptr;
    qm::GameObject* jump = nullptr;
};

// Builds them under the level UI's canvas and links them to its controller.
void BuildInGameMenus(qm::GameObject& ui, MainUIController& controller, const TouchButtonSet& buttons);
