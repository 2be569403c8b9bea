/*
 * Holds the global pause state and the listeners that freeze a body between OnPause and OnResume.
 * The flag and both events are static, so they are cleared for each new run.
 */
#include "game/ui/PauseController.h"

#include <memory>

#include "engine/core/RunState.h"
#include "engine/physics/Rigidbody2D.h"

bool PauseController::Paused = false;
qm::Event PauseController::OnPause;
qm::Event PauseController::OnResume;

namespace {
// A new run starts unpaused, with nobody listening for a pause.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the pause flag", [] {
    PauseController::Paused = false;
    PauseController::OnPause.Clear();
    PauseController::OnResume.Clear();
});
} // namespace

PauseController::Freeze PauseController::FreezeBodyWhilePaused(const qm::Object* owner,
                                                               std::function<qm::Rigidbody2D*()> body) {
    // Shared by both listeners: the pause one stores the velocity before zeroing it, and the
    // resume one reads it back.
    auto kept = std::make_shared<qm::Vec2>();
    Freeze f;
    f.pause = OnPause.Add(owner, [body, kept] {
        qm::Rigidbody2D* b = body();
        if (!b) return;
        *kept = b->velocity();
        b->SetBodyType(qm::BodyType::Kinematic);
        b->SetVelocity({0, 0});
    });
    f.resume = OnResume.Add(owner, [body, kept] {
        qm::Rigidbody2D* b = body();
        if (!b) return;
        b->SetBodyType(qm::BodyType::Dynamic);
        b->SetVelocity(*kept);
    });
    return f;
}

void PauseController::Freeze::Remove() {
    OnPause.Remove(pause);
    OnResume.Remove(resume);
    // Zeroes the ids so that this Freeze no longer refers to the removed listeners.
    pause = resume = 0;
}
