// A game killed in the middle of saving must lose nothing it was told was saved: a child process writes
// increasing numbers, confirming each one through a pipe after SetInt returns, and is killed at a random
// moment. The store must then open cleanly and hold the last confirmed number (or the next one, which may
// have been committed before its confirmation was sent).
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

// Runs in the child: never returns.
[[noreturn]] void WriteUntilKilled(const std::string& folder, int out) {
    Log::SetEcho(false);
    auto store = qm::OpenStore(folder);
    if (!store->Persistent()) _exit(3);
    for (int v = store->GetInt("counter") + 1; v < 1000000; ++v) {
        store->SetInt("counter", v);
        if (write(out, &v, sizeof v) != sizeof v) _exit(4);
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
        if (value == -1) {
            EXPECT_EQ(last, 0) << "nothing was confirmed, so nothing may be there yet";
            stored = 0;
        } else {
            EXPECT_TRUE(value == last || value == last + 1)
                << "stored " << value << ", last confirmed " << last;
            stored = value;
        }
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
