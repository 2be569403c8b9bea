/*
 * Ties a scene's UI to the global pause flag and shows or hides it through the alpha of one canvas
 * group.
 */
#include "game/ui/MainUIController.h"

#include "engine/ui/CanvasGroup.h"
#include "game/ui/PauseController.h"

qm::Ref<MainUIController> MainUIController::Instance;

void MainUIController::Awake() {
    Instance = this;
    // A group assigned beforehand is kept; with none found either, ShowUI and HideUI do nothing.
    if (!CanvasGroup) CanvasGroup = gameObject()->GetComponent<qm::CanvasGroup>();
}

void MainUIController::Start() {
    // Paused is static, so a pause from the previous scene would otherwise carry over.
    PauseController::Resume();
}

void MainUIController::TogglePause() {
    // The pause menu slides in here once it exists; until then the flag alone.
    if (PauseController::Paused)
        PauseController::Resume();
    else
        PauseController::Pause();
}

void MainUIController::ShowUI() {
    if (qm::CanvasGroup* g = CanvasGroup.get()) g->alpha = 1;
}

void MainUIController::HideUI() {
    if (qm::CanvasGroup* g = CanvasGroup.get()) g->alpha = 0;
}
