#pragma once
// Where the player put the five movable touch buttons: each button's anchored UI
// position (its offset from its anchor, in canvas units), stored as one JSON record.
#include "engine/core/Math.h"

struct ButtonPositionData {
    // A 2D vector as the record stores it: {"x": ..., "y": ...}.
    struct Vector2 {
        float x = 0, y = 0;
        Vector2() = default;
        Vector2(qm::Vec2 v) : x(v.x), y(v.y) {}
        operator qm::Vec2() const { return {x, y}; }
        template <class V> void Visit(V& v) {
            v("x", x);
            v("y", y);
        }
    };

    Vector2 OpenButtonPos;
    Vector2 LeftButtonPos;
    Vector2 RightButtonPos;
    Vector2 ShootButtonPos;
    Vector2 JumpButtonPos;

    ButtonPositionData() = default;
    ButtonPositionData(qm::Vec2 openButtonPos, qm::Vec2 leftButtonPos, qm::Vec2 rightButtonPos,
                       qm::Vec2 shootButtonPos, qm::Vec2 jumpButtonPos)
        : OpenButtonPos(openButtonPos), LeftButtonPos(leftButtonPos), RightButtonPos(rightButtonPos),
          ShootButtonPos(shootButtonPos), JumpButtonPos(jumpButtonPos) {}

    template <class V> void Visit(V& v) {
        v("OpenButtonPos", OpenButtonPos);
        v("LeftButtonPos", LeftButtonPos);
        v("RightButtonPos", RightButtonPos);
        v("ShootButtonPos", ShootButtonPos);
        v("JumpButtonPos", JumpButtonPos);
    }
};
