#pragma once
// What the game's benchmarks share: SDL started once without a window or sound,
// and a headless session in a scene.
#include <memory>
#include <string>

#include "game/app/GameSession.h"
#include "game/player/WizardController.h"
#include "tests/support/HeadlessPlatform.h"

inline void StartPlatform() {
    qmtest::StartHeadlessPlatform();
}

// A headless session in `scene`, `frames` frames in.
inline std::unique_ptr<GameSession> StartSession(const std::string& scene, int frames) {
    StartPlatform();
    SessionOptions o;
    o.headless = true;
    auto s = std::make_unique<GameSession>(std::move(o));
    s->LoadScene(scene);
    s->Frames(frames);
    return s;
}

// Walks the wizard two seconds right, two seconds left, and so on, so it stays on the level.
inline void WalkBackAndForth(int frame) {
    if (WizardController* w = WizardController::Instance.get()) {
        bool right = (frame / 120) % 2 == 0;
        w->MoveRight = right;
        w->MoveLeft = !right;
    }
}
