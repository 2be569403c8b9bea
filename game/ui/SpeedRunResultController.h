#pragma once
// The result screen after a speed run: the difficulty, where the run ended ("GAME
// COMPLETE!" for a finished one), its time, whether it set a new best, and its splits,
// each level exit's time beside the best run's (ahead in green, behind in red). Its two
// buttons share a picture of the result (without the buttons) and lead back to the
// museum through the scene's exit transition.
//
// The pad and the keys walk the two buttons with the gold highlight; the mouse and
// touch press them. Escape, or the pad's back button, leads back to the museum.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace qm {
class Canvas;
class TransitionManager;
class UIText;
} // namespace qm
class GamepadUiButton;
struct SpeedRunRecord;

class SpeedRunResultController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpeedRunResultController)
    static qm::Ref<SpeedRunResultController> Instance;

    qm::Ref<qm::UIText> RunTypeText;
    qm::Ref<qm::UIText> LevelText;
    qm::Ref<qm::UIText> TimeText;
    // "New best!", the best time it is measured against, or nothing.
    qm::Ref<qm::UIText> BestText;
    // Where the split rows are put, one under the other.
    qm::Ref<qm::GameObject> SplitsPanel;
    // Hidden while the picture is taken.
    std::vector<qm::Ref<qm::GameObject>> HidableButtons;
    qm::Ref<qm::Canvas> CanvasScaler;
    qm::Ref<qm::TransitionManager> TransitionsFX;
    std::vector<qm::Ref<GamepadUiButton>> Items;
    qm::Ref<GamepadUiButton> FirstItem;

    static constexpr qm::Color kAhead{0.416f, 0.745f, 0.188f, 1};  // #6abe30
    static constexpr qm::Color kBehind{0.851f, 0.341f, 0.388f, 1}; // #d95763

    void Awake() override;
    void Start() override;
    void Update() override;

    void CheckFoSetupUiScale();
    void SetupData();
    // Takes the picture of the result and hands it to the share layer.
    void Share();
    void Back();

    // One split row's words: the level, the time, and against the best run's split at the
    // same exit ("-00:03" ahead, "+00:03" behind; empty without one).
    struct SplitRow {
        std::string level, time, delta;
        bool ahead = false;
    };
    static std::vector<SplitRow> SplitRows(const std::vector<std::string>& levels,
                                           const std::vector<double>& splits,
                                           const std::vector<double>& best);
    static std::string FormatDelta(double seconds);

    // How the split rows share the splits panel: a short run's in one column at full size, a longer
    // one's in up to three columns with text small enough for a column and a row.
    struct SplitLayout {
        int columns = 1, rowsPerColumn = 0;
        float columnWidth = 0, rowHeight = 0;
        int textSize = 0;
    };
    static SplitLayout LayOutSplits(size_t rows, qm::Vec2 area);

    const std::vector<SplitRow>& rows() const { return _rows; }
    bool leaving() const { return _leaving; }
    GamepadUiButton* selected() const { return _selection.get(); }
    void Select(GamepadUiButton* item);

  private:
    void BuildSplitRows();
    std::vector<SplitRow> _rows;
    std::optional<std::vector<double>> _bestSplits;
    qm::Ref<GamepadUiButton> _selection;
    bool _leaving = false;
};
