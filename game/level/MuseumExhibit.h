#pragma once
// A piece of the museum that shows what the player has done: a difficulty's best
// speed run on a plaque (its time, where it ended, the date), a world's trophy (a
// gold cup once its boss is beaten, a grey one before), the costumes owned (each
// standing in a row), or the secrets found of all the levels'. Each writes its words
// on a notice board and reads the records as its scene begins.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/state/SpeedrunManager.h"

class MuseumExhibit : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MuseumExhibit)
    enum class Kinds { BestTime = 0, Trophy = 1, Costumes = 2, Secrets = 3 };
    static constexpr std::array<std::string_view, 4> kKindNames = {"BestTime", "Trophy", "Costumes",
                                                                   "Secrets"};

    Kinds Kind = Kinds::BestTime;
    ::SpeedRunType SpeedRunType = ::SpeedRunType::Normal;
    int World = 1; // the trophy's world, 1 to 4

    // The board's words now ("|" between lines).
    std::string Words() const;
    // Whether the trophy's boss is beaten (the world's last level finished).
    bool TrophyWon() const;
    const std::string& shown() const { return _shown; }

    void VisitFields(qm::FieldVisitor& v) override;
    void Start() override;

  private:
    std::string _shown;
};
