#pragma once
// SDL started once for the whole process without a window or a sound device, as the game's
// headless runs start it, and the log kept off the console: what the gameplay harness and the
// game's benchmarks boot a session on.
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace qmtest {

// Empty when SDL is up, else why it is not (the same answer every time).
inline const std::string& StartHeadlessPlatform() {
    qm::Log::SetEcho(false);
    static const std::string error = [] {
        std::string why;
        return qm::platform::Init(true, &why) ? std::string() : why;
    }();
    return error;
}

} // namespace qmtest
