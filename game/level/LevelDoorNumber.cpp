/*
 * Fills in the star and the number once at the start, both from the LeadsTo of the Door on the
 * same object.
 */
#include "game/level/LevelDoorNumber.h"

#include "game/level/Door.h"
#include "game/state/LevelManager.h"
#include "game/ui/WorldLabel.h"

void LevelDoorNumber::Start() {
    Door* door = gameObject()->GetComponent<Door>();
    WorldLabel* label = gameObject()->GetComponent<WorldLabel>();
    if (!door || !label) return;
    if (WorldLabel* mark = FinishedMark.get()) {
        LevelManager* levels = LevelManager::Instance.get();
        mark->gameObject()->SetActive(levels && levels->IsLevelFinished(door->LeadsTo));
    }
    // "W01L07" leads to level 7 of its world.
    std::string name = NameOfLevel(door->LeadsTo);
    size_t l = name.rfind('L');
    // For "W01L07" the last L is at 3, the digits are "07" and the label reads "7". A name without
    // a plain number after its L leaves the label's text alone.
    if (l == std::string::npos || l + 1 >= name.size()) return;
    std::string digits = name.substr(l + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return;
    label->text = std::to_string(std::stoi(digits));
}
