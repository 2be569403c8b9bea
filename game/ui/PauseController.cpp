#include "game/ui/PauseController.h"

bool PauseController::Paused = false;
qm::Event PauseController::OnPause;
qm::Event PauseController::OnResume;
