#pragma once
// The circus chase: a course of ready-made sections with the spike wall rolling after
// the wizard and the finish at its end. The challenge panel, opened by stepping into the
// ring's booth at the start, offers three courses (3, 6 and 10 sections); the first finish
// of each pays its reward (bronze, silver, gold), remembered in the save. Starting builds
// the course and sets the wall rolling; its touch, or any death on the way, fails the run:
// the course is cleared, the wall goes back and the wizard comes back at the start under
// the failure panel. The finish stops the wall and shows the success panel with the reward.
// The panels answer the keys, the pad, the mouse and touch as the other menus do.
#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class GamepadUiButton;
class LevelGenerator;
class SpikeWall;
namespace qm {
class UIText;
}

struct CircusCourse {
    const char* name; // what the panel calls it
    int sections;     // the course's length
    int* reward;      // coins for its first finish
    const char* key;  // the stored flag of its first finish (1 = paid)
};

class CircusLevelController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CircusLevelController)
    static qm::Ref<CircusLevelController> Instance;
    static qm::Ref<qm::GameObject> circusUIPanel;
    static qm::Ref<qm::GameObject> circusFailedPanel;
    static qm::Ref<qm::GameObject> circusSuccessPanel;
    static qm::Ref<LevelGenerator> levelGenerator;
    static qm::Ref<SpikeWall> spikeWall;
    static int goldReward, silverReward, bronzeReward;
    // The course under way, or last run ("null" before the first).
    static std::string currentChallenge;

    static const std::array<CircusCourse, 3>& Courses();
    // Whether the course's reward has been paid.
    static bool CourseFinished(int course);

    // The finish reached: the wall stops and goes back, the success panel shows and the
    // course's reward is paid if it never was.
    static void challangeSuccess();
    // The run lost: the course is cleared, the failure panel shows, the wall goes back.
    static void ChallangeFailed();
    // The wall has reached the wizard: the run fails and he goes back to the start.
    static void WallCaughtWizard();

    // Builds course `course` (an index into Courses()) and starts the chase from here.
    void StartChallenge(int course);
    // Opens the challenge panel (the wizard stands while it is up).
    void OpenPanel();
    // Closes it and lets the wizard walk off.
    void Leave();
    bool running() const { return _running; }
    bool panelShown() const;
    int course() const { return _course; }
    // The coins the last finish paid (0 when its course had paid before).
    int lastPaid() const { return _lastPaid; }

    // Set by the template: the panel's items, the line of each course, the panels' words.
    std::vector<qm::Ref<GamepadUiButton>> Items;
    std::array<qm::Ref<qm::UIText>, 3> CourseTexts;
    qm::Ref<qm::UIText> SuccessText;
    qm::Ref<qm::UIText> FailedText;
    // Closes the ring at the course's start while no course stands.
    qm::Ref<qm::GameObject> Curtain;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnDestroy() override;

  private:
    void Finish();
    void Fail();
    void ShowPanels(bool success, bool failed);
    void RefreshCourseTexts();
    void Select(GamepadUiButton* item);
    void HoldWizard();
    static void LetTheViewFollow(LevelGenerator& g);
    qm::Vec3 StartPoint() const;
    bool _running = false;
    int _course = 0;
    int _lastPaid = 0;
    qm::Ref<GamepadUiButton> _selection;
};

// The finish line of the course: the wizard running into it wins the run under way.
class EndOfCircusChallenge : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(EndOfCircusChallenge)
    void OnTriggerEnter(qm::Collider2D* other) override;
};
