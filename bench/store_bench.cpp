// One SetInt/SetString on the SQLite store is a committed, synced transaction: its cost is mostly the sync,
// so it depends on the disk under the temp folder (set TMPDIR to measure another one).
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

// Visit passes each field with its JSON key. The same three keys appear in the text BM_FromJson
// parses, so a renamed key must change there too.
struct GameDataStructure {
    int Coins = 0;
    int Deaths = 0;
    bool FinishedTutorial = false;
    template <class V> void Visit(V& v) {
        v("Coins", Coins);
        v("Deaths", Deaths);
        v("FinishedTutorial", FinishedTutorial);
    }
};

// Each benchmark declares its folder before its store, so the store is destroyed first and the
// directory is removed after it.
class BenchFolder {
  public:
    BenchFolder() {
        // mkdtemp overwrites the six X's in place, so pattern must be a writable buffer and holds
        // the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    std::string File() const { return (path_ / "quillmoor.db").string(); }

  private:
    std::filesystem::path path_;
};

void BM_SqliteSetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = qm::SqliteStore::Open(folder.File());
    // Counting up makes each write store a new value, never the one already there.
    int v = 0;
    for (auto _ : state)
        store->SetInt("Coins", ++v);
    benchmark::DoNotOptimize(store->GetInt("Coins"));
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond);

// The timing includes ToJson on top of the write; BM_ToJson gives that share alone.
void BM_SqliteSetString(benchmark::State& state) {
    BenchFolder folder;
    auto store = qm::SqliteStore::Open(folder.File());
    GameDataStructure rec;
    for (auto _ : state) {
        ++rec.Coins;
        store->SetString("GameData2.0.3", qm::ToJson(rec));
    }
}
BENCHMARK(BM_SqliteSetString)->Unit(benchmark::kMicrosecond);

void BM_SqliteGetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = qm::SqliteStore::Open(folder.File());
    // Written before the timed loop, so the reads find an existing key and no write is measured.
    store->SetInt("Coins", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("Coins"));
}
BENCHMARK(BM_SqliteGetInt)->Unit(benchmark::kMicrosecond);

void BM_ToJson(benchmark::State& state) {
    // Filled by position, so this depends on the order of the fields in GameDataStructure.
    GameDataStructure rec{1234, 56, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::ToJson(rec));
}
BENCHMARK(BM_ToJson);

void BM_FromJson(benchmark::State& state) {
    const std::string text = R"({"Coins":1234,"Deaths":56,"FinishedTutorial":true})";
    GameDataStructure rec;
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::FromJson(text, rec));
}
BENCHMARK(BM_FromJson);

} // namespace

int main(int argc, char** argv) {
    qm::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so anything left is a mistyped one and stops
    // the run before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
