/*
 * Switches the stairs object on at Start, if one is set.
 */
#include "game/level/SecretCoffeeStairs.h"

qm::Ref<SecretCoffeeStairs> SecretCoffeeStairs::Instance;

void SecretCoffeeStairs::Start() {
    if (qm::GameObject* s = Stairs.get()) s->SetActive(true);
}
