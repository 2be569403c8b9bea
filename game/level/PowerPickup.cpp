/*
 * FinishCollect does the whole taking, once, guarded by _complete; a touch only sets _move. The
 * stored key affects nothing but the log message at the start.
 */
#include "game/level/PowerPickup.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/PerObjectKey.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"

std::string PowerPickup::GetKey() const {
    return PerObjectKey(KeyPrefix, transform().position(), world().activeSceneName());
}

void PowerPickup::CheckForAlreadyPickedup() {
    if (PerObjectTaken(GetKey()) || SpeedrunManager::SpeedRunActive) qm::Log::Info("DONT FOGET YOUUUUUU");
}

void PowerPickup::FinishCollect() {
    if (_complete) return;
    _complete = true;
    qm::Log::Info("Hello");
    if (qm::ParticleSystem* fx = ExplodeFX.get()) {
        // The effect is a child, so it must be detached first, or switching the pickup off would
        // switch it off too.
        fx->transform().SetParent(nullptr, true);
        fx->Play();
    }
    gameObject()->SetActive(false);
    if (WizardManager* m = WizardManager::Instance.get()) m->IncreaseDamage();
    MarkPerObjectTaken(GetKey());
}
