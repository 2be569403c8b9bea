// A save file that SQLite finds damaged is moved aside, dated, and what it still yields is read into a new
// file that the game goes on saving to; the player is told once. Files that are not damaged but unusable
// (a folder in the file's place) still turn saving off.
#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "engine/store/StoreRecovery.h"
#include "tests/engine/store/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

namespace fs = std::filesystem;
using qm::Log;
using qm::LogLevel;

constexpr int kValues = 2000;

std::string ValueOf(int i) {
    return "value " + std::to_string(i) + std::string(90, '.');
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Overwrite(const std::string& file, std::streamoff at, std::size_t n, char c) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f << std::string(n, c);
}

// The files in the folder whose names start with the prefix.
std::vector<fs::path> Named(const std::string& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    return found;
}

struct Damage {
    const char* name;
    void (*apply)(const std::string& file);
    // How many of the values must come back: at least, and at most.
    int least, most;
};

const Damage kDamages[] = {
    {"GarbageOverTheHeader", [](const std::string& f) { Overwrite(f, 0, 100, 'Q'); }, kValues, kValues},
    {"GarbageOverTheFirstPage", [](const std::string& f) { Overwrite(f, 0, 4096, '\x5a'); }, kValues,
     kValues},
    {"DamagedTablePages",
     [](const std::string& f) {
         const auto size = static_cast<std::streamoff>(fs::file_size(f));
         for (std::streamoff at = 16 * 4096; at + 4096 <= size; at += 4 * 4096)
             Overwrite(f, at, 4096, '\x5a');
     },
     1, kValues - 1},
    {"Truncated", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2); }, 1, kValues - 1},
    {"GarbageThroughout",
     [](const std::string& f) {
         fs::resize_file(f, 8192);
         Overwrite(f, 0, 8192, 'Q');
     },
     0, 0},
};

class DamagedFile : public testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        folder_ = dir_.Sub("saves");
        file_ = folder_ + "/quillmoor.db";
        auto s = qm::OpenStore(folder_);
        ASSERT_TRUE(s->Persistent());
        for (int i = 0; i < kValues; ++i)
            s->SetString("key" + std::to_string(i), ValueOf(i));
        Log::ClearCapture();
    }
    qmtest::TempDir dir_;
    std::string folder_, file_;
};

