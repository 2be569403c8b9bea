/*
 * Holds one live set of controls for the run, with the player's overrides on it, and keeps it in
 * step with the key-value store. Readers and writers alike go through Synced, which parses the
 * stored text again only when it differs from the text last read. Rebind and ResetToDefaults
 * change the live set, write it back with Store and then fire Changed. Wizards have their own
 * assets, which receive the overrides through ApplyTo, while Path, Names and Fill turn the live
 * bindings into text for the player.
 */
#include "game/player/ControlBindings.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/input/BindingOverrides.h"
#include "engine/input/ControlNames.h"
#include "engine/input/InputAction.h"
#include "engine/store/KeyValueStore.h"
#include "game/player/PlayerControlls.h"

qm::Event ControlBindings::Changed;

namespace {

struct LiveState {
    std::unique_ptr<PlayerControlls> controls;
    std::string readText; // the stored text the overrides were read from
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
LiveState& State() {
    static LiveState state;
    return state;
}

// A new run reads its bindings from its own store.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the control bindings", [] {
    // Destroys the live set, so a reference obtained from Live must not be kept across a new run.
    State().controls.reset();
    State().readText.clear();
    ControlBindings::Changed.Clear();
});

// Reads the store again when its value is not the one last read (after a full reset, say).
PlayerControlls& Synced() {
    LiveState& s = State();
    std::string text = qm::Store().GetString(ControlBindings::StoreKey, "");
    if (s.controls && text == s.readText) return *s.controls;
    if (!s.controls) s.controls = std::make_unique<PlayerControlls>();
    s.readText = text;
    if (text.empty()) {
        s.controls->asset->RemoveAllBindingOverrides();
        return *s.controls;
    }
    std::string error;
    if (!qm::LoadBindingOverrides(*s.controls->asset, text, &error)) {
        qm::Log::Error(std::string("Stored controls under ") + ControlBindings::StoreKey + " refused (" +
                       error + "); the default controls are kept");
        // With the key gone and readText empty, the next call finds the two equal and returns
        // early, so the error is not logged again.
        qm::Store().DeleteKey(ControlBindings::StoreKey);
        s.readText.clear();
    }
    return *s.controls;
}

void Store(PlayerControlls& live) {
    std::string text = qm::SaveBindingOverrides(*live.asset);
    // "{}" is the text of a set without overrides. It is stored as no key at all, which Synced
    // reads as the defaults.
    if (text == "{}") {
        qm::Store().DeleteKey(ControlBindings::StoreKey);
        text.clear();
    } else {
        qm::Store().SetString(ControlBindings::StoreKey, text);
    }
    // Remembers our own write, so the next Synced does not parse it again.
    State().readText = text;
}

// Finds only the actions listed in Actions, which is what keeps Rebind off the others; Path and
// Names look actions up without this limit.
qm::InputAction* Find(const PlayerControlls& live, std::string_view action) {
    for (const ControlBindings::Rebindable& r : ControlBindings::Actions()) {
        if (action == r.action) return live.asset->FindAction(std::string("Gameplay/") + r.action);
    }
    return nullptr;
}

std::optional<std::size_t> RebindableIndex(const qm::InputAction& a, qm::DeviceKind device) {
    std::vector<std::size_t> indices = a.BindingIndices(device);
    if (indices.empty()) return std::nullopt;
    return indices.front();
}

} // namespace

const std::vector<ControlBindings::Rebindable>& ControlBindings::Actions() {
    // Each action name must match one in the "Gameplay" map, since Find builds its lookup path
    // from it.
    static const std::vector<Rebindable> actions = {
        {"MoveLeft", "Walk left"}, {"MoveRight", "Walk right"}, {"Jump", "Jump"},
        {"Shoot", "Shoot"},        {"Use", "Use a door"},
    };
    return actions;
}

const PlayerControlls& ControlBindings::Live() {
    return Synced();
}

void ControlBindings::ApplyTo(qm::InputActionAsset& asset) {
    const PlayerControlls& live = Synced();
    for (qm::InputAction* from : live.asset->AllActions()) {
        qm::InputAction* to = asset.FindAction(from->Map().Name() + "/" + from->Name());
        // Overrides are copied by index, so an action whose number of bindings differs is left
        // alone.
        if (!to || to->Bindings().size() != from->Bindings().size()) continue;
        for (std::size_t i = 0; i < from->Bindings().size(); ++i) {
            // An empty override is copied too, as a removal; otherwise an asset that had an older
            // choice would keep it after a reset.
            if (from->Bindings()[i].overridePath.empty())
                to->RemoveBindingOverride(i);
            else
                to->ApplyBindingOverride(i, from->Bindings()[i].overridePath);
        }
    }
}

