#pragma once
// The coins a death took, shown under the HUD's coin count ("-10" in red): it
// appears the moment the coins drop, drifts down a little and fades, and is gone
// after ShowSeconds. A second loss while one shows adds to it and starts the time again.
#include "engine/core/GameObject.h"

namespace qm {
class UIText;
class UIRect;
} // namespace qm

class CoinLossLabel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CoinLossLabel)
    static constexpr double ShowSeconds = 2;
    static constexpr double FadeSeconds = 0.6; // the last part of ShowSeconds
    static constexpr float Drift = 24;         // reference pixels down over its time

    qm::Ref<qm::UIText> Text;
    qm::Ref<qm::UIRect> Rect;
    qm::Vec2 RestPosition{};

    // Shows the loss of `amount` coins (nothing for none).
    void Show(int amount);
    // The coins shown as lost now; 0 when nothing shows.
    int Shown() const { return _amount; }

    void Start() override;
    void Update() override;

  private:
    void Hide();
    int _amount = 0;
    double _shown = 0; // seconds of real time it has been up
};
