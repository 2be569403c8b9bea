// What every picture-taking tool does the same way: start the platform headless and
// quiet, read a screen size from the command line, and capture the next drawn frame
// of a session to a PNG, printing its name.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/MemoryStore.h"
#include "game/app/GameSession.h"

namespace shots {

inline bool StartHeadless(const char* tool) {
    std::string error;
    if (!qm::platform::Init(true, &error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return false;
    }
    qm::Log::SetEcho(false);
    return true;
}

// "WxH" within 320 x 240 to 8192 x 8192; otherwise one line naming the argument.
inline bool ParseScreenSize(const char* tool, const char* arg, int& w, int& h) {
    if (std::sscanf(arg, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 8192 && h <= 8192) return true;
    std::fprintf(stderr, "%s: %s is no screen size\n", tool, arg);
    return false;
}

// The command line "OUT_DIR [WxH]" (1920 x 1080 unless given), then the headless start. Returns 0
// with `dir`, `w` and `h` set, or, after one line saying what is wrong, the code for main to exit with.
inline int StartWithDirAndSize(const char* tool, int argc, char** argv, std::string& dir, int& w, int& h) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qm_%s OUT_DIR [WxH]\n", tool);
        return 2;
    }
    dir = argv[1];
    w = 1920;
    h = 1080;
    if (argc > 2 && !ParseScreenSize(tool, argv[2], w, h)) return 2;
    if (!StartHeadless(tool)) return 1;
    return 0;
}

// A save in memory holding the given game data; the caller may set more keys on it.
inline std::unique_ptr<qm::MemoryStore> SaveWith(const char* gameData) {
    auto store = std::make_unique<qm::MemoryStore>();
    store->SetString("GameData2.0.3", gameData);
    return store;
}

// A picture's session: headless at w x h with the fixed seed, on the given save.
inline SessionOptions HeadlessOptions(int w, int h, std::unique_ptr<qm::MemoryStore> store) {
    SessionOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    o.seed = 7;
    o.store = std::move(store);
    return o;
}

inline bool CaptureTo(GameSession& session, const std::string& file) {
    qm::RenderSystem* render = session.render();
    render->RequestCapture();
    session.Frame();
    if (!render->SavePNG(file)) return false;
    std::printf("%s\n", file.c_str());
    return true;
}

} // namespace shots
