#include "game/player/WizardLife.h"

qm::Ref<WizardLife> WizardLife::Instance;
