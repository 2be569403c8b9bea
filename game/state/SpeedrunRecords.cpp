/*
 * Keeps one best run per difficulty in the store as JSON text. Offer fetches the stored run
 * through Best, which checks it with ReadSpeedRunRecord, lets Beats compare the two, and writes
 * the new run when it wins or there is nothing to beat. Because Best deletes text it cannot
 * accept, a damaged entry counts as no best and the next run offered takes its place.
 */
#include "game/state/SpeedrunRecords.h"

#include <cmath>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/Store.h"

namespace {
constexpr std::size_t kMaxText = 8 * 1024;
constexpr std::size_t kMaxName = 64;

bool InRange(double s) {
    return std::isfinite(s) && s >= 0 && s <= SpeedrunRecords::kMaxSeconds;
}
} // namespace

bool ReadSpeedRunRecord(std::string_view text, SpeedRunRecord& out, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (text.size() > kMaxText) return fail("longer than " + std::to_string(kMaxText) + " characters");
    SpeedRunRecord r;
    std::string why;
    if (!qm::FromJson(std::string(text), r, &why)) return fail(why);
    if (!InRange(r.Seconds)) return fail("Seconds is not a time from 0 to a week");
    // The limit allows 240 frames for each second of the longest run: 604800 * 240 = 145152000.
    if (r.Frames < 0 || r.Frames > static_cast<long long>(SpeedrunRecords::kMaxSeconds * 240))
        return fail("Frames is out of range");
    if (r.EndLevel.size() > kMaxName || r.Date.size() > kMaxName) return fail("a text member is too long");
    if (r.Splits.size() > SpeedrunRecords::kMaxSplits)
        return fail("more than " + std::to_string(SpeedrunRecords::kMaxSplits) + " splits");
    double last = 0;
    for (double s : r.Splits) {
        // Splits may repeat but not go back or pass the run's end: 30, 75, 75 fits a run of 80
        // seconds, while 30, 25 does not.
        if (!InRange(s) || s < last || s > r.Seconds) return fail("a split is not a time within the run");
        last = s;
    }
    // Assigned only here, so a refused text leaves the caller's record untouched.
    out = std::move(r);
    return true;
}

std::string SpeedrunRecords::Key(SpeedRunType type) {
    return "SpeedRunBest" + std::string(SpeedrunManager::TypeName(type)) + "2.0.3";
}

std::optional<SpeedRunRecord> SpeedrunRecords::Best(SpeedRunType type) {
    qm::KeyValueStore& store = qm::Store();
    const std::string key = Key(type);
    if (!store.HasKey(key)) return std::nullopt;
    SpeedRunRecord r;
    std::string why;
    if (!ReadSpeedRunRecord(store.GetString(key, ""), r, &why)) {
        qm::Log::Error("Save store: " + key + " is no speed-run record (" + why + "); it is cleared");
        store.DeleteKey(key);
        return std::nullopt;
    }
    return r;
}

bool SpeedrunRecords::Beats(const SpeedRunRecord& run, const SpeedRunRecord& best) {
    if (run.Success != best.Success) return run.Success;
    if (run.Splits.size() != best.Splits.size()) return run.Splits.size() > best.Splits.size();
    auto measured = [](const SpeedRunRecord& r) {
        // A run ended by a death is measured to its last exit, so time survived after it costs
        // nothing: with equal exits, a last split of 90 beats one of 95 even if that run went on
        // longer. With no exits the whole time counts.
        return r.Success || r.Splits.empty() ? r.Seconds : r.Splits.back();
    };
    // An equal time does not win, so the earlier record stays on a tie.
    return measured(run) < measured(best);
}

bool SpeedrunRecords::Offer(SpeedRunType type, const SpeedRunRecord& run) {
    std::optional<SpeedRunRecord> best = Best(type);
    if (best && !Beats(run, *best)) return false;
    qm::Store().SetString(Key(type), qm::ToJson(run));
    return true;
}

std::string SpeedrunRecords::FormatDate(SpeedrunManager::LocalTime when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    char buf[32] = "";
    // When the time cannot be converted, the buffer stays empty and so does the date.
    if (localtime_r(&t, &local)) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}
