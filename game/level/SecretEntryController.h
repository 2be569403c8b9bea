#pragma once
// The secret word of the moor and the hidden room it opens: typed at the secret-word
// door's panel, the phrase (in any case, but exactly, blanks and all) opens the room
// for good. While it is closed the door stands and the wizards of the room are away;
// once open the door is gone and they are there. The first opening bursts its sparks
// and plays the letter sound; a later right answer only shows the room again.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class ParticleSystem;
}

class SecretEntryController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SecretEntryController)
    static constexpr const char* SECRETWORD = "quirky ox jumps by moor";
    static constexpr const char* SECRET_KEY = "SECRET_KEY";
    static qm::Ref<SecretEntryController> Instance;

    std::vector<qm::Ref<qm::GameObject>> HiddenWizards;
    qm::Ref<qm::GameObject> OpenSecretEntryDoor;
    qm::Ref<qm::ParticleSystem> ParticleSystem;

    static bool HasOpenedSecret();
    void CheckForCompletedSecret();
    void CheckSecretEntry(const std::string& value, const std::function<void(bool)>& cb);
    void OpenSecret();

    void Awake() override;
    void Start() override { CheckForCompletedSecret(); }
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void ShowRoom(bool open);
};
