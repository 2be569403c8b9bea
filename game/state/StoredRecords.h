#pragma once
// Reading the three records of the save store from their stored text, with every value checked. Each
// function needs nothing of a running game, so it serves the managers and a fuzzer alike.
//
// A text that is no record (too long, not JSON, a member of the wrong type, an integer beyond 32 bits)
// gives false with the reason in *error: the manager then logs it, deletes the key and starts from the
// new-game record. A value out of its range that play can be carried on from is repaired instead, and
// each repair adds one line to *repairs, for the manager to log (and store the repaired record):
//
//   record  value                               repair
//   game    Coins, Deaths below 0               0
//   level   LastWorldLevelLeft not a level      LevelSelectW01
//   level   an entry whose LevelName is none    the entry is left out (nothing can look it up)
//   level   X or Y not a number or beyond       HasLocationStored off, X = Y = 0 (the scene's own
//           ±kMaxStoredPosition                 checkpoint is used)
//   wizard  Health, Damage outside 1 to 10      the nearer end
//   wizard  Costume not in the wardrobe         costume 0
#include <string>
#include <string_view>
#include <vector>

#include "game/state/GameDataStructure.h"
#include "game/state/PixelLevelData.h"
#include "game/state/WizardSaveData.h"

// The longest record text read; the level record, the longest, is about 7 KB.
inline constexpr std::size_t kMaxRecordText = 64 * 1024;
// Further from the origin than any level reaches, in tiles.
inline constexpr float kMaxStoredPosition = 100000;

bool ReadGameData(std::string_view text, GameDataStructure& out, std::vector<std::string>* repairs,
                  std::string* error);
bool ReadLevelData(std::string_view text, PixelLevelData& out, std::vector<std::string>* repairs,
                   std::string* error);
// costumeCount: the size of the wardrobe, whose indices the worn costume must be among.
bool ReadWizardData(std::string_view text, int costumeCount, WizardSaveData& out,
                    std::vector<std::string>* repairs, std::string* error);
