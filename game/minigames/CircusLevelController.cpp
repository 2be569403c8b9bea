/*
 * Runs the circus challenge as a cycle between an open panel and a run. StartChallenge builds the
 * course, moves the checkpoint and the wizard to this object's place, sets the wall off and raises
 * _running. The finish trigger, the wall or a death then ends the run through static functions,
 * which hand over to Finish or Fail on Instance; these lower _running and bring the panel back.
 * The panels, the generator and the wall are static references found by name in Start, and each
 * use of them allows for null. A stored flag for each course decides whether a finish pays.
 */
#include "game/minigames/CircusLevelController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/follow/CameraFollow.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIGraphic.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/minigames/LevelGenerator.h"
#include "game/minigames/SpikeWall.h"
#include "game/player/GamepadUiButton.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/player/WizardSpawner.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"
#include "game/ui/MenuItem.h"
#include "game/ui/MenuNavigation.h"
#include "game/ui/PauseController.h"

qm::Ref<CircusLevelController> CircusLevelController::Instance;
qm::Ref<qm::GameObject> CircusLevelController::circusUIPanel;
qm::Ref<qm::GameObject> CircusLevelController::circusFailedPanel;
qm::Ref<qm::GameObject> CircusLevelController::circusSuccessPanel;
qm::Ref<LevelGenerator> CircusLevelController::levelGenerator;
qm::Ref<SpikeWall> CircusLevelController::spikeWall;
int CircusLevelController::goldReward = 500;
int CircusLevelController::silverReward = 250;
int CircusLevelController::bronzeReward = 100;
std::string CircusLevelController::currentChallenge = "null";

// The index into this array is shared by StartChallenge, CourseFinished and CourseTexts, so the
// order has to stay the same for all three. Rewards are held by address: a value changed at run
// time is the one the panel shows and the finish pays.
const std::array<CircusCourse, 3>& CircusLevelController::Courses() {
    // The last string is the name the paid flag is stored under. Under a changed name the old flag
    // is no longer found, reads as 0, and the course pays once more.
    static const std::array<CircusCourse, 3> courses = {{
        {"Bronze", 3, &bronzeReward, "CircusBronze2.0.3"},
        {"Silver", 6, &silverReward, "CircusSilver2.0.3"},
        {"Gold", 10, &goldReward, "CircusGold2.0.3"},
    }};
    return courses;
}

// An index outside the array counts as not finished. A stored value such as 7 is logged,
// overwritten with 0 and taken as unpaid, so the next read finds a proper flag.
bool CircusLevelController::CourseFinished(int course) {
    if (course < 0 || course >= static_cast<int>(Courses().size())) return false;
    const std::string key = Courses()[static_cast<size_t>(course)].key;
    qm::KeyValueStore& s = qm::Store();
    const int stored = s.GetInt(key, 0);
    if (stored == 0 || stored == 1) return stored == 1;
    qm::Log::Error("Stored " + key + " " + std::to_string(stored) + " is neither 0 nor 1; using 0");
    s.SetInt(key, 0);
    return false;
}

namespace {
// Inactive objects are searched too, since a panel may be switched off when the scene starts. A
// missing one is logged and gives null.
qm::GameObject* Named(qm::World& w, const char* name) {
    qm::GameObject* go = w.FindIncludingInactive(name);
    if (!go) qm::Log::Error(std::string("The circus challenge finds no object named \"") + name + "\"");
    return go;
}

void SetActive(const qm::Ref<qm::GameObject>& go, bool on) {
    if (qm::GameObject* g = go.get()) g->SetActive(on);
}
} // namespace

