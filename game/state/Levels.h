#pragma once
// Every level of the game. Each value names its scene ("W02L07" is the map
// content/scenes/W02L07.tmj), is stored in the records as its number, and is
// also the song id of the music. The numbers are part of the saved game: never
// reorder or renumber them, only add at the end.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class Levels : int {
    None = 0,
    Town = 1,
    LevelSelectW01 = 2,
    W01L01 = 3,
    W01L02 = 4,
    W01L03 = 5,
    W01L04 = 6,
    W01L05 = 7,
    W01L06 = 8,
    W01L07 = 9,
    W01L08 = 10,
    W01L09 = 11,
    W01L10 = 12,
    LevelSelectW02 = 13,
    W02L01 = 14,
    W02L02 = 15,
    W02L03 = 16,
    W02L04 = 17,
    W02L05 = 18,
    W02L06 = 19,
    W02L07 = 20,
    W02L08 = 21,
    W02L09 = 22,
    W02L10 = 23,
    LevelSelectW03 = 24,
    W03L01 = 25,
    W03L02 = 26,
    W03L03 = 27,
    W03L04 = 28,
    W03L05 = 29,
    W03L06 = 30,
    W03L07 = 31,
    W03L08 = 32,
    W03L09 = 33,
    W03L10 = 34,
    LevelSelectW04 = 35,
    W04L01 = 36,
    W04L02 = 37,
    W04L03 = 38,
    W04L04 = 39,
    W04L05 = 40,
    W04L06 = 41,
    W04L07 = 42,
    W04L08 = 43,
    W04L09 = 44,
    W04L10 = 45,
    Shop = 46,
    Museum = 47,
    SpeedRunEndScene = 48,
    EndGame = 49,
    Flappy = 50,
    UpgradeShop = 51,
    Intro = 52,
    DevilDead = 53,
};

inline constexpr std::size_t kLevelCount = 54;

// The name of every value, in value order: the scene names.
inline constexpr std::array<std::string_view, kLevelCount> kLevelNames = {
    "None",           "Town",   "LevelSelectW01", "W01L01",         "W01L02",    "W01L03", "W01L04",
    "W01L05",         "W01L06", "W01L07",         "W01L08",         "W01L09",    "W01L10", "LevelSelectW02",
    "W02L01",         "W02L02", "W02L03",         "W02L04",         "W02L05",    "W02L06", "W02L07",
    "W02L08",         "W02L09", "W02L10",         "LevelSelectW03", "W03L01",    "W03L02", "W03L03",
    "W03L04",         "W03L05", "W03L06",         "W03L07",         "W03L08",    "W03L09", "W03L10",
    "LevelSelectW04", "W04L01", "W04L02",         "W04L03",         "W04L04",    "W04L05", "W04L06",
    "W04L07",         "W04L08", "W04L09",         "W04L10",         "Shop",      "Museum", "SpeedRunEndScene",
    "EndGame",        "Flappy", "UpgradeShop",    "Intro",          "DevilDead",
};

// The hubs: walkable scenes that remember the door the wizard last left by.
inline constexpr std::array<Levels, 10> kWorldLevels = {
    Levels::LevelSelectW01, Levels::LevelSelectW02, Levels::LevelSelectW03, Levels::LevelSelectW04,
    Levels::Town,           Levels::EndGame,        Levels::Shop,           Levels::UpgradeShop,
    Levels::Museum,         Levels::Intro,
};

constexpr bool IsLevelValue(Levels level) {
    const int v = static_cast<int>(level);
    return v >= 0 && v < static_cast<int>(kLevelCount);
}

// The scene name of a level; a number outside the enumeration (a damaged
// record) reads as "Levels(<number>)" so that errors can still name it.
inline std::string NameOfLevel(Levels level) {
    if (IsLevelValue(level)) return std::string(kLevelNames[static_cast<std::size_t>(level)]);
    return "Levels(" + std::to_string(static_cast<int>(level)) + ")";
}

// The level whose name is exactly `name` (case-sensitive), none for any other text.
constexpr std::optional<Levels> LevelFromName(std::string_view name) {
    for (std::size_t i = 0; i < kLevelCount; ++i)
        if (kLevelNames[i] == name) return static_cast<Levels>(i);
    return std::nullopt;
}

constexpr bool IsWorldLevel(Levels level) {
    for (Levels w : kWorldLevels)
        if (w == level) return true;
    return false;
}
