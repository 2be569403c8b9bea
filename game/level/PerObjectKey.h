#pragma once
// The store keys of the things in a level that are taken once and stay taken
// (chests, potions, the old power pickup): the kind, the object's position and
// the scene, e.g. "ChestKey_12.5_-3_W01L03". A taken one holds the integer 1
// under its key; absent means not taken. The keys live in the same store as the
// game's records, so the full reset clears them with everything else.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

// A float as the keys write it: the general decimal text with at most 7
// significant digits, "." as the decimal point, "-" before negatives and no
// trailing zeros (12.5, -3, 0.75; 1e-07 and 1.234568e+07 at the extremes).
// Minus zero is written "0", so that a position read as -0 names the same key.
std::string KeyNumberText(float v);

// prefix + x + "_" + y + "_" + scene.
std::string PerObjectKey(std::string_view prefix, qm::Vec3 position, std::string_view scene);

// Whether the store holds 1 under the key.
bool PerObjectTaken(const std::string& key);
// Stores 1 under the key (saved at once).
void MarkPerObjectTaken(const std::string& key);
