#include "game/state/GameInit.h"

#include "engine/core/World.h"
#include "game/state/GameSpeed.h"

void GameInit::Awake() {
    qm::GameClock& clock = world().clock();
    clock.sleepTimeout = -1; // never sleep; the platform layer keeps the screen saver off
    clock.targetFrameRate = 60;
    GameSpeed::Apply(world()); // the player's chosen game speed from the first frame
}
