// One analytics event as the game sends it (a speed run's end: four parameters, text and a boolean),
// timed on the calling thread with no sink, the capturing sink and the event file (whose line goes to the
// file's buffer, written out when that fills; the file rotates at its usual 1 MB along the way).
#include "engine/analytics/Analytics.h"
#include "engine/analytics/FileSink.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

qm::analytics::Event RunEnd() {
    return {"speedrun_end",
            {{"type", std::string("Hardcore")},
             {"time", std::string("75:54")},
             {"world", std::string("W01L03")},
             {"success", false}}};
}

void BM_EventNoSink(benchmark::State& state) {
    qm::analytics::ClearSinks();
    for (auto _ : state)
        qm::analytics::Send(RunEnd());
}
BENCHMARK(BM_EventNoSink);

void BM_EventCapturingSink(benchmark::State& state) {
    qm::analytics::ClearSinks();
    auto sink = std::make_shared<qm::analytics::CapturingSink>();
    qm::analytics::AddSink(sink);
    for (auto _ : state) {
        qm::analytics::Send(RunEnd());
        if (sink->Events().size() > 4096) sink->Clear();
    }
    qm::analytics::ClearSinks();
}
BENCHMARK(BM_EventCapturingSink);

void BM_EventFileSink(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-analytics-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    qm::analytics::ClearSinks();
    qm::analytics::AddSink(std::make_shared<qm::analytics::FileSink>(pattern + "/analytics.jsonl", "1.0.0"));
    for (auto _ : state)
        qm::analytics::Send(RunEnd());
    qm::analytics::ClearSinks();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_EventFileSink);

} // namespace

BENCHMARK_MAIN();
