/*
 * Passes the statistics choice to AnalyticsManager and reads the stored value back into the
 * toggle.
 */
#include "game/ui/PrivacyPanel.h"

#include "engine/ui/UIToggle.h"
#include "game/services/AnalyticsManager.h"

void PrivacyPanel::UpdateValues() {
    // Set without notifying, so a refresh does not come back as a change.
    if (qm::UIToggle* t = SendStatisticsToggle.get())
        t->SetIsOnWithoutNotify(AnalyticsManager::SendingStatistics());
}

void PrivacyPanel::SendStatisticsChanged(bool on) {
    AnalyticsManager::SetSendingStatistics(on);
    UpdateValues();
}
