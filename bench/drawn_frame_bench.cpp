// The whole frame of each scene with drawing on: the headless session draws every frame to
// its 1920x1080 memory surface through SDL's software renderer, as a window would, at the
// scene's busy point (the wizard moved to the tile tools/docs/busy_points.txt names for the
// screenshots, where enemies and hazards crowd). Each scene is timed drawn and not drawn,
// so the drawing's share shows; the busiest scene (by its frame without drawing) is named
// at the end with both figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/HeadlessGame.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameSession.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"

namespace {

struct BusyPoint {
    std::string scene;
    int column = 0, row = 0;
};

// "SCENE COLUMN ROW" lines, # starting a comment.
std::vector<BusyPoint> ReadBusyPoints() {
    std::vector<BusyPoint> points;
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/tools/docs/busy_points.txt");
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        BusyPoint p;
        if (words >> p.scene >> p.column >> p.row) points.push_back(p);
    }
    return points;
}

constexpr int kSettleFrames = 120; // the camera catches up, enemies wake

void BM_SceneFrame(benchmark::State& state, const BusyPoint& point, bool drawn) {
    auto s = StartSession(point.scene, 30);
    if (!WizardController::Instance) {
        state.SkipWithError(("no wizard in " + point.scene).c_str());
        return;
    }
    // The tile's bottom centre (1 unit a tile, y up, row 0 the top).
    qm::Vec2 at{static_cast<float>(point.column) + 0.5f, -static_cast<float>(point.row + 1) + 0.1f};
    WizardController::Instance->transform().SetPosition(at);
    if (drawn && s->render()) s->render()->SetDrawEveryFrame(true);
    // The wizard stands his ground: hits do not send him back to the start.
    auto keepAlive = [] {
        if (WizardLife* life = WizardLife::Instance.get()) life->Health = 1000;
    };
    for (int i = 0; i < kSettleFrames; ++i) {
        keepAlive();
        s->Frame();
    }
    for (auto _ : state) {
        keepAlive();
        s->Frame();
    }
    state.counters["objects"] = static_cast<double>(s->world().ObjectCount());
    qm::Vec2 end = WizardController::Position();
    state.counters["wizard_moved"] = static_cast<double>((end - at).Length());
}

// Prints the usual table, then the busiest scene and its frame drawn and not drawn (CPU
// time: the frame runs on one thread, and a busy machine disturbs it less than the clock).
class BusiestReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                perFrame_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The busiest scene is the one whose own work (the frame without drawing) costs most.
        std::string busiest;
        double worst = 0;
        for (const auto& [name, t] : perFrame_)
            if (name.find("/not_drawn") != std::string::npos && t > worst) {
                worst = t;
                busiest = name.substr(0, name.find("/not_drawn"));
            }
        auto drawn = perFrame_.find(busiest + "/drawn");
        if (busiest.empty() || drawn == perFrame_.end()) return;
        std::printf("\nbusiest scene: %s, %.0f us a frame drawn (%.0f us without drawing)\n", busiest.c_str(),
                    drawn->second, worst);
    }

  private:
    std::map<std::string, double> perFrame_;
};

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    static const std::vector<BusyPoint> points = ReadBusyPoints();
    if (points.empty()) {
        std::fprintf(stderr, "%s/tools/docs/busy_points.txt: no busy points to time\n", QM_SOURCE_DIR);
        return 1;
    }
    for (const BusyPoint& p : points)
        for (bool drawn : {true, false})
            benchmark::RegisterBenchmark((p.scene + (drawn ? "/drawn" : "/not_drawn")).c_str(),
                                         [&p, drawn](benchmark::State& st) { BM_SceneFrame(st, p, drawn); })
                ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BusiestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
