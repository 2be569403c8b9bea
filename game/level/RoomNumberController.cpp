/*
 * Picks the digit sprite for a level's sign when the scene starts. ShowSecretStatus settles which
 * level is meant, asks LevelManager about its secret, turns the level's name into an index through
 * NumberIndex, and takes that entry from one of the two digit sets in MaterialsRepo.
 */
#include "game/level/RoomNumberController.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Door.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/state/LevelManager.h"

void RoomNumberController::VisitFields(qm::FieldVisitor& v) {
    v.Field("Level", Level, kLevelNames);
}

int RoomNumberController::NumberIndex(Levels level) {
    std::string name = NameOfLevel(level);
    // Must come before back(), which is undefined on an empty string.
    if (name.empty()) return -1;
    const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(name.back())));
    if (last == '0') return 9;
    if (last >= '1' && last <= '9') return last - '1';
    return -1;
}

void RoomNumberController::ShowSecretStatus() {
    // The sign of a level door takes the door's level unless it names its own.
    if (Level == Levels::None)
        if (qm::Transform* parent = transform().parent())
            if (const Door* door = parent->gameObject()->GetComponent<Door>()) Level = door->LeadsTo;
    LevelManager* levels = LevelManager::Instance.get();
    // Set before the early returns below, so showsFound() answers even when no digit can be drawn;
    // without a LevelManager it is false.
    _found = levels && levels->IsSecretFoundForLevel(Level);
    const int index = NumberIndex(Level);
    const MaterialsRepo* repo = MaterialsRepo::Instance.get();
    qm::SpriteRenderer* sprite = gameObject()->GetComponent<qm::SpriteRenderer>();
    if (index < 0) {
        qm::Log::Error("RoomNumberController \"" + gameObject()->name() + "\": the level " +
                       NameOfLevel(Level) + " has no number");
        return;
    }
    if (!repo || !sprite) return;
    const std::vector<qm::Sprite>& set = _found ? repo->FoundNumbers : repo->NotFoundNumbers;
    // A set with too few digits leaves the sprite as it was.
    if (index < static_cast<int>(set.size())) sprite->SetSprite(set[static_cast<size_t>(index)]);
}