void CircusLevelController::Start() {
    Instance = this;
    qm::World& w = world();
    circusUIPanel = Named(w, "CircusStartPanel");
    circusFailedPanel = Named(w, "CircusFailedPanel");
    circusSuccessPanel = Named(w, "CircusSuccessPanel");
    // Statics outlive the scene, so the reference is cleared first; otherwise a scene without this
    // object would keep the one from before.
    levelGenerator = nullptr;
    if (qm::GameObject* g = Named(w, "LevelGenerator")) levelGenerator = g->GetComponent<LevelGenerator>();
    spikeWall = nullptr;
    if (qm::GameObject* g = Named(w, "SpikesWall")) spikeWall = g->GetComponent<SpikeWall>();
    SetActive(circusFailedPanel, false);
    SetActive(circusSuccessPanel, false);
    RefreshCourseTexts();
}

void CircusLevelController::OnDestroy() {
    // Another controller may have taken Instance in its own Start by now, and destroying this one
    // must not clear that.
    if (Instance.get() == this) Instance = nullptr;
}

qm::Vec3 CircusLevelController::StartPoint() const {
    return transform().position();
}

bool CircusLevelController::panelShown() const {
    qm::GameObject* p = circusUIPanel.get();
    return p && p->activeSelf();
}

// An unpaid first course reads "Bronze: 3 rings, 100 coins" with the starting reward, and "Bronze:
// 3 rings, paid" afterwards.
void CircusLevelController::RefreshCourseTexts() {
    for (size_t i = 0; i < Courses().size(); ++i) {
        qm::UIText* t = CourseTexts[i].get();
        if (!t) continue;
        const CircusCourse& c = Courses()[i];
        t->text = std::string(c.name) + ": " + std::to_string(c.sections) + " rings, " +
                  (CourseFinished(static_cast<int>(i)) ? "paid" : std::to_string(*c.reward) + " coins");
    }
}

// Null leaves nothing selected, and the next move press in Update then picks the first item
// instead of stepping from one.
void CircusLevelController::Select(GamepadUiButton* item) {
    SelectMenuItem(Items, item);
    _selection = item;
}

// Update calls this on each frame the panel is up, so control handed back elsewhere is taken away
// again. The BlockWizard test keeps StopControl from being repeated, and a dead wizard is left
// alone.
void CircusLevelController::HoldWizard() {
    WizardController* w = WizardController::Instance.get();
    WizardLife* life = WizardLife::Instance.get();
    if (w && !w->BlockWizard && !(life && life->Dead)) w->StopControl();
}

// The main panel shows in each case, with the success or failure panel added to it. Finish stores
// the paid flag before it comes here, so the refreshed line already says "paid".
void CircusLevelController::ShowPanels(bool success, bool failed) {
    RefreshCourseTexts();
    SetActive(circusUIPanel, true);
    SetActive(circusSuccessPanel, success);
    SetActive(circusFailedPanel, failed);
    Select(Items.empty() ? nullptr : Items.front().get());
    HoldWizard();
}

void CircusLevelController::OpenPanel() {
    ShowPanels(false, false);
}

// Only the panels and the wizard's control change here. A course that was won stays standing, and
// the curtain open, until the next start clears it.
void CircusLevelController::Leave() {
    SetActive(circusUIPanel, false);
    SetActive(circusSuccessPanel, false);
    SetActive(circusFailedPanel, false);
    Select(nullptr);
    WizardController* w = WizardController::Instance.get();
    WizardLife* life = WizardLife::Instance.get();
    if (w && !(life && life->Dead)) w->AllowControl();
}

