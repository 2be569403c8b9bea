/*
 * Passes the town's scene name straight to the world's scene loading.
 */
#include "game/ui/CreditsController.h"

#include "engine/core/World.h"
#include "game/state/Levels.h"

void CreditsController::QuitCredits() {
    world().LoadScene(NameOfLevel(Levels::Town));
}
