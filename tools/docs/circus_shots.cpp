// Screenshots of the circus chase: the challenge panel in the ring's booth, the chase
// with the spike wall close behind the wizard, the failure banner after the wall caught
// him, and the success banner with the reward at the finish flag.
//
//     qm_circus_shots OUT_DIR [WxH]      (default size: 1920x1080)
//
// Writes OUT_DIR/circus_<view>.png. Run headless (SDL_VIDEODRIVER=dummy).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/docs/ShotTool.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/store/MemoryStore.h"
#include "game/app/GameSession.h"
#include "game/minigames/CircusLevelController.h"
#include "game/minigames/LevelGenerator.h"
#include "game/minigames/SpikeWall.h"
#include "game/player/WizardController.h"

namespace {

struct Shot {
    const char* name;
    // Done once the scene runs; then the frames that lead to the picture.
    std::function<void(GameSession&)> before;
    int frames;
};

CircusLevelController* Circus() {
    return CircusLevelController::Instance.get();
}

// The wizard runs onto the first section, the wall rolling up close behind him.
void Chase(GameSession& s) {
    CircusLevelController* c = Circus();
    WizardController* wiz = WizardController::Instance.get();
    if (!c || !wiz) return;
    c->StartChallenge(1);
    if (LevelGenerator* g = CircusLevelController::levelGenerator.get()) {
        qm::Vec3 p = wiz->transform().position();
        wiz->transform().SetPosition({g->transform().position().x + 1.5f, p.y, 0});
    }
    s.input().SetControl("<Keyboard>/rightArrow", 1);
    s.Frames(40);
    if (SpikeWall* wall = CircusLevelController::spikeWall.get()) {
        qm::Vec3 p = wiz->transform().position();
        wall->transform().SetPosition({p.x - 3.4f, wall->startPoint.y, 0});
    }
}

void Caught(GameSession& s) {
    if (CircusLevelController* c = Circus()) c->StartChallenge(0);
    s.Frames(240);
}

void Finished(GameSession& s) {
    CircusLevelController* c = Circus();
    LevelGenerator* g = CircusLevelController::levelGenerator.get();
    WizardController* wiz = WizardController::Instance.get();
    if (!c || !g || !wiz) return;
    c->StartChallenge(0);
    s.Frames(2);
    qm::Vec3 p = wiz->transform().position();
    wiz->transform().SetPosition({g->FinishX(3) + 6.5f, p.y, 0});
    s.Frames(4);
    wiz->transform().SetPosition({g->FinishX(3) + 8.5f, p.y, 0});
}

bool Take(int w, int h, const Shot& shot, const std::string& dir) {
    auto store = shots::SaveWith(R"({"Coins":60,"Deaths":3,"FinishedTutorial":true})");
    SessionOptions o = shots::HeadlessOptions(w, h, std::move(store));
    GameSession session(std::move(o));
    if (!session.ok()) {
        std::fprintf(stderr, "circus_shots: %s\n", session.error().c_str());
        return false;
    }
    if (!session.LoadScene("TestingCircus")) {
        std::fprintf(stderr, "circus_shots: TestingCircus did not open: %s\n", session.error().c_str());
        return false;
    }
    session.Frames(30);
    if (shot.before) shot.before(session);
    session.Frames(shot.frames);
    return shots::CaptureTo(session, dir + "/circus_" + shot.name + ".png");
}

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    int w = 0, h = 0;
    if (int code = shots::StartWithDirAndSize("circus_shots", argc, argv, dir, w, h)) return code;
    const std::vector<Shot> shots = {
        {"panel", nullptr, 10},
        {"chase", Chase, 2},
        {"failed", Caught, 10},
        {"success", Finished, 20},
    };
    int code = 0;
    for (const Shot& s : shots)
        if (!Take(w, h, s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
