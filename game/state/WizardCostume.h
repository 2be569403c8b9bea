#pragma once
// One costume of the wizard's wardrobe: its price and what it adds to the
// wizard's health and power while worn.
#include <string>

struct WizardCostume {
    // Price in coins; 0 for a free costume.
    int Cost = 0;
    // Bonus to health and to shot damage while worn.
    int Health = 0;
    int Damage = 0;
    // The picture shown by costume doors and the shop: a sprite resource path
    // (a sheet's first frame), e.g. "WizardSprites/wizard3".
    std::string ShopSprite;

    template <class V> void Visit(V& v) {
        v("Cost", Cost);
        v("Health", Health);
        v("Damage", Damage);
        v("ShopSprite", ShopSprite);
    }
};
