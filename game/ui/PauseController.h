#pragma once
// The global pause flag. Pausing does not stop the game clock: every moving
// thing tests Paused, or freezes itself on OnPause and comes back on OnResume.
#include "engine/core/Event.h"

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
};
