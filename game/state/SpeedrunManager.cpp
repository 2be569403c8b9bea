#include "game/state/SpeedrunManager.h"

bool SpeedrunManager::SpeedRunActive = false;
::SpeedRunType SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;
