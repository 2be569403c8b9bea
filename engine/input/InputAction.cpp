/*
 * Turns control changes reported by an InputSystem into started, performed and canceled callbacks,
 * and holds the tree of asset, maps and actions that owns the bindings. An enabled action
 * registers as a watcher for the controls of those bindings its asset lets count; on a report it
 * reads its controls again, picks the strongest and compares it with the state it remembers.
 * Changing a binding, the mask, the devices or the system leads to Refresh, which registers an
 * enabled action afresh and forgets a press in progress. A callback may destroy or disable the
 * action that fired it, so the state is checked again before a second callback.
 */
#include "engine/input/InputAction.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace qm {
namespace {
// The press point is inclusive: 0.5 is pressed, 0.49 is not. CallbackContext::ReadValue<bool> has
// its own 0.5f, so change both together.
constexpr float kPressPoint = 0.5f;
}

// ------------------------------------------------------------------------------------------- InputAction

InputAction::InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                         std::string expectedControlType)
    : map_(&map), name_(std::move(name)), id_(std::move(id)), type_(type),
      expectedControlType_(std::move(expectedControlType)) {}

InputAction::~InputAction() {
    *alive_ = false;
    // Unregisters the watcher, since the system holds a bare pointer to this action.
    Detach();
}

// Attach first records what is held as already known. With pressHeldOnEnable that record is wiped
// and a change is played through OnControlChanged, which fires only if something is really held.
void InputAction::Enable() {
    if (enabled_) return;
    enabled_ = true;
    Attach();
    if (!pressHeldOnEnable || system_ == nullptr || controls_.empty()) return;
    // Report what is held now as if it had just been pressed.
    suppressed_ = false;
    // A Value action ignores a value equal to the remembered one, so a stick held at 0.7 would
    // fire nothing if 0.7 stayed here.
    value_ = 0;
    // Keep this call last: a callback it fires may destroy the action.
    OnControlChanged(controls_.front());
}

// OnControlChanged depends on enabled_ and inProgress_ going false here to skip performed when a
// started callback disables the action.
void InputAction::Disable() {
    if (!enabled_) return;
    enabled_ = false;
    Detach();
    phase_ = InputActionPhase::Disabled;
    value_ = 0;
    inProgress_ = false;
    suppressed_ = false;
    activeControl_ = -1;
}

// Starts from a clean waiting state, registers for the counting controls and takes their present
// value as the baseline. With no system the action stays enabled but hears nothing until a later
// Refresh finds one.
void InputAction::Attach() {
    InputSystem* system = map_->Asset().GetInputSystem();
    if (system == nullptr) system = InputSystem::Current();
    phase_ = InputActionPhase::Waiting;
    inProgress_ = false;
    suppressed_ = false;
    value_ = 0;
    activeControl_ = -1;
    if (system == nullptr) {
        Log::Error("input: action " + map_->Name() + "/" + name_ + " was enabled with no input system");
        return;
    }
    // Must be set before Evaluate below, which reads through it.
    system_ = system;
    controls_.clear();
    for (const InputBinding& b : bindings_) {
        if (map_->Asset().BindingCounts(b)) controls_.push_back(b.control);
    }
    watchId_ = system_->AddWatcher(this, controls_);

    // What is held at this moment does not count as a press (Enable may take it as one).
    float magnitude = 0;
    Evaluate(&magnitude, &value_, &activeControl_);
    // Buttons keep strength without sign, so a stick at -0.7 is stored as 0.7. That is past the
    // press point, so the action stays suppressed until OnControlChanged sees it drop below 0.5.
    if (type_ == InputActionType::Button) {
        value_ = magnitude;
        suppressed_ = magnitude >= kPressPoint;
    }
}

void InputAction::Detach() {
    if (system_ != nullptr && watchId_ != 0) system_->RemoveWatcher(watchId_);
    system_ = nullptr;
    watchId_ = 0;
}

// Attach resets the state, so a press in progress ends without canceled and a Button still held
// must be released first. pressHeldOnEnable plays no part here.
void InputAction::Refresh() {
    if (!enabled_) return;
    Detach();
    Attach();
}

// Drops the pointer without RemoveWatcher, so that Detach will not call a system that is gone. The
// action still counts as enabled.
void InputAction::OnInputSystemGone() {
    system_ = nullptr;
    watchId_ = 0;
}

void InputAction::Evaluate(float* magnitude, float* value, ControlId* control) const {
    // Below any magnitude, so the first control is taken even at 0. With no controls, the caller's
    // control is left as it was.
    float best = -1;
    *magnitude = 0;
    *value = 0;
    for (ControlId c : controls_) {
        float v = system_->ReadControl(c);
        if (std::fabs(v) > best) {
            best = std::fabs(v);
            *magnitude = best;
            *value = v;
            *control = c;
        }
    }
}

