#pragma once
// The level record: an entry for every level and the hub the player last left
// through a door. Stored as compact JSON under "LevelData2.0.3".
#include <vector>

#include "game/state/Levels.h"
#include "game/state/PixelLevel.h"

struct PixelLevelData {
    // The member below is called Levels too, so the type is spelt ::Levels here.
    ::Levels LastWorldLevelLeft = ::Levels::LevelSelectW01;
    std::vector<PixelLevel> Levels;

    template <class V> void Visit(V& v) {
        v("LastWorldLevelLeft", LastWorldLevelLeft);
        v("Levels", Levels);
    }

    // A new game's record: one entry per level, None included, in value order.
    static PixelLevelData ForNewGame() {
        PixelLevelData data;
        data.Levels.reserve(kLevelCount);
        for (std::size_t i = 0; i < kLevelCount; ++i)
            data.Levels.push_back(PixelLevel::ForNewGame(static_cast<::Levels>(i)));
        return data;
    }
};
