// Fuzzes the reading of the three stored records: the input is the text a record's key holds in the
// store. Built once per record (QM_FUZZ_RECORD: 1 the game record "GameData2.0.3", 2 the level record
// "LevelData2.0.3", 3 the wizard record "WizardData2.0.3"). A record that reads is written out and read
// back, and must give the same text again, as a save followed by a load does.
#include <string>

#include "engine/json/Json.h"
#include "fuzz/FuzzSupport.h"
#include "game/state/GameDataStructure.h"
#include "game/state/Levels.h"
#include "game/state/PixelLevelData.h"
#include "game/state/WizardSaveData.h"

#if QM_FUZZ_RECORD == 1
using Record = GameDataStructure;
#elif QM_FUZZ_RECORD == 2
using Record = PixelLevelData;
#elif QM_FUZZ_RECORD == 3
using Record = WizardSaveData;
#else
#error "QM_FUZZ_RECORD names the record: 1, 2 or 3"
#endif

namespace {

// What the game does with a record it has read, short of a scene: names of levels for its messages.
template <class R> void Use(const R&) {}
template <> [[maybe_unused]] void Use(const PixelLevelData& r) {
    (void)NameOfLevel(r.LastWorldLevelLeft);
    for (const PixelLevel& entry : r.Levels) {
        (void)NameOfLevel(entry.LevelName);
        (void)entry.WorldLevel();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Record record;
    std::string error;
    if (qm::FromJson(qm::fuzz::Text(data, size), record, &error)) {
        Use(record);
        const std::string saved = qm::ToJson(record);
        Record loaded;
        std::string again;
        QM_FUZZ_CHECK(qm::FromJson(saved, loaded, &again), "a saved record loads");
        QM_FUZZ_CHECK(qm::ToJson(loaded) == saved, "a saved record loads as it was saved");
        QM_FUZZ_CHECK(qm::ToJson(loaded, qm::JsonStyle::Indented).size() >= saved.size(),
                      "the indented text holds the compact one's members");
    } else {
        QM_FUZZ_CHECK(!error.empty(), "a record that fails says why");
    }
    qm::fuzz::EndInput();
    return 0;
}
