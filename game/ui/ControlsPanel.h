#pragma once
// The controls page of the pause menu: each of the wizard's actions with its keys and
// its pad button. Choosing a cell waits for the next press of that device ("Press a
// key..."), which becomes the action's; Escape or the pad's back button give up
// waiting. A press that another action had moves that action onto the old one, and the
// page says so. "Defaults" puts every control back.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Controls.h"

namespace qm {
class InputSystem;
class UIText;
} // namespace qm
class GamepadUiButton;

class ControlsPanel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ControlsPanel)
    static constexpr const char* PressKey = "Press a key...";
    static constexpr const char* PressButton = "Press a button...";

    struct Row {
        std::string action;
        qm::Ref<qm::UIText> KeyboardText;
        qm::Ref<qm::UIText> PadText;
        qm::Ref<GamepadUiButton> KeyboardCell;
        qm::Ref<GamepadUiButton> PadCell;
    };
    std::vector<Row> Rows;
    qm::Ref<qm::UIText> StatusText;

    // Waits for a press for the row's action on the device; choosing the cell that is
    // waiting again gives up.
    void Choose(size_t row, qm::DeviceKind device);
    void CancelCapture();
    void ResetToDefaults();
    bool capturing() const { return _row >= 0; }
    size_t captureRow() const { return static_cast<size_t>(_row); }
    qm::DeviceKind captureDevice() const { return _device; }

    // The menu's first look at each frame's keys and buttons: while waiting, the page
    // takes them all and the menu sees none (true).
    bool TakeInput(qm::InputSystem& input);

    // The cells and the hint as the live bindings and the pad in use give them.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Refresh(); }

  private:
    void Capture(qm::InputSystem& input, qm::ControlId control);

    int _row = -1;
    qm::DeviceKind _device = qm::DeviceKind::Keyboard;
    std::int64_t _chosenFrame = -1;
    std::string _status;
};
