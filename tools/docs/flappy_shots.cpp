// Screenshots of the flight over the roofs: the feather that leads there, the wizard on his quill between the
// stacks with his score, Tobbin laughing at a short flight, and Tobbin cheering a long one.
//
//     qm_flappy_shots OUT_DIR
//
// Writes OUT_DIR/flappy_<view>.png at 1920 x 1080. Run headless (SDL_VIDEODRIVER=dummy).
// The flights are flown through the keyboard: W whenever the wizard sinks below the
// middle of the next gap.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/docs/ShotTool.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/MemoryStore.h"
#include "game/app/GameSession.h"
#include "game/minigames/FlappyGameController.h"
#include "game/player/WizardController.h"

namespace {

// Flies until the score is reached (or the flight ends, or a minute passes).
void FlyTo(GameSession& s, int score) {
    FlappyGameController* game = FlappyGameController::Instance.get();
    if (!game) return;
    qm::InputSystem& in = s.input();
    in.SetControl("<Keyboard>/w", 1);
    s.Frames(1);
    in.SetControl("<Keyboard>/w", 0);
    bool held = false;
    for (int i = 0; i < 3600 && !game->dead() && game->score() < score; ++i) {
        qm::Rigidbody2D* body = game->Wizard.get();
        if (!body) break;
        if (held) {
            in.SetControl("<Keyboard>/w", 0);
            held = false;
        } else {
            const float x = body->transform().position().x;
            float target = game->transform().position().y;
            float nearest = 1e9f;
            for (const qm::Ref<qm::GameObject>& r : game->createdSections())
                if (qm::GameObject* sec = r.get()) {
                    const float sx = sec->transform().position().x;
                    if (sx + game->SectionWidth / 2 > x - 0.5f && sx < nearest) {
                        nearest = sx;
                        target = sec->transform().position().y;
                    }
                }
            if (body->transform().position().y < target - 0.6f && body->velocity().y < 1) {
                in.SetControl("<Keyboard>/w", 1);
                held = true;
            }
        }
        s.Frames(1);
    }
    in.SetControl("<Keyboard>/w", 0);
}

struct Shot {
    const char* name;
    std::function<void(GameSession&)> act;
    const char* scene = "Flappy";
};

bool Take(const Shot& shot, const std::string& dir) {
    GameSession session(shots::HeadlessOptions(1920, 1080, std::make_unique<qm::MemoryStore>()));
    if (!session.ok() || !session.LoadScene(shot.scene)) {
        std::fprintf(stderr, "flappy_shots: %s did not open: %s\n", shot.scene, session.error().c_str());
        return false;
    }
    session.Frames(40);
    shot.act(session);
    return shots::CaptureTo(session, dir + "/flappy_" + shot.name + ".png");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_flappy_shots OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!shots::StartHeadless("flappy_shots")) return 1;
    auto end = [](GameSession& s) {
        if (FlappyGameController* g = FlappyGameController::Instance.get()) g->Dead();
        s.Frames(40);
    };
    const std::vector<Shot> shots = {
        // The way in: the hill top of the moorland woods, the crag with the feather's nook
        // past it, its down drifting over the hill.
        {"feather",
         [](GameSession& s) {
             if (WizardController* w = WizardController::Instance.get())
                 w->transform().SetPosition({134, -11, 0});
             s.Frames(150);
         },
         "W01L01"},
        {"flight", [](GameSession& s) { FlyTo(s, 7); }},
        {"laugh",
         [&](GameSession& s) {
             FlyTo(s, 3);
             end(s);
         }},
        {"cheer",
         [&](GameSession& s) {
             FlyTo(s, 12);
             end(s);
         }},
    };
    int code = 0;
    for (const Shot& s : shots)
        if (!Take(s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
