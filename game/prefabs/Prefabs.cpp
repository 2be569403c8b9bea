/*
 * Fills the prefab registry by calling each family's registration function declared in the header,
 * so scene maps and behaviours can count on the names only after this has run. A new family needs
 * its call here as well as its declaration.
 */
#include "game/prefabs/Prefabs.h"

void RegisterPrefabs() {
    RegisterManagerPrefabs();
    RegisterAdminPrefabs();
    RegisterWizardPrefabs();
    RegisterLevelPrefabs();
    RegisterUIPrefabs();
    RegisterPickupPrefabs();
    RegisterCheckpointPrefabs();
    RegisterEffectPrefabs();
    RegisterAudioPrefabs();
    RegisterHazardPrefabs();
    RegisterChestPrefabs();
    RegisterPlatformPrefabs();
    RegisterSceneryPrefabs();
    RegisterScenePrefabs();
    RegisterSignPrefabs();
    RegisterFrontPrefabs();
    RegisterCreditsPrefabs();
    RegisterGraveyardEnemyPrefabs();
    RegisterCircusEnemyPrefabs();
    RegisterCastleEnemyPrefabs();
    RegisterBossPrefabs();
    RegisterShopPrefabs();
    RegisterSpeedRunPrefabs();
    RegisterNpcPrefabs();
    RegisterSecretPrefabs();
    RegisterCircusPrefabs();
    RegisterFlappyPrefabs();
}