TEST_P(DamagedFile, IsMovedAsideAndWhatCanBeReadIsKept) {
    GetParam().apply(file_);
    const std::string damaged = ReadFile(file_);

    std::string notice;
    auto s = qm::OpenStore(folder_, &notice);
    ASSERT_TRUE(s->Persistent()) << "saving goes on";
    EXPECT_EQ(notice, qm::kDamagedNotice);
    EXPECT_EQ(Log::Count(LogLevel::Error, "The save file " + file_ + " was damaged ("), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error, "Saving is off"), 0);

    const auto aside = Named(folder_, "quillmoor.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                 std::regex(R"(quillmoor\.db\.damaged-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d)")))
        << aside[0];
    EXPECT_EQ(ReadFile(aside[0]), damaged) << "the damaged file is kept as it was";
    EXPECT_TRUE(Named(folder_, "quillmoor.db.reading").empty()) << "the working copy is gone";

    int recovered = 0;
    for (int i = 0; i < kValues; ++i) {
        const std::string v = s->GetString("key" + std::to_string(i), "absent");
        if (v == "absent") continue;
        EXPECT_EQ(v, ValueOf(i));
        ++recovered;
    }
    EXPECT_GE(recovered, GetParam().least);
    EXPECT_LE(recovered, GetParam().most);
    EXPECT_EQ(s->Keys().size(), static_cast<std::size_t>(recovered)) << "nothing but the values read back";

    // The new file takes saves, and opens cleanly next time with the values it was given.
    s->SetInt("Coins", 12);
    s.reset();
    Log::ClearCapture();
    notice.clear();
    auto next = qm::OpenStore(folder_, &notice);
    EXPECT_TRUE(next->Persistent());
    EXPECT_EQ(notice, "");
    EXPECT_EQ(Log::Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(next->GetInt("Coins"), 12);
    EXPECT_EQ(next->Keys().size(), static_cast<std::size_t>(recovered) + 1);
    EXPECT_EQ(Named(folder_, "quillmoor.db.damaged-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

class SaveFileOddities : public testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        folder_ = dir_.Sub("saves");
        fs::create_directories(folder_);
        file_ = folder_ + "/quillmoor.db";
    }
    qmtest::TempDir dir_;
    std::string folder_, file_;
};

// SQLite takes an empty file for an empty database: a new game, saved as usual, nothing to tell.
TEST_F(SaveFileOddities, AZeroLengthFileIsANewSaveFile) {
    std::ofstream(file_, std::ios::binary).flush();
    std::string notice;
    auto s = qm::OpenStore(folder_, &notice);
    EXPECT_TRUE(s->Persistent());
    EXPECT_EQ(notice, "");
    EXPECT_EQ(Log::Count(LogLevel::Error, ""), 0);
    EXPECT_TRUE(s->Keys().empty());
    EXPECT_TRUE(Named(folder_, "quillmoor.db.damaged-").empty());
}

// A folder is no damaged file: it is left alone and saving is off, as with any place that cannot be
// written.
TEST_F(SaveFileOddities, AFolderInTheFilesPlaceTurnsSavingOff) {
    fs::create_directories(file_);
    std::string notice;
    auto s = qm::OpenStore(folder_, &notice);
    EXPECT_FALSE(s->Persistent());
    EXPECT_EQ(notice, qm::kSavingOffNotice);
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_TRUE(Named(folder_, "quillmoor.db.damaged-").empty());
}

// A damaged file with its log, as a game killed after a save leaves it: both go aside together, the log's
// changes are read too, and the old log is not played into the new file.
TEST_F(SaveFileOddities, TheLogGoesAsideWithTheFile) {
    {
        auto s = qm::SqliteStore::Open(file_);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 50; ++i)
            s->SetString("key" + std::to_string(i), ValueOf(i));
    }
    {
        auto s = qm::SqliteStore::Open(file_);
        ASSERT_NE(s, nullptr);
        s->SetString("key5", "changed");
        s->Flush();
        fs::copy_file(file_, folder_ + "/copy.db");
        fs::copy_file(file_ + "-wal", folder_ + "/copy.db-wal");
    }
    fs::remove(file_);
    fs::rename(folder_ + "/copy.db", file_);
    fs::rename(folder_ + "/copy.db-wal", file_ + "-wal");
    Overwrite(file_, 0, 100, 'Q');
    const std::string log = ReadFile(file_ + "-wal");
    ASSERT_FALSE(log.empty());

    std::string notice;
    auto s = qm::OpenStore(folder_, &notice);
    ASSERT_TRUE(s->Persistent());
    EXPECT_EQ(notice, qm::kDamagedNotice);
    EXPECT_EQ(s->GetString("key5"), "changed");
    EXPECT_EQ(s->GetString("key6"), ValueOf(6));
    EXPECT_EQ(s->Keys().size(), 50u);
    const auto aside = Named(folder_, "quillmoor.db.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    const fs::path& asideLog = aside[0].string().ends_with("-wal") ? aside[0] : aside[1];
    EXPECT_TRUE(asideLog.string().ends_with("-wal"));
    EXPECT_EQ(ReadFile(asideLog), log);
    EXPECT_NE(ReadFile(file_ + "-wal").substr(0, 32), log.substr(0, 32))
        << "the old log stayed by the new file";
}

TEST_F(SaveFileOddities, MovingAsideNeverOverwritesAnEarlierCopy) {
    const std::time_t when = 1830000000;
    std::vector<std::string> names;
    for (const char* content : {"first", "second", "third"}) {
        std::ofstream(file_, std::ios::binary) << content;
        std::string error;
        names.push_back(qm::MoveAside(file_, when, &error));
        ASSERT_FALSE(names.back().empty()) << error;
        EXPECT_FALSE(fs::exists(file_));
    }
    EXPECT_EQ(names[1], names[0] + "-2");
    EXPECT_EQ(names[2], names[0] + "-3");
    EXPECT_EQ(ReadFile(names[0]), "first");
    EXPECT_EQ(ReadFile(names[1]), "second");
    EXPECT_EQ(ReadFile(names[2]), "third");
    std::string error;
    EXPECT_EQ(qm::MoveAside(file_, when, &error), "") << "nothing to move";
    EXPECT_FALSE(error.empty());
}

} // namespace
