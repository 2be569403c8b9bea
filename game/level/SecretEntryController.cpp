/*
 * Checks a typed phrase and keeps the hidden room in step with the stored result. Awake hooks the
 * controller to the panel; a right word runs through CheckSecretEntry to OpenSecret, which stores
 * the opening and shows the room. On later visits Start reads the same key and restores the room
 * without effects.
 */
#include "game/level/SecretEntryController.h"

#include <cctype>

#include "engine/render/ParticleSystem.h"
#include "engine/store/KeyValueStore.h"
#include "game/audio/SFXController.h"
#include "game/ui/MainUIController.h"

qm::Ref<SecretEntryController> SecretEntryController::Instance;

void SecretEntryController::VisitFields(qm::FieldVisitor& v) {
    v.Field("OpenSecretEntryDoor", OpenSecretEntryDoor);
}

void SecretEntryController::Awake() {
    Instance = this;
    // The panel's word comes here, to whichever controller the scene has.
    MainUIController::SecretEntryCheck = [](const std::string& word, std::function<void(bool)> answer) {
        // Instance is looked up at each call, so the handler never holds a controller that has
        // gone; with none, the panel still gets its answer.
        if (SecretEntryController* c = Instance.get())
            c->CheckSecretEntry(word, answer);
        else
            answer(false);
    };
}

bool SecretEntryController::HasOpenedSecret() {
    return qm::Store().GetInt(SECRET_KEY, 0) == 1;
}

void SecretEntryController::ShowRoom(bool open) {
    if (qm::GameObject* door = OpenSecretEntryDoor.get()) door->SetActive(!open);
    for (const qm::Ref<qm::GameObject>& w : HiddenWizards)
        if (qm::GameObject* go = w.get()) go->SetActive(open);
}

void SecretEntryController::CheckForCompletedSecret() {
    ShowRoom(HasOpenedSecret());
}

// Only the typed text is lowered, so SECRETWORD itself must stay in lower case.
void SecretEntryController::CheckSecretEntry(const std::string& value, const std::function<void(bool)>& cb) {
    std::string lower = value;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == SECRETWORD) {
        if (cb) cb(true);
        OpenSecret();
    } else if (cb) {
        cb(false);
    }
}

void SecretEntryController::OpenSecret() {
    // Asked before the key is written below; the other way round, the sparks and sound would never
    // play.
    if (!HasOpenedSecret()) {
        if (qm::ParticleSystem* p = ParticleSystem.get()) p->Play();
        SFXController::PlaySoundFX(SFXType::SecretLetterFound, 1);
    }
    qm::Store().SetInt(SECRET_KEY, 1);
    ShowRoom(true);
}