bool ControlBindings::Bindable(qm::ControlId control, qm::DeviceKind device) {
    // The range is checked first, before the id is used in any lookup.
    if (control < 0 || control >= qm::ControlCount()) return false;
    if (qm::ControlDevice(control) != device || qm::ControlTypeOf(control) != qm::ControlType::Button)
        return false;
    std::string_view path = qm::ControlPath(control);
    for (std::string_view kept :
         {"<Keyboard>/escape", "<Keyboard>/f11", "<Gamepad>/start", "<Gamepad>/select"})
        if (path == kept) return false;
    return true;
}

ControlBindings::Result ControlBindings::Rebind(std::string_view action, qm::DeviceKind device,
                                                qm::ControlId control) {
    Result result;
    PlayerControlls& live = Synced();
    qm::InputAction* a = Find(live, action);
    if (!a || !Bindable(control, device)) return result;
    std::optional<std::size_t> index = RebindableIndex(*a, device);
    if (!index) return result;
    // Choosing the control already in place is no change: nothing is stored and Changed stays
    // silent.
    if (a->Bindings()[*index].control == control) return result;
    std::string old(a->EffectivePath(*index));
    // Whoever holds the control takes this binding's old one, so no key does two things.
    for (qm::InputAction* other : live.asset->AllActions()) {
        for (std::size_t i = 0; i < other->Bindings().size(); ++i) {
            if (other == a && i == *index) continue;
            if (other->Bindings()[i].control != control) continue;
            other->ApplyBindingOverride(i, old);
            // A swap inside one action is not reported as a move: with Jump on W and ↑, choosing ↑
            // for the first binding gives the second W and leaves movedAction empty.
            if (other != a) {
                result.movedAction = other->Name();
                result.movedTo = old;
            }
        }
    }
    a->ApplyBindingOverride(*index, qm::ControlPath(control));
    result.changed = true;
    // Stored before Changed fires, so listeners find the new choice in the store as well as in the
    // live set.
    Store(live);
    Changed.Invoke();
    return result;
}

void ControlBindings::ResetToDefaults() {
    PlayerControlls& live = Synced();
    live.asset->RemoveAllBindingOverrides();
    // Without overrides this deletes the key. Changed fires even if the defaults were already in
    // effect.
    Store(live);
    Changed.Invoke();
}

bool ControlBindings::AtDefaults() {
    return qm::SaveBindingOverrides(*Synced().asset) == "{}";
}

std::string ControlBindings::Path(std::string_view action, qm::DeviceKind device) {
    const PlayerControlls& live = Synced();
    const qm::InputAction* a = live.asset->FindAction(std::string("Gameplay/") + std::string(action));
    if (!a) return "";
    std::optional<std::size_t> index = RebindableIndex(*a, device);
    return index ? std::string(a->EffectivePath(*index)) : std::string();
}

std::string ControlBindings::Names(std::string_view action, qm::DeviceKind device, SDL_GameControllerType pad,
                                   std::string_view separator) {
    const PlayerControlls& live = Synced();
    const qm::InputAction* a = live.asset->FindAction(std::string("Gameplay/") + std::string(action));
    if (!a) return "";
    std::string out;
    for (std::size_t i : a->BindingIndices(device)) {
        if (!out.empty()) out += separator;
        out += qm::ControlDisplayName(a->Bindings()[i].control, pad);
    }
    return out;
}

std::string ControlBindings::Fill(std::string_view text, SDL_GameControllerType pad) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('{', at);
        size_t close = open == std::string_view::npos ? open : text.find('}', open);
        // Covers both a missing "{" and one that is never closed; the rest is then copied
        // unchanged after the loop.
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        std::string_view inside = text.substr(open + 1, close - open - 1);
        std::string names;
        for (auto [prefix, device] : {std::pair{std::string_view("keys:"), qm::DeviceKind::Keyboard},
                                      std::pair{std::string_view("pad:"), qm::DeviceKind::Gamepad}}) {
            if (inside.substr(0, prefix.size()) == prefix)
                names = Names(inside.substr(prefix.size()), device, pad);
        }
        // No names means an unknown prefix or action, or no binding on that device, so the braces
        // are copied as written.
        if (names.empty())
            out.append(text.substr(open, close - open + 1));
        else
            out += names;
        // Goes on behind the brace, so inserted names are not scanned themselves. In "{keys:Jump}
        // to jump" the brace closes at 10, and the search resumes at 11.
        at = close + 1;
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

std::string ControlBindings::Label(std::string_view action) {
    for (const Rebindable& r : Actions()) {
        if (action == r.action) return r.label;
    }
    return std::string(action);
}
