// Screenshots of the moor's secrets: the first world's room with its room-number signs
// (two levels' secrets found, the rest not), a secret letter in its hollow before and
// after the wizard touched it, the
// secret word's door in the town, its panel with the phrase half typed, and the hidden
// room of wizards once the word is spoken.
//
//     qm_secret_shots OUT_DIR [WxH]      (default size: 1920x1080)
//
// Writes OUT_DIR/secret_<view>.png. Run headless (SDL_VIDEODRIVER=dummy).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/docs/ShotTool.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/UISystem.h"
#include "game/app/GameSession.h"
#include "game/level/SecretEntryController.h"
#include "game/player/WizardController.h"
#include "game/state/LevelManager.h"
#include "game/ui/MainUIController.h"

namespace {

struct Shot {
    const char* name;
    const char* scene;
    // The object the wizard is put beside (none: he stays where he spawned), and how far right of it.
    const char* beside;
    float dx;
    bool secretOpen;
    // Done once the scene runs, before the frames that lead to the picture.
    std::function<void(GameSession&)> before;
    int frames;
};

bool Take(int w, int h, const Shot& shot, const std::string& dir) {
    auto store = shots::SaveWith(R"({"Coins":60,"Deaths":3,"FinishedTutorial":true})");
    if (shot.secretOpen) store->SetInt(SecretEntryController::SECRET_KEY, 1);
    SessionOptions o = shots::HeadlessOptions(w, h, std::move(store));
    GameSession session(std::move(o));
    if (!session.ok()) {
        std::fprintf(stderr, "secret_shots: %s\n", session.error().c_str());
        return false;
    }
    if (!session.LoadScene(shot.scene)) {
        std::fprintf(stderr, "secret_shots: %s did not open: %s\n", shot.scene, session.error().c_str());
        return false;
    }
    session.Frames(2);
    if (shot.beside) {
        qm::GameObject* mark = session.world().Find(shot.beside);
        WizardController* wiz = WizardController::Instance.get();
        if (!mark || !wiz) {
            std::fprintf(stderr, "secret_shots: no %s or no wizard in %s\n", shot.beside, shot.scene);
            return false;
        }
        qm::Vec3 p = mark->transform().position();
        wiz->transform().SetPosition({p.x + shot.dx, p.y + 0.1f, p.z});
    }
    if (shot.before) shot.before(session);
    session.Frames(shot.frames);
    std::string file = dir + "/secret_" + shot.name + ".png";
    return shots::CaptureTo(session, file);
}

// Two levels' secrets found, then the room again so that its signs show them.
void FindTwoSecrets(GameSession& s) {
    if (LevelManager* levels = LevelManager::Instance.get()) {
        for (Levels l : {Levels::W01L01, Levels::W01L03})
            if (PixelLevel* e = levels->GetLevel(l)) e->SecretFound = true;
    }
    s.LoadScene("LevelSelectW01");
    s.Frames(2);
    if (WizardController* wiz = WizardController::Instance.get()) {
        qm::Vec3 p = wiz->transform().position();
        wiz->transform().SetPosition({p.x + 11.f, p.y + 0.1f, p.z});
    }
}

// The wizard touches the letter, then steps back from it to let it show.
void TouchTheLetter(GameSession& s) {
    WizardController* wiz = WizardController::Instance.get();
    qm::GameObject* letter = s.world().Find("SecretLetter");
    if (!wiz || !letter) return;
    qm::Vec3 at = letter->transform().position();
    qm::Vec3 p = wiz->transform().position();
    wiz->transform().SetPosition({at.x, p.y, p.z});
    s.Frames(10);
    wiz->transform().SetPosition({at.x - 1.75f, p.y, p.z});
}

void TypeHalfThePhrase(GameSession& s) {
    MainUIController* ui = MainUIController::Instance.get();
    if (!ui) return;
    ui->ShowSecretEntryPanel();
    s.Frames(40);
    qm::UISystem::Of(s.world()).TypeText("Quirky ox jum");
}

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    int w = 0, h = 0;
    if (int code = shots::StartWithDirAndSize("secret_shots", argc, argv, dir, w, h)) return code;
    const std::vector<Shot> shots = {
        {"room_numbers", "LevelSelectW01", nullptr, 0, false, FindTwoSecrets, 60},
        {"letter_unseen", "W01L01", "SecretLetter", -1.75f, false, nullptr, 170},
        {"letter_lit", "W01L01", "SecretLetter", -1.75f, false, TouchTheLetter, 170},
        {"door", "Town", "SecretWordDoor", -1.f, false, nullptr, 60},
        {"panel", "Town", "SecretWordDoor", -0.5f, false, TypeHalfThePhrase, 10},
        {"hidden_room", "Town", "HiddenRoom", -5.f, true, nullptr, 90},
    };
    int code = 0;
    for (const Shot& s : shots)
        if (!Take(w, h, s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
