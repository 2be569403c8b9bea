/*
 * Places one copy of the level UI at the origin and names it.
 */
#include "game/ui/LevelUISpawner.h"

#include "engine/core/World.h"

void LevelUISpawner::Awake() {
    if (qm::GameObject* ui = world().Instantiate(LevelUIPrefab, {0, 0, 0})) ui->SetName("LevelUI");
}
