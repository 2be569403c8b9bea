#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"

namespace {
std::vector<AnalyticsManager::Sent>& Events() {
    static std::vector<AnalyticsManager::Sent> e;
    return e;
}
// A new run has sent no event.
[[maybe_unused]] const bool kResetsWithRun =
    qm::RegisterRunStateReset("the analytics sent", [] { Events().clear(); });
} // namespace

void AnalyticsManager::Send(const std::string& name,
                            std::vector<std::pair<std::string, std::string>> parameters) {
    std::string line = "Analytics event " + name;
    for (auto& [k, v] : parameters)
        line += " " + k + "=" + v;
    qm::Log::Info(line);
    Events().push_back({name, std::move(parameters)});
    if (Events().size() > 1024) Events().erase(Events().begin(), Events().begin() + 512);
}

void AnalyticsManager::TrackDeath() {
    qm::World* w = qm::World::CurrentOrNull();
    Send("death", {{"level", w ? w->activeSceneName() : std::string()}});
}
void AnalyticsManager::WizardSelected(int index) {
    Send("wizard_selected", {{"index", std::to_string(index)}});
}
void AnalyticsManager::PotionUsed(const std::string& type) {
    Send("potion_used", {{"type", type}});
}
void AnalyticsManager::TrackEnemyDeath(const std::string& name) {
    Send("enemy_death", {{"name", name}});
}
void AnalyticsManager::TrackSpeedrunStart(const std::string& type) {
    Send("speedrun_start", {{"type", type}});
}
void AnalyticsManager::TrackSpeedrunEnd(const std::string& type, const std::string& time,
                                        const std::string& world, bool success) {
    Send("speedrun_end",
         {{"type", type}, {"time", time}, {"world", world}, {"success", success ? "true" : "false"}});
}
const std::vector<AnalyticsManager::Sent>& AnalyticsManager::SentEvents() {
    return Events();
}
void AnalyticsManager::ClearSent() {
    Events().clear();
}
