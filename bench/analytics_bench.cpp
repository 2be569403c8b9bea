// One analytics event as the game sends it (a speed run's end: four parameters, text and a boolean),
// timed on the calling thread with no sink, the capturing sink, the event file (whose line goes to the
// file's buffer, written out when that fills; the file rotates at its usual 1 MB along the way), and the
// HTTP sink posting to a small server on 127.0.0.1 with the game's settings (events come far faster here
// than its thread posts them, so the queue is full and each event also pushes out the oldest).
#include "engine/analytics/Analytics.h"
#include "engine/analytics/FileSink.h"
#include "engine/analytics/HttpSink.h"
#include "engine/core/Log.h"
#include "tests/support/LoopbackHttpServer.h"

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

void BM_EventHttpSink(benchmark::State& state) {
    qm::Log::SetEcho(false); // the line of the dropped events
    qmtest::LoopbackHttpServer server;
    server.CountOnly();
    std::string why;
    std::optional<qm::analytics::Endpoint> endpoint = qm::analytics::ParseEndpoint(server.Url(), &why);
    if (!server.ok() || !endpoint) std::abort();
    qm::analytics::ClearSinks();
    auto sink = std::make_shared<qm::analytics::HttpSink>(*endpoint, "1.0.0");
    qm::analytics::AddSink(sink);
    qm::analytics::SetSharingAllowed(true);
    for (auto _ : state)
        qm::analytics::Send(RunEnd());
    const qm::analytics::HttpSink::Stats s = sink->stats();
    state.counters["posted"] = static_cast<double>(s.delivered);
    state.counters["dropped"] = static_cast<double>(s.dropped);
    qm::analytics::ClearSinks();
    qm::analytics::SetSharingAllowed(false);
}
BENCHMARK(BM_EventHttpSink);

} // namespace

BENCHMARK_MAIN();
