#pragma once
// The global game record: coins held, deaths so far, and whether the tutorial
// has been left behind. Stored as compact JSON under "GameData2.0.3".

struct GameDataStructure {
    int Coins = 0;
    int Deaths = 0;
    bool FinishedTutorial = false;

    template <class V> void Visit(V& v) {
        v("Coins", Coins);
        v("Deaths", Deaths);
        v("FinishedTutorial", FinishedTutorial);
    }
};
