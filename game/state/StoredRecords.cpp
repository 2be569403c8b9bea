/*
 * Turns stored JSON text into game, level and wizard records and mends values that are out of
 * range. Each reader parses into a local record, repairs it and hands it to the caller last, so
 * text that fails to parse leaves the caller's record as it was. The two results are kept apart:
 * false with an error means the text could not be read, while true with lines in repairs means it
 * was read and some values were changed.
 */
#include "game/state/StoredRecords.h"

#include <algorithm>
#include <cmath>

#include "engine/json/Json.h"

namespace {

// Callers that do not want the list pass null; the values are repaired all the same.
void Note(std::vector<std::string>* repairs, std::string line) {
    if (repairs) repairs->push_back(std::move(line));
}

// Parses the text into a fresh record of type T; false with the reason when it is no record.
template <class T> bool Parse(std::string_view text, T& out, std::string* error) {
    // The size is checked before parsing, so an overlong text costs no parsing work.
    if (text.size() > kMaxRecordText) {
        if (error)
            *error = "the record is " + std::to_string(text.size()) + " bytes long, more than " +
                     std::to_string(kMaxRecordText);
        return false;
    }
    // Parsing works on a copy that starts with the values of out, so a failure halfway through
    // cannot leave out partly filled.
    T parsed = out;
    std::string why;
    if (!qm::FromJson(text, parsed, &why)) {
        if (error) *error = why;
        return false;
    }
    out = std::move(parsed);
    return true;
}

void AtLeast(int& value, int least, const char* name, std::vector<std::string>* repairs) {
    if (value >= least) return;
    // The line is written before the value is replaced, so it names what was stored: Coins of -5
    // is reported as -5 and loaded as 0.
    Note(repairs, "Stored " + std::string(name) + " " + std::to_string(value) + " is below " +
                      std::to_string(least) + "; loaded as " + std::to_string(least));
    value = least;
}

void Within(int& value, int least, int most, const char* name, std::vector<std::string>* repairs) {
    if (value >= least && value <= most) return;
    // The nearest limit is taken, not a default: with limits 1 to 10, a Health of 14 loads as 10
    // and one of -3 as 1.
    const int clamped = std::clamp(value, least, most);
    Note(repairs, "Stored " + std::string(name) + " " + std::to_string(value) + " is out of range (" +
                      std::to_string(least) + " to " + std::to_string(most) + "); loaded as " +
                      std::to_string(clamped));
    value = clamped;
}

bool UsablePosition(float v) {
    // Refuses NaN and infinities as well as finite values too far out on either side of zero.
    return std::isfinite(v) && std::fabs(v) <= kMaxStoredPosition;
}

} // namespace

bool ReadGameData(std::string_view text, GameDataStructure& out, std::vector<std::string>* repairs,
                  std::string* error) {
    GameDataStructure record;
    if (!Parse(text, record, error)) return false;
    AtLeast(record.Coins, 0, "Coins", repairs);
    AtLeast(record.Deaths, 0, "Deaths", repairs);
    out = record;
    return true;
}

bool ReadLevelData(std::string_view text, PixelLevelData& out, std::vector<std::string>* repairs,
                   std::string* error) {
    PixelLevelData record;
    if (!Parse(text, record, error)) return false;
    // The number came from text and may match no level, so it is checked before other code uses it
    // as one.
    if (!IsLevelValue(record.LastWorldLevelLeft)) {
        Note(repairs, "Stored LastWorldLevelLeft " +
                          std::to_string(static_cast<int>(record.LastWorldLevelLeft)) +
                          " is no level; loaded as LevelSelectW01");
        record.LastWorldLevelLeft = Levels::LevelSelectW01;
    }
    std::vector<PixelLevel> kept;
    kept.reserve(record.Levels.size());
    for (std::size_t i = 0; i < record.Levels.size(); ++i) {
        PixelLevel& entry = record.Levels[i];
        // The index is the entry's place in the stored list; it can differ from its place in kept
        // once an entry has been left out.
        const std::string where = "Stored Levels[" + std::to_string(i) + "]";
        if (!IsLevelValue(entry.LevelName)) {
            Note(repairs, where + ".LevelName " + std::to_string(static_cast<int>(entry.LevelName)) +
                              " is no level; the entry is left out");
            // Without a valid level the entry has no key to be looked up by, so it is dropped and
            // the rest are still read.
            continue;
        }
        // This test comes after the level check because the message names the level. One bad
        // coordinate discards both, as half a position is no door; the entry's other values are
        // kept.
        if (!UsablePosition(entry.X) || !UsablePosition(entry.Y)) {
            Note(repairs, where + " (" + NameOfLevel(entry.LevelName) + ") has no usable position (" +
                              std::to_string(entry.X) + ", " + std::to_string(entry.Y) +
                              "); its door is forgotten");
            entry.HasLocationStored = false;
            entry.X = entry.Y = 0;
        }
        kept.push_back(std::move(entry));
    }
    // Entries were moved out of the old list one by one, so the list of kept ones replaces it
    // whole.
    record.Levels = std::move(kept);
    out = std::move(record);
    return true;
}

bool ReadWizardData(std::string_view text, int costumeCount, WizardSaveData& out,
                    std::vector<std::string>* repairs, std::string* error) {
    WizardSaveData record;
    if (!Parse(text, record, error)) return false;
    Within(record.Health, 1, 10, "Health", repairs);
    Within(record.Damage, 1, 10, "Damage", repairs);
    // Valid costumes run from 0 to costumeCount - 1: with 5 costumes, 4 is kept, while 5 and -1
    // become 0. Unlike Health and Damage, the value is not moved to the nearest limit.
    if (record.Costume < 0 || record.Costume >= costumeCount) {
        // A costume the wardrobe does not have would leave the wizard without sprites.
        Note(repairs,
             "Stored costume " + std::to_string(record.Costume) + " does not exist; wearing costume 0");
        record.Costume = 0;
    }
    out = std::move(record);
    return true;
}
