/*
 * Builds the action set from the embedded JSON and connects its actions to one listener. The
 * constructor parses the asset, then finds the map, then the actions in it, and stops the program
 * at the first thing missing, so a constructed set has no null action. SetCallbacks relies on that
 * when it subscribes without checks.
 */
#include "game/player/PlayerControlls.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "game/player/PlayerControllsDescription.h"

const char* PlayerControlls::Description() {
    return kPlayerControllsDescription;
}

namespace {
// Returns a pointer into the map, which keeps ownership; it never returns null, because a missing
// name aborts.
qm::InputAction* MustFind(qm::InputActionMap* map, const char* name) {
    qm::InputAction* a = map->FindAction(name);
    if (!a) {
        // The description is part of the program; a missing action is a build fault.
        qm::Log::Error(std::string("PlayerControlls: the description has no action ") + name);
        std::abort();
    }
    return a;
}
} // namespace

PlayerControlls::PlayerControlls() {
    std::string error;
    asset = qm::InputActionAsset::FromJson(Description(), &error);
    if (!asset) {
        qm::Log::Error("PlayerControlls: " + error);
        std::abort();
    }
    m_Gameplay = asset->FindMap("Gameplay");
    if (!m_Gameplay) {
        qm::Log::Error("PlayerControlls: the description has no map Gameplay");
        std::abort();
    }
    m_Gameplay_Jump = MustFind(m_Gameplay, "Jump");
    m_Gameplay_Shoot = MustFind(m_Gameplay, "Shoot");
    m_Gameplay_MoveLeft = MustFind(m_Gameplay, "MoveLeft");
    m_Gameplay_MoveRight = MustFind(m_Gameplay, "MoveRight");
    m_Gameplay_Use = MustFind(m_Gameplay, "Use");
    m_Gameplay_Joy = MustFind(m_Gameplay, "Joy");
}

PlayerControlls::~PlayerControlls() = default;

// Replaces the current listener; null just disconnects it. The listener is held by raw pointer, so
// it must stay alive until another call here replaces or clears it.
void PlayerControlls::GameplayActions::SetCallbacks(IGameplayActions* instance) const {
    PlayerControlls& w = *m_Wrapper;
    // This order must match the handlers array below, since the two are paired by index.
    qm::InputAction* actions[] = {Jump(), Shoot(), MoveLeft(), MoveRight(), Use(), Joy()};
    if (w.m_GameplayActionsCallbackInterface) {
        size_t i = 0;
        // Ids are removed in the order they were added, three per action: MoveLeft, at index 2,
        // owns ids 6, 7 and 8. Changing one loop without the other would remove the wrong
        // subscriptions.
        for (qm::InputAction* a : actions) {
            a->started.Remove(w.m_callbackIds[i++]);
            a->performed.Remove(w.m_callbackIds[i++]);
            a->canceled.Remove(w.m_callbackIds[i++]);
        }
        w.m_callbackIds.clear();
    }
    w.m_GameplayActionsCallbackInterface = instance;
    if (!instance) return;
    using Handler = void (IGameplayActions::*)(const qm::CallbackContext&);
    Handler handlers[] = {&IGameplayActions::OnJump,     &IGameplayActions::OnShoot,
                          &IGameplayActions::OnMoveLeft, &IGameplayActions::OnMoveRight,
                          &IGameplayActions::OnUse,      &IGameplayActions::OnJoy};
    for (size_t k = 0; k < 6; ++k) {
        Handler h = handlers[k];
        // The lambda copies the listener and the member pointer, so it stays valid after this
        // function returns. The same call serves all three phases.
        auto call = [instance, h](const qm::CallbackContext& c) { (instance->*h)(c); };
        w.m_callbackIds.push_back(actions[k]->started.Add(call));
        w.m_callbackIds.push_back(actions[k]->performed.Add(call));
        w.m_callbackIds.push_back(actions[k]->canceled.Add(call));
    }
}
