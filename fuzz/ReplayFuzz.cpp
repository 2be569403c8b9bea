// Fuzzes the replay reader: the input is the text of a replay (JSON Lines). A replay that reads is
// written out and read back (the same replay again), then played into an input system with the game's
// controls bound, frame by frame up to its last line, as a --replay run plays it.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Replay.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The game's own input description, read once; each input plays into a system of its own.
std::unique_ptr<qm::InputActionAsset> g_controls;

void CheckSame(const qm::Replay& a, const qm::Replay& b) {
    QM_FUZZ_CHECK(a.header.seed == b.header.seed && a.header.scene == b.header.scene &&
                      a.header.width == b.header.width && a.header.height == b.header.height &&
                      a.header.devices == b.header.devices && a.header.game == b.header.game,
                  "a written replay reads back with its header");
    QM_FUZZ_CHECK(a.lines.size() == b.lines.size(), "a written replay reads back with its lines");
    for (size_t i = 0; i < a.lines.size(); ++i) {
        const qm::ReplayLine& x = a.lines[i];
        const qm::ReplayLine& y = b.lines[i];
        QM_FUZZ_CHECK(x.frame == y.frame && x.sets == y.sets && x.dt == y.dt &&
                          x.touches.size() == y.touches.size(),
                      "a written line reads back the same");
        for (size_t t = 0; t < x.touches.size(); ++t) {
            const qm::Touch& p = x.touches[t];
            const qm::Touch& q = y.touches[t];
            auto same = [](float u, float v) { return u == v || (std::isnan(u) && std::isnan(v)); };
            QM_FUZZ_CHECK(p.id == q.id && p.phase == q.phase && same(p.x, q.x) && same(p.y, q.y),
                          "a written touch reads back the same");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    std::string error;
    g_controls = qm::InputActionAsset::FromFile(
        QM_FUZZ_SOURCE_DIR "/content/input/PlayerControlls.inputactions.json", &error);
    QM_FUZZ_CHECK(g_controls != nullptr, "the game's input description reads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<qm::Replay> replay = qm::Replay::Parse(qm::fuzz::Text(data, size), &error);
    QM_FUZZ_CHECK(replay || !error.empty(), "a replay that fails says why");
    if (replay) {
        for (size_t i = 1; i < replay->lines.size(); ++i)
            QM_FUZZ_CHECK(replay->lines[i].frame >= replay->lines[i - 1].frame, "frames never go back");
        for (const qm::ReplayLine& line : replay->lines) {
            QM_FUZZ_CHECK(line.frame >= 0, "frames start at 0");
            QM_FUZZ_CHECK(!line.dt || (*line.dt > 0 && *line.dt <= qm::kReplayLongestFrame),
                          "a frame's length is in range");
            for (const qm::ReplaySet& s : line.sets)
                QM_FUZZ_CHECK(s.control >= 0 && s.control < qm::ControlCount() && std::isfinite(s.value),
                              "a set names a known control and a number");
            for (const qm::Touch& t : line.touches)
                QM_FUZZ_CHECK(!std::isinf(t.x) && !std::isinf(t.y), "touch positions are finite or unset");
        }
        const std::string text = replay->ToText();
        std::string again;
        std::optional<qm::Replay> reread = qm::Replay::Parse(text, &again);
        QM_FUZZ_CHECK(reread.has_value(), "a written replay reads back");
        CheckSame(*replay, *reread);

        qm::InputSystem input;
        g_controls->SetInputSystem(&input);
        g_controls->Enable();
        qm::ReplayPlayer player(std::move(*replay));
        player.Begin(input);
        // Only the frames on which a line applies; the frames between change nothing.
        for (const qm::ReplayLine& line : player.GetReplay().lines) {
            player.Apply(line.frame, input);
            input.Update();
        }
        QM_FUZZ_CHECK(player.Finished(), "every line was played");
        g_controls->Disable();
        g_controls->SetInputSystem(nullptr);
    }
    qm::fuzz::EndInput();
    return 0;
}
