// A game killed in the middle of saving must lose nothing the store's writer had written: a child process
// sets increasing numbers in bursts (each number under "shadow" first, then under "counter"), waits with
// Flush() until the writer has them on disk and confirms the last one through a pipe, and is killed at a
// random moment. The store must then open cleanly and hold the last confirmed number, or a later one of the
// burst under way, with the writer's order kept: "shadow" is never behind "counter".
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "tests/engine/store/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qm::Log;
using qm::LogLevel;

constexpr int kMaxBurst = 6;

// Runs in the child: never returns.
[[noreturn]] void WriteUntilKilled(const std::string& folder, int out) {
    Log::SetEcho(false);
    auto store = qm::OpenStore(folder);
    if (!store->Persistent()) _exit(3);
    std::mt19937 rng(static_cast<unsigned>(getpid()));
    for (int v = store->GetInt("counter") + 1; v < 1000000;) {
        const int burst = 1 + static_cast<int>(rng() % kMaxBurst);
        for (int end = v + burst; v < end; ++v) {
            store->SetInt("shadow", v);
            store->SetInt("counter", v);
        }
        store->Flush();
        const int confirmed = v - 1;
        if (write(out, &confirmed, sizeof confirmed) != sizeof confirmed) _exit(4);
    }
    _exit(5);
}

// Reads one confirmed value; false at end of the pipe.
bool ReadConfirmed(int in, int& value) {
    std::size_t got = 0;
    char* p = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = read(in, p + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

TEST(KilledWriter, KeepsEveryConfirmedWrite) {
    Log::SetEcho(false);
    qmtest::TempDir dir;
    const std::string folder = dir.Sub("saves");
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> confirmations(0, 40);
    int stored = 0; // what the store held before the round

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int wanted = confirmations(rng);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // No store is open in this process here: the child must not share a connection.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteUntilKilled(folder, pipeFds[1]);
        }
        close(pipeFds[1]);

        int last = stored;
        int received = 0;
        for (int value; received < wanted && ReadConfirmed(pipeFds[0], value); ++received)
            last = value;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Confirmations already in the pipe when the child died count too.
        for (int value; ReadConfirmed(pipeFds[0], value);)
            last = value;
        close(pipeFds[0]);
        ASSERT_EQ(received, wanted) << "the writer stopped early, exit status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        Log::ClearCapture();
        auto store = qm::OpenStore(folder);
        ASSERT_TRUE(store->Persistent());
        EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));
        const int value = store->GetInt("counter", -1);
        const int shadow = store->GetInt("shadow", 0), counter = store->GetInt("counter", 0);
        if (value == -1) {
            EXPECT_EQ(last, 0) << "nothing was confirmed, so nothing may be there yet";
            stored = 0;
        } else {
            EXPECT_TRUE(value >= last && value <= last + kMaxBurst)
                << "stored " << value << ", last confirmed " << last;
            stored = value;
        }
        EXPECT_TRUE(shadow == counter || shadow == counter + 1)
            << "shadow " << shadow << " and counter " << counter << ": written out of order";
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/quillmoor.db").c_str(), &db), SQLITE_OK);
    std::string check;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** cols, char**) {
            *static_cast<std::string*>(out) += cols[0];
            return 0;
        },
        &check, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(check, "ok");
}

} // namespace
