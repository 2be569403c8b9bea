// The work of one live reload of a map, as developer mode does it when the running scene's
// file changes: the file read and checked, the scene built again from it, and its first frame
// stepped. The wait before it is the poll's (at most half a second, a quarter on average).
#include <benchmark/benchmark.h>

#include "bench/HeadlessGame.h"
#include "engine/content/TiledMap.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/app/GameSession.h"
#include "game/devtools/LiveMapReload.h"

namespace {

void BM_LiveReloadOfAMap(benchmark::State& state, const char* scene) {
    StartPlatform();
    SessionOptions o;
    o.headless = true;
    o.developer = true;
    GameSession s(std::move(o));
    if (!s.LoadScene(scene)) {
        state.SkipWithError("no such scene");
        return;
    }
    s.Frames(30);
    const std::string file = LiveMapReload::LoadedMapFile;
    const std::vector<std::string> roots = LiveMapReload::LoadedRoots;
    for (auto _ : state) {
        qm::TiledMap map;
        std::vector<std::string> errors;
        benchmark::DoNotOptimize(qm::ReadTiledMap(file, map, errors, roots));
        s.world().LoadScene(scene);
        s.Frame(); // the load, at the end of this frame
        s.Frame(); // the new scene's first frame
    }
}
BENCHMARK_CAPTURE(BM_LiveReloadOfAMap, TestingGround, "TestingGround")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveReloadOfAMap, W01L01, "W01L01")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