void CircusLevelController::StartChallenge(int course) {
    if (course < 0 || course >= static_cast<int>(Courses().size())) return;
    const CircusCourse& c = Courses()[static_cast<size_t>(course)];
    _course = course;
    currentChallenge = c.name;
    if (LevelGenerator* g = levelGenerator.get()) {
        // A course won earlier may still be standing, so it is cleared before the new sections are
        // built.
        g->DestroyOldLevel();
        g->GenerateLevels(c.sections);
        LetTheViewFollow(*g);
    }
    // A death on the course brings the wizard back here.
    if (WizardSpawner* s = WizardSpawner::Instance.get())
        s->m_checkPoint()->transform().SetPosition(StartPoint());
    if (WizardController* w = WizardController::Instance.get()) {
        w->transform().SetPosition(StartPoint());
        w->AllowControl();
    }
    // Every run starts in full health.
    if (WizardLife* life = WizardLife::Instance.get(); life && !life->Dead) {
        if (WizardManager* m = WizardManager::Instance.get()) life->Health = m->GetHealth();
        life->UpdateHealthUi();
    }
    // The reset comes before the chase so that the wall sets off from its starting place, wherever
    // it was.
    if (SpikeWall* wall = spikeWall.get()) {
        wall->ResetToStart();
        wall->StartChase();
    }
    SetActive(circusUIPanel, false);
    SetActive(circusSuccessPanel, false);
    SetActive(circusFailedPanel, false);
    Select(nullptr);
    // From here Update watches for a death, the booth's trigger no longer opens the panel, and the
    // finish and the wall's touch count.
    _running = true;
}

// The view keeps to the scene's ground, which ends where the course begins: it reaches to
// the end of the course's own ground too.
void CircusLevelController::LetTheViewFollow(LevelGenerator& g) {
    CameraController* cam = CameraController::Instance.get();
    qm::CameraFollow* follow = cam ? cam->FollowCamera.get() : nullptr;
    if (!follow || !follow->useBounds) return;
    const int ground = qm::Layers::NameToLayer("Ground");
    // The right bound only grows: from 90, grounds ending at 80, 120 and 100 leave it at 120. A
    // shorter course run afterwards keeps the wider bound.
    for (const qm::Ref<qm::GameObject>& section : g.builtSections) {
        if (!section) continue;
        std::vector<qm::TilemapCollider2D*> grids;
        section->GetComponentsInChildren<qm::TilemapCollider2D>(grids);
        for (qm::TilemapCollider2D* t : grids) {
            if (t->gameObject()->layer() != ground) continue;
            const qm::Bounds2D b = t->bounds();
            // A grid with no width has no ground to show, so its bounds must not move the view's
            // limit.
            if (b.max.x > b.min.x) follow->boundsMax.x = std::max(follow->boundsMax.x, b.max.x);
        }
    }
}

// Whether a run is under way is not tested here; EndOfCircusChallenge does that before calling.
// With no controller the panels still show, but nothing is paid.
void CircusLevelController::challangeSuccess() {
    if (SpikeWall* wall = spikeWall.get()) wall->ResetToStart();
    if (CircusLevelController* c = Instance.get())
        c->Finish();
    else {
        SetActive(circusUIPanel, true);
        SetActive(circusSuccessPanel, true);
    }
}

void CircusLevelController::Finish() {
    _running = false;
    // Cleared first, so a repeated finish reports 0 and gets the "run again" words below.
    _lastPaid = 0;
    const CircusCourse& c = Courses()[static_cast<size_t>(_course)];
    if (!CourseFinished(_course)) {
        _lastPaid = *c.reward;
        // With the flag stored, a second finish of this course skips the payment. A first Silver
        // finish at the starting reward gives "Silver course run! +250 coins".
        qm::Store().SetInt(c.key, 1);
        GameDatamanager::AddCoins(_lastPaid);
    }
    if (qm::UIText* t = SuccessText.get())
        t->text = _lastPaid > 0
                      ? std::string(c.name) + " course run! +" + std::to_string(_lastPaid) + " coins"
                      : std::string(c.name) + " course run again! Its reward was paid before";
    SFXController::PlaySoundFX(SFXType::ActivateCheckpoint, 1);
    ShowPanels(true, false);
}

