// The SQLite store's writer: changes are current in memory at once and reach the file in the order they
// were made, delete-one and delete-all included; the thread that makes them never waits for the disk.
#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/SyncCountingVfs.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using qm::Log;
using qm::LogLevel;

// Every key and value of a store, as text, for comparing two stores.
std::map<std::string, std::string> Contents(const qm::KeyValueStore& s) {
    std::map<std::string, std::string> out;
    for (const std::string& key : s.Keys()) {
        if (s.GetInt(key, -7) != -7 || s.GetInt(key, -8) != -8)
            out[key] = "int " + std::to_string(s.GetInt(key));
        else if (s.GetFloat(key, -7.f) != -7.f || s.GetFloat(key, -8.f) != -8.f)
            out[key] = "float " + std::to_string(s.GetFloat(key));
        else
            out[key] = "string " + s.GetString(key);
    }
    return out;
}

class StoreWriter : public testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
    }
    std::string File() const { return dir_.Sub("quillmoor.db"); }
    qmtest::TempDir dir_;
};

// Random sets, deletes and delete-alls against an in-memory model: after each change the store reads like
// the model, and after reopening the file holds exactly the model's values.
TEST_F(StoreWriter, TheFileEndsAsTheChangesLeftTheValuesInTheirOrder) {
    qm::MemoryStore model;
    std::mt19937 rng(31337);
    {
        auto s = qm::SqliteStore::Open(File());
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 3000; ++i) {
            const std::string key = "k" + std::to_string(rng() % 12);
            switch (rng() % 20) {
            case 0:
                s->DeleteAll();
                model.DeleteAll();
                break;
            case 1:
            case 2:
            case 3:
                s->DeleteKey(key);
                model.DeleteKey(key);
                break;
            case 4:
            case 5:
            case 6:
                s->SetFloat(key, static_cast<float>(i) / 8);
                model.SetFloat(key, static_cast<float>(i) / 8);
                break;
            case 7:
            case 8:
            case 9:
                s->SetString(key, "v" + std::to_string(i));
                model.SetString(key, "v" + std::to_string(i));
                break;
            default:
                s->SetInt(key, i);
                model.SetInt(key, i);
            }
            ASSERT_EQ(s->HasKey(key), model.HasKey(key)) << "change " << i;
            if (i % 97 == 0) {
                ASSERT_EQ(Contents(*s), Contents(model)) << "change " << i;
            }
            if (i % 500 == 0) s->Flush(); // a writer that catches up now and then
        }
        EXPECT_EQ(Contents(*s), Contents(model));
        // Destroying the store waits for the writer.
    }
    auto reopened = qm::SqliteStore::Open(File());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Contents(*reopened), Contents(model));
    EXPECT_EQ(Log::Count(LogLevel::Error, ""), 0);
}

// A burst of changes, as a door's frame makes them: none of them syncs on the calling thread; after Flush
// the writer has synced them.
TEST_F(StoreWriter, ABurstOfChangesSyncsOnlyOnTheWriter) {
    auto s = qm::SqliteStore::Open(File());
    ASSERT_NE(s, nullptr);
    const std::uint64_t mine = qm::SyncsOnThisThread();
    const std::uint64_t all = qm::SyncsOnAllThreads();
    for (int i = 0; i < 50; ++i) {
        s->SetString("GameData2.0.3",
                     R"({"Coins":)" + std::to_string(i) + R"(,"Deaths":0,"FinishedTutorial":true})");
        s->SetString("LevelData2.0.3", std::string(7000, 'L'));
        s->SetInt("ChestKey_" + std::to_string(i), 1);
        s->SetFloat("MasterVolume", 0.5f);
        s->DeleteKey("ChestKey_" + std::to_string(i / 2));
    }
    s->DeleteAll();
    s->SetInt("Coins", 3);
    EXPECT_EQ(s->GetInt("Coins"), 3);
    s->Flush();
    EXPECT_EQ(s->ChangesWritten(), s->ChangesMade());
    EXPECT_EQ(s->ChangesMade(), 252u);
    EXPECT_EQ(qm::SyncsOnThisThread(), mine) << "the calling thread synced";
    EXPECT_GT(qm::SyncsOnAllThreads(), all) << "the writer never synced";
    EXPECT_EQ(Log::Count(LogLevel::Error, ""), 0);
}

// Opening proves the file writable with a synced write, on the opening thread: that is before play.
TEST_F(StoreWriter, OpeningSyncsOnTheOpeningThread) {
    const std::uint64_t mine = qm::SyncsOnThisThread();
    auto s = qm::SqliteStore::Open(File());
    ASSERT_NE(s, nullptr);
    EXPECT_GT(qm::SyncsOnThisThread(), mine);
}

TEST_F(StoreWriter, FlushWithNothingToWriteReturns) {
    auto s = qm::SqliteStore::Open(File());
    ASSERT_NE(s, nullptr);
    s->Flush();
    s->Flush();
    EXPECT_EQ(s->ChangesMade(), 0u);
    EXPECT_EQ(s->ChangesWritten(), 0u);
}

} // namespace
