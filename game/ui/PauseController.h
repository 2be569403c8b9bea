#pragma once
// The global pause flag. Pausing does not stop the game clock: every moving
// thing tests Paused, or freezes itself on OnPause and comes back on OnResume.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace qm {
class Rigidbody2D;
}

class PauseController {
  public:
    static bool Paused;
    static qm::Event OnPause;
    static qm::Event OnResume;

    static void Pause() {
        Paused = true;
        OnPause.Invoke();
    }
    static void Resume() {
        Paused = false;
        OnResume.Invoke();
    }

    // The listeners that freeze one body while the game is paused.
    struct Freeze {
        qm::Event::Id pause = 0, resume = 0;
        // Stops listening (before the owner's end, e.g. when it is switched off).
        void Remove();
    };
    // On pause the body's velocity is kept, and the body turns kinematic and still; on
    // resume it turns dynamic and moves on with the kept velocity. The listeners die with
    // `owner`; `body` is asked each time (null: nothing to freeze).
    static Freeze FreezeBodyWhilePaused(const qm::Object* owner, std::function<qm::Rigidbody2D*()> body);
};
