/*
 * Wraps an input asset so that callers reach its actions by typed accessors instead of by name.
 * The wrapper owns the asset, while the map and action pointers only point into it. Gameplay()
 * hands out a small view that refers back to the wrapper, and a listener given to that view gets
 * the events. The wrapper must therefore outlive its views, and the asset must outlive any use of
 * the actions.
 */
#pragma once
// The wizard's input-action set: one map, "Gameplay", with the six actions
// Jump, Shoot, MoveLeft, MoveRight, Use and Joy, built from the description
// the program carries (content/input/PlayerControlls.inputactions.json).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputAction.h"

// Receives every phase of every Gameplay action.
class IGameplayActions {
  public:
    virtual ~IGameplayActions() = default;
    // Started, performed and canceled all arrive through this one method, as they do for the other
    // five, so an implementation that cares about the phase must read it from the context.
    virtual void OnJump(const qm::CallbackContext& context) = 0;
    virtual void OnShoot(const qm::CallbackContext& context) = 0;
    virtual void OnMoveLeft(const qm::CallbackContext& context) = 0;
    virtual void OnMoveRight(const qm::CallbackContext& context) = 0;
    virtual void OnUse(const qm::CallbackContext& context) = 0;
    virtual void OnJoy(const qm::CallbackContext& context) = 0;
};

class PlayerControlls {
  public:
    PlayerControlls();
    ~PlayerControlls();
    // A copy would share action pointers into an asset that only one wrapper can own. With copying
    // deleted there is no implicit move either, so the address held by views stays put.
    PlayerControlls(const PlayerControlls&) = delete;
    PlayerControlls& operator=(const PlayerControlls&) = delete;

    // The description the set is built from.
    static const char* Description();

    // Owns the map and the actions. The forwarding methods below dereference it unchecked, so they
    // need it to be set.
    std::unique_ptr<qm::InputActionAsset> asset;

    const std::optional<std::string>& bindingMask() const { return asset->BindingMask(); }
    void SetBindingMask(std::optional<std::string> mask) { asset->SetBindingMask(std::move(mask)); }
    const std::optional<std::vector<qm::DeviceKind>>& devices() const { return asset->Devices(); }
    void SetDevices(std::optional<std::vector<qm::DeviceKind>> d) { asset->SetDevices(std::move(d)); }
    const std::vector<std::string>& controlSchemes() const { return asset->ControlSchemes(); }
    bool Contains(const qm::InputAction& action) const { return asset->Contains(action); }
    std::vector<qm::InputAction*> Actions() const { return asset->AllActions(); }
    // Acts on the whole asset, whereas Enable on the view acts on the Gameplay map alone.
    void Enable() { asset->Enable(); }
    void Disable() { asset->Disable(); }
    // Frees the asset and with it everything the map and action pointers refer to, so it has to be
    // the last use of the set.
    void Dispose() { asset.reset(); }

    // A light view on the Gameplay map.
    struct GameplayActions {
        // Not owned; a view is valid only as long as its wrapper.
        PlayerControlls* m_Wrapper;
        qm::InputAction* Jump() const { return m_Wrapper->m_Gameplay_Jump; }
        qm::InputAction* Shoot() const { return m_Wrapper->m_Gameplay_Shoot; }
        qm::InputAction* MoveLeft() const { return m_Wrapper->m_Gameplay_MoveLeft; }
        qm::InputAction* MoveRight() const { return m_Wrapper->m_Gameplay_MoveRight; }
        qm::InputAction* Use() const { return m_Wrapper->m_Gameplay_Use; }
        qm::InputAction* Joy() const { return m_Wrapper->m_Gameplay_Joy; }
        qm::InputActionMap* Get() const { return m_Wrapper->m_Gameplay; }
        void Enable() const { Get()->Enable(); }
        void Disable() const { Get()->Disable(); }
        bool enabled() const { return Get()->Enabled(); }
        void SetCallbacks(IGameplayActions* instance) const;
    };
    // Makes a new view on each call; it holds one pointer, and listener state lives in the
    // wrapper, so views are interchangeable.
    GameplayActions Gameplay() { return GameplayActions{this}; }

  private:
    friend struct GameplayActions;
    qm::InputActionMap* m_Gameplay = nullptr;
    // Non-null exactly while subscriptions are in place; SetCallbacks tests it to know whether
    // there are ids to remove.
    IGameplayActions* m_GameplayActionsCallbackInterface = nullptr;
    std::vector<qm::SubscriptionId> m_callbackIds; // started, performed, canceled of each action
    qm::InputAction* m_Gameplay_Jump = nullptr;
    qm::InputAction* m_Gameplay_Shoot = nullptr;
    qm::InputAction* m_Gameplay_MoveLeft = nullptr;
    qm::InputAction* m_Gameplay_MoveRight = nullptr;
    qm::InputAction* m_Gameplay_Use = nullptr;
    qm::InputAction* m_Gameplay_Joy = nullptr;
};