// Reached from Update when the wizard has died and from WallCaughtWizard when he was touched. It
// does not move him: a touch has done so already, and a death leaves it to the checkpoint that
// StartChallenge set.
void CircusLevelController::ChallangeFailed() {
    if (LevelGenerator* g = levelGenerator.get()) g->DestroyOldLevel();
    if (CircusLevelController* c = Instance.get())
        c->Fail();
    else {
        SetActive(circusUIPanel, true);
        SetActive(circusFailedPanel, true);
    }
    if (SpikeWall* wall = spikeWall.get()) wall->ResetToStart();
}

void CircusLevelController::Fail() {
    // The wizard can stay dead for many frames, and Update tests for his death only while _running
    // is up, so lowering it makes one death fail the run once.
    _running = false;
    if (qm::UIText* t = FailedText.get())
        t->text = std::string("Caught on the ") + Courses()[static_cast<size_t>(_course)].name + " course!";
    ShowPanels(false, true);
}

// A touch outside a run does nothing. Only a living wizard is moved here; a dead one is left to
// his respawn.
void CircusLevelController::WallCaughtWizard() {
    CircusLevelController* c = Instance.get();
    if (!c || !c->_running) return;
    WizardLife* life = WizardLife::Instance.get();
    if (WizardController* w = WizardController::Instance.get(); w && !(life && life->Dead))
        w->transform().SetPosition(c->StartPoint());
    ChallangeFailed();
}

// StartChallenge puts the wizard at this object's place, so without the _running test the panel
// could open over a run just begun. The panelShown test keeps OpenPanel from hiding a success or
// failure panel that is already up.
void CircusLevelController::OnTriggerEnter(qm::Collider2D* other) {
    if (!other || _running || panelShown()) return;
    if (other->bodyObject()->CompareTag("Player")) OpenPanel();
}

void CircusLevelController::Update() {
    if (qm::GameObject* curtain = Curtain.get()) {
        LevelGenerator* g = levelGenerator.get();
        const bool open = g && !g->builtSections.empty();
        // The curtain should be up exactly when the course is not open, so equal values mean it is
        // in the wrong state and has to be flipped.
        if (curtain->activeSelf() == open) curtain->SetActive(!open);
    }
    // During a run a death is the only thing watched for; the menu presses below are not read.
    if (_running) {
        if (WizardLife* life = WizardLife::Instance.get(); life && life->Dead) ChallangeFailed();
        return;
    }
    if (!panelShown()) return;
    HoldWizard();
    qm::InputSystem* in = qm::InputSystem::Current();
    // The pause menu, over the panel, takes the keys while it is open.
    if (!in || PauseController::Paused) return;
    MenuPresses keys;
    if (in->DevicePresent(qm::DeviceKind::Keyboard)) keys = KeyMenuPresses(*in);
    MenuPresses pad;
    if (in->DevicePresent(qm::DeviceKind::Gamepad)) pad = PadMenuPresses(*in);
    // The pad's back button leaves (Escape and the pad's select open the pause menu, as anywhere).
    if (pad.east) {
        PlayMenuClick();
        Leave();
        return;
    }
    // The pad is asked before the keys, and the first of them with a move is the only one
    // followed, so moves on both in one frame make one step.
    for (const MenuPresses& p : {pad, keys}) {
        if (!p.anyMove()) continue;
        // With nothing selected, the first move only picks the first item, whatever its direction.
        if (!_selection) {
            Select(Items.empty() ? nullptr : Items.front().get());
            PlayMenuClick();
            return;
        }
        if (MenuItem* item = MenuItemOf(_selection.get()))
            FollowMenuItem(*item, p, [this](GamepadUiButton* next) {
                Select(next);
                PlayMenuClick();
            });
        return;
    }
}

// After a win the course and its finish still stand, so the wizard can run into it again; the
// running() test keeps that from counting as another finish.
void EndOfCircusChallenge::OnTriggerEnter(qm::Collider2D* other) {
    if (!other || !other->bodyObject()->CompareTag("Player")) return;
    if (CircusLevelController* c = CircusLevelController::Instance.get(); c && !c->running()) return;
    CircusLevelController::challangeSuccess();
}
