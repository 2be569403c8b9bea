#pragma once
// Input actions: named things the player does ("Jump", "Joy"), grouped in maps, bound to controls by
// binding paths, loaded from a JSON description (see InputActionAsset::FromJson for the format).
//
// Phases:
// - A Button action is actuated while its strongest bound control is at 0.5 or more. Going from rest to
//   actuated fires started then performed; dropping below 0.5 again fires canceled. It follows the most
//   actuated of its controls: with two bound keys held, releasing one fires nothing.
// - A Value action's value is that of its most deflected bound control. Leaving 0 fires started, every
//   change while non-zero fires performed (the first one right after started), returning to 0 fires
//   canceled. Dead zones and thresholds are the game's business.
// - A disabled action fires nothing. Disable() fires no canceled. An action enabled while one of its
//   controls is held ignores what it finds: a Button action waits until it has returned to rest and is
//   pressed anew; a Value action reports from the next change of its value. An action with
//   pressHeldOnEnable set instead takes what it finds as a press (fires started and performed at once),
//   so a walk held through a scene change keeps walking.
//
// Actions listen to one InputSystem: the asset's (SetInputSystem), or else the current one when they
// are enabled. Callbacks may attach and detach callbacks, enable and disable actions, and destroy the
// asset from inside a callback.
#include "engine/input/CallbackList.h"
#include "engine/input/Controls.h"
#include "engine/input/InputSystem.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm {

class InputAction;
class InputActionMap;
class InputActionAsset;

enum class InputActionType { Button, Value };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

struct InputBinding {
    std::string name;
    std::string id;
    std::string path; // as written in the description
    // The path that replaces it (the player's choice), empty when none does.
    std::string overridePath;
    ControlId control = -1;          // the control of the override if there is one, else of the path
    std::string action;              // name of the action in the same map
    std::vector<std::string> groups; // the description's "groups", split at ';'
};

// What a started, performed or canceled callback receives.
class CallbackContext {
  public:
    CallbackContext(InputAction& action, InputActionPhase phase, float value, ControlId control)
        : action_(&action), phase_(phase), value_(value), control_(control) {}

    // float (or any arithmetic type) gives the action's value; bool gives whether it is at least 0.5.
    template <class T> T ReadValue() const {
        if constexpr (std::is_same_v<T, bool>) {
            return std::fabs(value_) >= 0.5f;
        } else {
            static_assert(std::is_arithmetic_v<T>, "input actions hold one number");
            return static_cast<T>(value_);
        }
    }
    InputActionPhase Phase() const { return phase_; }
    bool Started() const { return phase_ == InputActionPhase::Started; }
    bool Performed() const { return phase_ == InputActionPhase::Performed; }
    bool Canceled() const { return phase_ == InputActionPhase::Canceled; }
    // The control that drove this phase change.
    ControlId Control() const { return control_; }
    std::string_view ControlPath() const {
        return control_ >= 0 ? qm::ControlPath(control_) : std::string_view();
    }
    InputAction& Action() const { return *action_; }

  private:
    InputAction* action_;
    InputActionPhase phase_;
    float value_;
    ControlId control_;
};

class InputAction final : private ControlWatcher {
  public:
    using Callbacks = CallbackList<const CallbackContext&>;

    InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                std::string expectedControlType);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionType Type() const { return type_; }
    const std::string& ExpectedControlType() const { return expectedControlType_; }
    InputActionMap& Map() const { return *map_; }
    const std::vector<InputBinding>& Bindings() const { return bindings_; }

    void Enable();
    void Disable();
    bool Enabled() const { return enabled_; }
    // Disabled, Waiting (at rest), Started/Performed (in progress).
    InputActionPhase Phase() const { return phase_; }
    // The current value (Button: strength of the strongest control; Value: the value). 0 when disabled.
    float ReadValue() const { return enabled_ ? value_ : 0.0f; }
    bool IsPressed() const {
        return enabled_ && phase_ == InputActionPhase::Performed && type_ == InputActionType::Button;
    }
    ControlId ActiveControl() const { return activeControl_; }

    // Binding overrides: the control of binding `index` (of Bindings()) becomes that of `path`; the
    // description's path stays as the default. False, and nothing changed, for an index out of range or
    // an unknown path. An override of the default's own path removes the override.
    bool ApplyBindingOverride(std::size_t index, std::string_view path);
    void RemoveBindingOverride(std::size_t index);
    void RemoveAllBindingOverrides();
    // The path in effect: the override's, else the description's.
    std::string_view EffectivePath(std::size_t index) const;
    // The indices of Bindings() whose controls are on this device, in order.
    std::vector<std::size_t> BindingIndices(DeviceKind device) const;

    // Enable() takes a control held at that moment as pressed instead of waiting for a new press.
    bool pressHeldOnEnable = false;

    Callbacks started;
    Callbacks performed;
    Callbacks canceled;

  private:
    friend class InputActionMap;
    friend class InputActionAsset;

    void OnControlChanged(ControlId control) override;
    void OnInputSystemGone() override;
    void Attach();
    void Detach();
    void Refresh(); // bindings or system changed
    void Evaluate(float* magnitude, float* value, ControlId* control) const;

    InputActionMap* map_;
    std::string name_;
    std::string id_;
    InputActionType type_;
    std::string expectedControlType_;
    std::vector<InputBinding> bindings_;

    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    float value_ = 0;
    bool inProgress_ = false;
    bool suppressed_ = false;
    ControlId activeControl_ = -1;
    std::vector<ControlId> controls_;
    InputSystem* system_ = nullptr;
    InputSystem::WatchId watchId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class InputActionMap {
  public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionAsset& Asset() const { return *asset_; }
    std::vector<InputAction*> Actions() const;
    InputAction* FindAction(std::string_view name) const;
    const std::vector<InputBinding>& Bindings() const { return bindings_; }

    void Enable();
    void Disable();
    // True while any of its actions is enabled.
    bool Enabled() const;

    // Building in code (the JSON loader uses these; it checks names, ids and paths, these do not).
    InputAction& AddAction(std::string name, std::string id, InputActionType type,
                           std::string expectedControlType = "");
    // False when the binding names no action of this map or no known control.
    bool AddBinding(InputBinding binding);

  private:
    friend class InputAction;
    // Its copy of an action's binding follows an override.
    void SyncBinding(const InputBinding& binding);

    InputActionAsset* asset_;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
};

class InputActionAsset {
  public:
    explicit InputActionAsset(std::string name);
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    // The description:
    //   {"name": "PlayerControlls",
    //    "maps": [{"name": "Gameplay", "id": "...",
    //              "actions": [{"name": "Jump", "type": "Button", "id": "...", "expectedControlType":
    //              "Button"}], "bindings": [{"name": "", "id": "...", "path": "<Keyboard>/w", "interactions":
    //              "",
    //                            "processors": "", "groups": "", "action": "Jump",
    //                            "isComposite": false, "isPartOfComposite": false}]}],
    //    "controlSchemes": []}
    // Null, with *error naming the place and the fault, for malformed JSON, a missing or mistyped member,
    // an unknown member, an unknown control path, a binding naming a missing action, a duplicate id or
    // name, or what the game does not support (composites, interactions, processors, PassThrough).
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text, std::string* error);
    // As FromJson, the error starting with the path.
    static std::unique_ptr<InputActionAsset> FromFile(const std::string& path, std::string* error);

    const std::string& Name() const { return name_; }
    std::vector<InputActionMap*> Maps() const;
    InputActionMap* FindMap(std::string_view name) const;
    // "Map/Action", or "Action" for the first action of that name in any map.
    InputAction* FindAction(std::string_view name) const;
    std::vector<InputAction*> AllActions() const;
    // Every action's binding overrides removed.
    void RemoveAllBindingOverrides();
    bool Contains(const InputAction& action) const;
    const std::vector<std::string>& ControlSchemes() const { return controlSchemes_; }

    void Enable();
    void Disable();
    bool Enabled() const; // any action enabled

    // The system the actions listen to; null (the default) means InputSystem::Current() at Enable().
    void SetInputSystem(InputSystem* system);
    InputSystem* GetInputSystem() const { return system_; }

    // Only bindings whose groups contain the mask count (no mask: all bindings).
    void SetBindingMask(std::optional<std::string> group);
    const std::optional<std::string>& BindingMask() const { return bindingMask_; }
    // Only bindings to controls of these devices count (none given: all devices).
    void SetDevices(std::optional<std::vector<DeviceKind>> devices);
    const std::optional<std::vector<DeviceKind>>& Devices() const { return devices_; }
    bool BindingCounts(const InputBinding& binding) const;

    InputActionMap& AddMap(std::string name, std::string id);
    void AddControlScheme(std::string name) { controlSchemes_.push_back(std::move(name)); }

  private:
    void RefreshActions();

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<std::string> controlSchemes_;
    InputSystem* system_ = nullptr;
    std::optional<std::string> bindingMask_;
    std::optional<std::vector<DeviceKind>> devices_;
};

} // namespace qm
