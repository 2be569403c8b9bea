// Fuzzes the reading of the three stored records through the game's own readers (game/state/
// StoredRecords), which the managers call on the text a record's key holds in the store. Built once per
// record (QM_FUZZ_RECORD: 1 the game record "GameData2.0.3", 2 the level record "LevelData2.0.3", 3 the
// wizard record "WizardData2.0.3"). A record that reads, repaired or not, is saved as the manager saves
// it and read back: that must need no repair and give the same text again.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "fuzz/FuzzSupport.h"
#include "game/state/Levels.h"
#include "game/state/StoredRecords.h"

namespace {

#if QM_FUZZ_RECORD == 1
using Record = GameDataStructure;
bool Read(std::string_view text, Record& out, std::vector<std::string>* repairs, std::string* error) {
    return ReadGameData(text, out, repairs, error);
}
void Check(const Record& r) {
    QM_FUZZ_CHECK(r.Coins >= 0 && r.Deaths >= 0, "coins and deaths are not negative");
}
#elif QM_FUZZ_RECORD == 2
using Record = PixelLevelData;
bool Read(std::string_view text, Record& out, std::vector<std::string>* repairs, std::string* error) {
    return ReadLevelData(text, out, repairs, error);
}
void Check(const Record& r) {
    QM_FUZZ_CHECK(IsLevelValue(r.LastWorldLevelLeft), "the last hub left is a level");
    for (const PixelLevel& entry : r.Levels) {
        QM_FUZZ_CHECK(IsLevelValue(entry.LevelName), "an entry names a level");
        QM_FUZZ_CHECK(std::isfinite(entry.X) && std::isfinite(entry.Y) &&
                          std::abs(entry.X) <= kMaxStoredPosition && std::abs(entry.Y) <= kMaxStoredPosition,
                      "a door position is a number within the levels");
        (void)NameOfLevel(entry.LevelName);
        (void)entry.WorldLevel();
    }
}
#elif QM_FUZZ_RECORD == 3
using Record = WizardSaveData;
// The wardrobe's size (WizardManager::DefaultCostumes), which the worn costume must be within.
constexpr int kCostumes = 9;
bool Read(std::string_view text, Record& out, std::vector<std::string>* repairs, std::string* error) {
    return ReadWizardData(text, kCostumes, out, repairs, error);
}
void Check(const Record& r) {
    QM_FUZZ_CHECK(r.Health >= 1 && r.Health <= 10 && r.Damage >= 1 && r.Damage <= 10,
                  "the upgrade levels are 1 to 10");
    QM_FUZZ_CHECK(r.Costume >= 0 && r.Costume < kCostumes, "the costume worn is in the wardrobe");
}
#else
#error "QM_FUZZ_RECORD names the record: 1, 2 or 3"
#endif

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Record record;
    std::vector<std::string> repairs;
    std::string error;
    if (Read(qm::fuzz::Text(data, size), record, &repairs, &error)) {
        Check(record);
        const std::string saved = qm::ToJson(record);
        Record loaded;
        std::vector<std::string> again;
        std::string error2;
        QM_FUZZ_CHECK(Read(saved, loaded, &again, &error2), "a saved record reads");
        QM_FUZZ_CHECK(again.empty(), "a saved record needs no repair");
        QM_FUZZ_CHECK(qm::ToJson(loaded) == saved, "a saved record reads as it was saved");
    } else {
        QM_FUZZ_CHECK(!error.empty(), "a record that fails says why");
    }
    qm::fuzz::EndInput();
    return 0;
}
