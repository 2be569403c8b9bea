#pragma once
// Drawing without a screen, for the tests of every layer that draws: SDL's dummy video and the
// software renderer, a headless render system added to a world, and its frames read back as pixels.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// A PNG file read back: its pixels, and how the file stores them (from its header).
struct PngFile {
    bool ok = false;
    Frame frame;
    int bitDepth = 0;    // bits a channel
    int colourType = -1; // 2: RGB, 6: RGB with alpha
};

inline PngFile ReadPng(const std::string& path) {
    PngFile png;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature, then the IHDR chunk: width, height, bit depth, colour type.
    if (bytes.size() < 33 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return png;
    png.bitDepth = static_cast<uint8_t>(bytes[24]);
    png.colourType = static_cast<uint8_t>(bytes[25]);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return png;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return png;
    png.frame.w = rgb->w;
    png.frame.h = rgb->h;
    png.frame.rgb.resize(static_cast<size_t>(rgb->w) * rgb->h * 3);
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(&png.frame.rgb[static_cast<size_t>(y) * rgb->w * 3],
                    static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch,
                    static_cast<size_t>(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    png.ok = true;
    return png;
}

} // namespace qmtest
