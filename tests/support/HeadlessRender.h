#pragma once
// Drawing without a screen, for the tests of every layer that draws: SDL's dummy video and the
// software renderer, a headless render system added to a world, and its frames read back as pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace qmtest {

inline void UseHeadlessSdl() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
}

struct RGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const RGB&) const = default;
    bool operator<(const RGB& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

inline std::ostream& operator<<(std::ostream& o, const RGB& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A captured frame; pixels outside it read (-1, -1, -1).
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    RGB At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// A headless screen of w x h pixels drawn by the world (null, and a failure, when SDL refuses).
inline qm::RenderSystem* AddHeadlessRender(qm::World& world, int w, int h) {
    UseHeadlessSdl();
    std::string error;
    auto r = qm::RenderSystem::CreateHeadless(w, h, &error);
    EXPECT_TRUE(r) << error;
    return r ? world.AdoptSystem(std::move(r)) : nullptr;
}

// Runs one frame of the world and returns what it drew.
inline Frame CaptureFrame(qm::World& world, qm::RenderSystem& render, float dt = 1.f / 60.f) {
    Frame f;
    render.RequestCapture();
    world.Frame(dt);
    EXPECT_TRUE(render.CaptureRGB(f.w, f.h, f.rgb));
    return f;
}

} // namespace qmtest
