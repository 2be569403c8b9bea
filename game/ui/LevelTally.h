#pragma once
// The tally of a finished level: when the wizard leaves a level by its exit door, the
// coins he took in it, whether he found its secret and the time he spent, written over
// the exit transition's cover. The next scene loads HoldSeconds after the cover has
// closed, so there is a moment to read it. One lives on every level's UI; outside the
// action levels it keeps quiet.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/state/Levels.h"

class LevelTally : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LevelTally)
    static qm::Ref<LevelTally> Instance;
    static constexpr double HoldSeconds = 1.6; // real time, after the cover has closed

    struct Result {
        int coinsTaken = 0;
        bool secretFound = false;
        double seconds = 0; // of play: a pause does not count
    };

    // Whether leaving this level by its exit door shows a tally (the W..L.. levels).
    static bool Tallies(Levels level);
    // "1:05": minutes and whole seconds.
    static std::string FormatTime(double seconds);

    // Freezes the figures and puts them on the screen; nothing outside an action level.
    void Finish();
    bool Showing() const { return _showing; }
    const Result& Shown() const { return _result; }
    // The lines as the screen shows them, the level's name first.
    std::vector<std::string> Lines() const;
    // Loads the scene once the tally has been up for its hold (at once when none shows).
    void LoadAfterHold(const std::string& scene);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    Levels _level = Levels::None;
    bool _tallies = false;
    bool _showing = false;
    int _coinsSeen = 0;
    Result _result;
    std::string _sceneAfter;
    double _held = 0;
    qm::Event::Id _coinsListener = 0;
    uint64_t _overlay = 0;
};
