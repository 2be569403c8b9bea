#pragma once
// One entry of the level record: whether a level is open, the door the wizard
// last left it by (hubs only), and its secret.
#include <algorithm>
#include <cctype>
#include <string>

#include "game/state/Levels.h"

struct PixelLevel {
    // The level's name, so the stored text reads well; nothing looks at it.
    std::string Name;
    // Which level this entry describes: the key of every look-up.
    Levels LevelName = Levels::None;
    bool Unlocked = false;
    // Whether X, Y hold the door through which the wizard last left.
    bool HasLocationStored = false;
    float X = 0;
    float Y = 0;
    // Whether the level counts in the secret total, and whether its secret was found.
    bool HasSecret = false;
    bool SecretFound = false;

    // A hub, which remembers the door the wizard left by.
    bool WorldLevel() const { return IsWorldLevel(LevelName); }

    template <class V> void Visit(V& v) {
        v("Name", Name);
        v("LevelName", LevelName);
        v("Unlocked", Unlocked);
        v("HasLocationStored", HasLocationStored);
        v("X", X);
        v("Y", Y);
        v("HasSecret", HasSecret);
        v("SecretFound", SecretFound);
    }

    // The entry a new game starts with: every hub and the first action level
    // are open; the level-select rooms, the forty action levels and the end
    // game hold a secret (45 in all).
    static PixelLevel ForNewGame(Levels level) {
        PixelLevel entry;
        entry.Name = NameOfLevel(level);
        entry.LevelName = level;
        entry.Unlocked = IsWorldLevel(level) || level == Levels::W01L01;
        std::string lower = entry.Name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        entry.HasSecret = lower.find("w0") != std::string::npos || lower.find("endgame") != std::string::npos;
        return entry;
    }
};