// Works from the combined state of all counting controls; the changed control only names the
// source when the action comes to rest.
void InputAction::OnControlChanged(ControlId changed) {
    if (!enabled_ || system_ == nullptr) return;
    float magnitude = 0;
    float value = 0;
    ControlId strongest = changed;
    Evaluate(&magnitude, &value, &strongest);
    // A copy of the shared flag outlives the action, so it can still be read after a callback has
    // destroyed it.
    std::shared_ptr<bool> alive = alive_;

    if (type_ == InputActionType::Button) {
        bool actuated = magnitude >= kPressPoint;
        value_ = magnitude;
        if (suppressed_) {
            if (!actuated) suppressed_ = false;
            return;
        }
        if (actuated && !inProgress_) {
            inProgress_ = true;
            activeControl_ = strongest;
            // Set before started fires, so IsPressed() is already true inside that callback.
            phase_ = InputActionPhase::Performed;
            started.Fire(CallbackContext(*this, InputActionPhase::Started, magnitude, strongest));
            // The flag must be tested first, because the other two are members of an action that
            // may be gone. inProgress_ also catches a callback that disabled and enabled the
            // action again.
            if (!*alive || !enabled_ || !inProgress_) return;
            performed.Fire(CallbackContext(*this, InputActionPhase::Performed, magnitude, strongest));
        } else if (!actuated && inProgress_) {
            inProgress_ = false;
            activeControl_ = changed;
            phase_ = InputActionPhase::Waiting;
            canceled.Fire(CallbackContext(*this, InputActionPhase::Canceled, magnitude, changed));
        } else if (actuated) {
            // Still pressed, perhaps through another key: only the driving control is updated and
            // nothing fires.
            activeControl_ = strongest;
        }
        return;
    }

    if (value == value_) return; // a weaker control moved
    value_ = value;
    if (value != 0) {
        activeControl_ = strongest;
        if (!inProgress_) {
            inProgress_ = true;
            phase_ = InputActionPhase::Started;
            started.Fire(CallbackContext(*this, InputActionPhase::Started, value, strongest));
            if (!*alive || !enabled_ || !inProgress_) return;
        }
        phase_ = InputActionPhase::Performed;
        performed.Fire(CallbackContext(*this, InputActionPhase::Performed, value, strongest));
    } else if (inProgress_) {
        // An action enabled with its control held, then released, never got here with inProgress_
        // set, so it fires no canceled.
        inProgress_ = false;
        activeControl_ = changed;
        phase_ = InputActionPhase::Waiting;
        canceled.Fire(CallbackContext(*this, InputActionPhase::Canceled, 0.0f, changed));
    }
}

// Compares controls rather than text, so the default path in another letter case also clears the
// override. The control, the map's copy and the registration are then brought up to date in that
// order.
bool InputAction::ApplyBindingOverride(std::size_t index, std::string_view path) {
    if (index >= bindings_.size()) return false;
    auto control = FindControl(path);
    if (!control) return false;
    InputBinding& b = bindings_[index];
    auto original = FindControl(b.path);
    if (original && *original == *control) {
        b.overridePath.clear();
    } else {
        b.overridePath = ControlPath(*control);
    }
    b.control = *control;
    map_->SyncBinding(b);
    Refresh();
    return true;
}

void InputAction::RemoveBindingOverride(std::size_t index) {
    if (index >= bindings_.size() || bindings_[index].overridePath.empty()) return;
    ApplyBindingOverride(index, bindings_[index].path);
}

void InputAction::RemoveAllBindingOverrides() {
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        RemoveBindingOverride(i);
}

// The view points into the binding's own string, so do not keep it across a change of override.
std::string_view InputAction::EffectivePath(std::size_t index) const {
    if (index >= bindings_.size()) return {};
    const InputBinding& b = bindings_[index];
    return b.overridePath.empty() ? std::string_view(b.path) : std::string_view(b.overridePath);
}

std::vector<std::size_t> InputAction::BindingIndices(DeviceKind device) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].control >= 0 && ControlDevice(bindings_[i].control) == device) out.push_back(i);
    }
    return out;
}

// ---------------------------------------------------------------------------------------- InputActionMap

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(&asset), name_(std::move(name)), id_(std::move(id)) {}

std::vector<InputAction*> InputActionMap::Actions() const {
    std::vector<InputAction*> out;
    out.reserve(actions_.size());
    for (const auto& a : actions_)
        out.push_back(a.get());
    return out;
}

// Returns the first match in the order added; AddAction does not refuse a repeated name.
InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : actions_) {
        if (a->Name() == name) return a.get();
    }
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& a : actions_)
        a->Enable();
}

