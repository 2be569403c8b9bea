#pragma once
// A room-number sign beside a level door: the number (1 to 10) of its level, drawn from
// the found digits once that level's secret is found and from the not-found ones before.
// A sign standing on a level door and naming no level of its own is that door's.
#include "engine/core/GameObject.h"
#include "game/state/Levels.h"

class RoomNumberController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(RoomNumberController)
    Levels Level = Levels::None;

    // Which of the ten digits a level's sign shows: the last character of its name,
    // "1" to "9" giving 0 to 8 and "0" giving 9 (W02L10); -1 for a name without one.
    static int NumberIndex(Levels level);
    // Sets the sign's sprite for the level's number and its secret.
    void ShowSecretStatus();
    // Whether the sign shows the found set (after ShowSecretStatus).
    bool showsFound() const { return _found; }

    void Start() override { ShowSecretStatus(); }
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _found = false;
};
