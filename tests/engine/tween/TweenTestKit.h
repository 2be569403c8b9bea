#pragma once
// A world with a tween system, stepped at 60 frames a second, and a plain value to tween.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/HeadlessTest.h"

namespace qmtest {

constexpr float kDt = kFrameTime;

class TweenWorld : public HeadlessTest {
  protected:
    void Frames(int n) { StepFrames(world, n, kDt); }
    qm::GameObject* Make(const char* name = "Thing") { return world.CreateObject(name); }

    // A float tween of `value` on a fresh object, from the value's current number.
    qm::TweenHandle TweenValue(float to, float duration) {
        if (!owner) owner = Make("Owner");
        return qm::Tween::Float(
            owner, [this] { return value; }, [this](float v) { value = v; }, to, duration);
    }

    qm::World world;
    qm::TweenSystem& tweens = qm::TweenSystem::Of(world);
    qm::GameObject* owner = nullptr;
    float value = 0;
};

} // namespace qmtest
