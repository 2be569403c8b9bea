#pragma once
// The wizard record: health and damage upgrade levels (1 to 10), the costume
// worn and the costumes unlocked, in the order they were unlocked. Stored as
// compact JSON under "WizardData2.0.3".
#include <vector>

struct WizardSaveData {
    int Health = 1;
    int Damage = 1;
    int Costume = 0;
    std::vector<int> UnlockedCostumes{0};

    WizardSaveData() = default;
    WizardSaveData(int health, int damage, int costume) : Health(health), Damage(damage), Costume(costume) {}

    template <class V> void Visit(V& v) {
        v("Health", Health);
        v("Damage", Damage);
        v("Costume", Costume);
        v("UnlockedCostumes", UnlockedCostumes);
    }
};