void InputActionMap::Disable() {
    for (const auto& a : actions_)
        a->Disable();
}

bool InputActionMap::Enabled() const {
    return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->Enabled(); });
}

// Actions are held by pointer so that their addresses stay put when the vector grows; the returned
// reference and the watcher registration rely on it.
InputAction& InputActionMap::AddAction(std::string name, std::string id, InputActionType type,
                                       std::string expectedControlType) {
    actions_.push_back(std::make_unique<InputAction>(*this, std::move(name), std::move(id), type,
                                                     std::move(expectedControlType)));
    return *actions_.back();
}

bool InputActionMap::AddBinding(InputBinding binding) {
    InputAction* action = FindAction(binding.action);
    if (action == nullptr) return false;
    // A control set by the caller is taken as given, and the path is looked up only when there is
    // none.
    if (binding.control < 0) {
        auto control = FindControl(binding.path);
        if (!control) return false;
        binding.control = *control;
    }
    // The action and the map each keep a copy, so the move must come second. SyncBinding keeps the
    // map's copy in step later.
    action->bindings_.push_back(binding);
    bindings_.push_back(std::move(binding));
    action->Refresh();
    return true;
}

void InputActionMap::SyncBinding(const InputBinding& binding) {
    for (InputBinding& b : bindings_) {
        if (b.id == binding.id && b.action == binding.action) {
            b.overridePath = binding.overridePath;
            b.control = binding.control;
        }
    }
}

// -------------------------------------------------------------------------------------- InputActionAsset

InputActionAsset::InputActionAsset(std::string name) : name_(std::move(name)) {}

InputActionAsset::~InputActionAsset() = default;

std::vector<InputActionMap*> InputActionAsset::Maps() const {
    std::vector<InputActionMap*> out;
    out.reserve(maps_.size());
    for (const auto& m : maps_)
        out.push_back(m.get());
    return out;
}

InputActionMap* InputActionAsset::FindMap(std::string_view name) const {
    for (const auto& m : maps_) {
        if (m->Name() == name) return m.get();
    }
    return nullptr;
}

// "Gameplay/Jump" is cut at the first slash into map "Gameplay" and action "Jump". Without a slash
// the maps are searched in the order added.
InputAction* InputActionAsset::FindAction(std::string_view name) const {
    auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindMap(name.substr(0, slash));
        return map != nullptr ? map->FindAction(name.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : maps_) {
        if (InputAction* a = m->FindAction(name)) return a;
    }
    return nullptr;
}

std::vector<InputAction*> InputActionAsset::AllActions() const {
    std::vector<InputAction*> out;
    for (const auto& m : maps_) {
        auto actions = m->Actions();
        out.insert(out.end(), actions.begin(), actions.end());
    }
    return out;
}

void InputActionAsset::RemoveAllBindingOverrides() {
    for (InputAction* a : AllActions())
        a->RemoveAllBindingOverrides();
}

bool InputActionAsset::Contains(const InputAction& action) const {
    return &action.Map().Asset() == this;
}

void InputActionAsset::Enable() {
    for (const auto& m : maps_)
        m->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& m : maps_)
        m->Disable();
}

bool InputActionAsset::Enabled() const {
    return std::any_of(maps_.begin(), maps_.end(), [](const auto& m) { return m->Enabled(); });
}

void InputActionAsset::SetInputSystem(InputSystem* system) {
    // Leaving early keeps held buttons and values as they are; a refresh would reset them.
    if (system_ == system) return;
    system_ = system;
    RefreshActions();
}

void InputActionAsset::SetBindingMask(std::optional<std::string> group) {
    bindingMask_ = std::move(group);
    RefreshActions();
}

void InputActionAsset::SetDevices(std::optional<std::vector<DeviceKind>> devices) {
    devices_ = std::move(devices);
    RefreshActions();
}

// Both filters must pass. With a mask set, a binding without groups does not count; with a device
// list that is present but empty, none does.
bool InputActionAsset::BindingCounts(const InputBinding& binding) const {
    if (bindingMask_ &&
        std::find(binding.groups.begin(), binding.groups.end(), *bindingMask_) == binding.groups.end()) {
        return false;
    }
    if (devices_ &&
        std::find(devices_->begin(), devices_->end(), ControlDevice(binding.control)) == devices_->end()) {
        return false;
    }
    return true;
}

InputActionMap& InputActionAsset::AddMap(std::string name, std::string id) {
    maps_.push_back(std::make_unique<InputActionMap>(*this, std::move(name), std::move(id)));
    return *maps_.back();
}

void InputActionAsset::RefreshActions() {
    for (const auto& m : maps_) {
        for (InputAction* a : m->Actions())
            a->Refresh();
    }
}

} // namespace qm
