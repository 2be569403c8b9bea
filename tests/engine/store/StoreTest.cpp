/*
 * Checks the key-value stores at three levels. A typed fixture runs one set of tests against both
 * the in-memory and the SQLite store, so that either can stand in for the other. Further tests
 * reopen SQLite files, inspect them through a raw connection, and make folders or writes fail to
 * see what is logged and what survives. The last ones cover the process-wide store and the choice
 * of data folder. Log capture is shared by the whole process, so the store fixtures clear it in
 * SetUp, and Flush() or closing the store comes before a check of what the writer did.
 */
#include "engine/store/Store.h"
#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/TempDir.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qm::KeyValueStore;
using qm::Log;
using qm::LogLevel;

// Counts the error lines captured since the last ClearCapture(), so a test must clear the capture
// first for the number to be its own.
int ErrorCount() {
    return static_cast<int>(std::count_if(Log::Captured().begin(), Log::Captured().end(),
                                          [](const qm::LogLine& l) { return l.level == LogLevel::Error; }));
}

// Reads in binary so that bytes compare unchanged; a file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ------------------------------------------------------------------ the same behaviour from both stores

struct MemoryKind {
    // Takes the folder only to share a signature with SqliteKind, so that the fixture can call
    // Kind::Open(dir_) for either.
    static std::unique_ptr<KeyValueStore> Open(const qmtest::TempDir&) {
        return std::make_unique<qm::MemoryStore>();
    }
};
struct SqliteKind {
    // Opens the file directly rather than through OpenStore(), which would hide a failure behind
    // an in-memory store; here it shows as null and SetUp stops the test.
    static std::unique_ptr<KeyValueStore> Open(const qmtest::TempDir& dir) {
        return qm::SqliteStore::Open(dir.Sub("quillmoor.db"));
    }
};

template <class Kind> class KeyValueStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        store_ = Kind::Open(dir_);
        ASSERT_NE(store_, nullptr);
    }
    void TearDown() override {
        // Flushing first lets the writer finish, so an error it logs late is still counted on the
        // next line.
        store_->Flush();
        EXPECT_EQ(ErrorCount(), 0) << "no store operation here should log an error";
    }

    // Must stay declared before store_: members are destroyed in reverse order, so the store
    // closes its file before the folder is removed.
    qmtest::TempDir dir_;
    std::unique_ptr<KeyValueStore> store_;
};

using StoreKinds = testing::Types<MemoryKind, SqliteKind>;
class KindNames {
  public:
    // Replaces the type's index in the test names with a readable word; the index argument is not
    // needed.
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, MemoryKind> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(KeyValueStoreTest, StoreKinds, KindNames);

TYPED_TEST(KeyValueStoreTest, AbsentKeysGiveTheDefault) {
    KeyValueStore& s = *this->store_;
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_EQ(s.GetInt("Coins"), 0);
    EXPECT_EQ(s.GetInt("Coins", -5), -5);
    EXPECT_EQ(s.GetFloat("Zoom"), 0.f);
    EXPECT_EQ(s.GetFloat("Zoom", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("Name"), "");
    EXPECT_EQ(s.GetString("Name", "none"), "none");
    EXPECT_TRUE(s.Keys().empty());
}

TYPED_TEST(KeyValueStoreTest, ValuesComeBackExactly) {
    KeyValueStore& s = *this->store_;
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    const float floats[] = {0.1f, -0.f, 1e-45f, std::numeric_limits<float>::max(), -123.456f};
    // The explicit length 10 keeps the text after the embedded zero (3 + 1 + 6 characters); built
    // from the literal alone, the string would end at "nul". The 300000-character entry tries a
    // value far larger than the others.
    const std::string strings[] = {"",
                                   "plain",
                                   std::string("nul\0inside", 10),
                                   "ünïcødé ★",
                                   "x'); DROP TABLE kv; --",
                                   std::string(300000, 'z')};
    for (int v : ints) {
        s.SetInt("i", v);
        EXPECT_TRUE(s.HasKey("i"));
        // The default 7 is not among the values, so a lost value cannot pass as a stored one. The
        // float and string loops choose their defaults the same way.
        EXPECT_EQ(s.GetInt("i", 7), v);
    }
    for (float v : floats) {
        s.SetFloat("f", v);
        // Compares bits because == treats -0.f and 0.f as equal and would miss a lost sign. The
        // denormal 1e-45f likewise shows up any rounding to zero.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.GetFloat("f", 7.f)), std::bit_cast<std::uint32_t>(v)) << v;
    }
    for (const std::string& v : strings) {
        s.SetString("s", v);
        EXPECT_EQ(s.GetString("s", "default"), v);
    }
    // Keys are arbitrary strings too.
    for (const std::string& key : strings) {
        s.SetInt(key, 11);
        EXPECT_EQ(s.GetInt(key), 11);
    }
    // Three keys from the value loops ("i", "f", "s") plus the six strings used as keys make 9; a
    // key cut at its zero byte or merged with another would change the count or fail its read.
    EXPECT_EQ(s.Keys().size(), 3 + std::size(strings));
}

// A key holds one value of one type: setting it as another type drops the old value, so reading
// the old type gives the default, and Keys() still lists the key once.
TYPED_TEST(KeyValueStoreTest, OverwriteReplacesValueAndType) {
    KeyValueStore& s = *this->store_;
    s.SetInt("k", 1);
    s.SetInt("k", 2);
    EXPECT_EQ(s.GetInt("k"), 2);
    s.SetString("k", "two");
    EXPECT_EQ(s.GetString("k"), "two");
    EXPECT_EQ(s.GetInt("k", -1), -1);
    s.SetFloat("k", 2.f);
    EXPECT_EQ(s.GetFloat("k"), 2.f);
    EXPECT_EQ(s.GetString("k", "gone"), "gone");
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"k"});
}

TYPED_TEST(KeyValueStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
    KeyValueStore& s = *this->store_;
    s.SetInt("int", 5);
    s.SetFloat("float", 5.f);
    s.SetString("string", "5");
    EXPECT_EQ(s.GetInt("int", -1), 5);
    EXPECT_EQ(s.GetInt("float", -1), -1);
    EXPECT_EQ(s.GetInt("string", -1), -1);
    EXPECT_EQ(s.GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(s.GetFloat("float", -1.f), 5.f);
    EXPECT_EQ(s.GetFloat("string", -1.f), -1.f);
    EXPECT_EQ(s.GetString("int", "d"), "d");
    EXPECT_EQ(s.GetString("float", "d"), "d");
    EXPECT_EQ(s.GetString("string", "d"), "5");
    for (const char* key : {"int", "float", "string"})
        EXPECT_TRUE(s.HasKey(key));
}

TYPED_TEST(KeyValueStoreTest, DeleteOneAndDeleteAll) {
    KeyValueStore& s = *this->store_;
    s.SetInt("ChestKey_1", 1);
    s.SetFloat("MasterVolume", 0.5f);
    s.SetString("GameData2.0.3", "{}");
    s.DeleteKey("ChestKey_1");
    // Deleting an absent key is allowed, and TearDown checks that it logs no error.
    s.DeleteKey("never there");
    EXPECT_FALSE(s.HasKey("ChestKey_1"));
    EXPECT_EQ(s.GetInt("ChestKey_1", 9), 9);
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"GameData2.0.3", "MasterVolume"}));
    s.DeleteAll();
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_FALSE(s.HasKey("MasterVolume"));
    // DeleteAll leaves the store usable: a later set must not be swept away with the earlier
    // values.
    s.SetInt("again", 3);
    EXPECT_EQ(s.GetInt("again"), 3);
}

TYPED_TEST(KeyValueStoreTest, KeysAreSortedBytewise) {
    KeyValueStore& s = *this->store_;
    for (const char* key : {"b", "é", "a2", "B", "", "a", "a10", "_"})
        s.SetInt(key, 1);
    // Bytes compare as unsigned: "B" (0x42), "_" (0x5F), "a" (0x61), "b" (0x62), then "é", whose
    // first UTF-8 byte is 0xC3. "a10" comes before "a2" because '1' is less than '2'; digits are
    // not read as numbers.
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"", "B", "_", "a", "a10", "a2", "b", "é"}));
    // Persistence is the one answer in these shared tests that differs between the two kinds.
    EXPECT_EQ(this->store_->Persistent(), (std::is_same_v<TypeParam, SqliteKind>));
}

// ------------------------------------------------------------------ the SQLite store on disk

class SqliteStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
    }
    qmtest::TempDir dir_;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopening) {
    const std::string folder = dir_.Sub("quillmoor");
    {
        // The inner scope destroys this store, which waits for its writer, so the second OpenStore
        // reads what reached the disk and not this object's memory.
        auto s = qm::OpenStore(folder);
        ASSERT_TRUE(s->Persistent());
        s->SetInt("Coins", 42);
        s->SetFloat("CameraOffsetKey2.0.3", 0.1f);
        s->SetString("GameData2.0.3", R"({"Coins":42,"Deaths":0,"FinishedTutorial":false})");
        s->SetInt("ChestKey_gone", 1);
        s->DeleteKey("ChestKey_gone");
    }
    auto s = qm::OpenStore(folder);
    ASSERT_TRUE(s->Persistent());
    EXPECT_EQ(s->GetInt("Coins"), 42);
    EXPECT_EQ(s->GetFloat("CameraOffsetKey2.0.3"), 0.1f);
    EXPECT_EQ(s->GetString("GameData2.0.3"), R"({"Coins":42,"Deaths":0,"FinishedTutorial":false})");
    // The type must survive on disk as well: "Coins" was saved as an int, so reading it as a
    // string still gives the default.
    EXPECT_EQ(s->GetString("Coins", "typed"), "typed");
    EXPECT_EQ(s->Keys(), (std::vector<std::string>{"CameraOffsetKey2.0.3", "Coins", "GameData2.0.3"}));
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Saving to " + folder + "/quillmoor.db"));
}

TEST_F(SqliteStoreTest, OpenStoreCreatesTheFolderAndItsParents) {
    const std::string folder = dir_.Sub("a/b/c");
    auto s = qm::OpenStore(folder);
    EXPECT_TRUE(s->Persistent());
    EXPECT_TRUE(fs::is_regular_file(folder + "/quillmoor.db"));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SqliteStoreTest, TheFileUsesWriteAheadLogAndKeepsTypes) {
    {
        auto s = qm::SqliteStore::Open(dir_.Sub("quillmoor.db"));
        s->SetInt("i", 3);
        s->SetFloat("f", 0.5f);
        s->SetString("s", "x");
    }
    // A raw connection shows the stored form without the store's own reading code. The write-ahead
    // mode is kept in the database file, so a new connection reports it too.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.Sub("quillmoor.db").c_str(), &db), SQLITE_OK);
    std::vector<std::string> rows;
    // Runs both statements and calls the lambda once per row, so the journal mode becomes rows[0]
    // and the kv rows follow in key order. The lambda captures nothing, as a C callback requires,
    // and reaches the vector through the void pointer.
    sqlite3_exec(
        db, "PRAGMA journal_mode; SELECT key, type, typeof(value) FROM kv ORDER BY key;",
        [](void* out, int n, char** cols, char**) {
            std::string row;
            // Joins the columns with "|": key f, type 2 and SQL type real give "f|2|real". A NULL
            // column arrives as a null pointer, which must not be appended to a string.
            for (int i = 0; i < n; ++i)
                row += std::string(i ? "|" : "") + (cols[i] ? cols[i] : "NULL");
            static_cast<std::vector<std::string>*>(out)->push_back(row);
            // Any other result would make sqlite3_exec stop before the remaining rows.
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"wal", "f|2|real", "i|1|integer", "s|3|text"}));
}

// Folders the game cannot save into: each gives one clear error line and a working in-memory store.
struct BadFolder {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // Prepares the case under a temp folder; returns the folder to open and what the reason must mention.
    std::pair<std::string, std::string> (*make)(const qmtest::TempDir&);
};

std::pair<std::string, std::string> UnderAFile(const qmtest::TempDir& d) {
    // The temporary stream closes at the end of this statement, so the file exists before the path
    // through it is used.
    std::ofstream(d.Sub("file")) << "not a folder";
    return {d.Sub("file/quillmoor"), "Not a directory"};
}
std::pair<std::string, std::string> FolderIsAFile(const qmtest::TempDir& d) {
    std::ofstream(d.Sub("file")) << "not a folder";
    return {d.Sub("file"), "Not a directory"};
}
std::pair<std::string, std::string> InProc(const qmtest::TempDir&) {
    // Folders cannot be created in /proc, even by root. The empty reason is found in any line, so
    // this case does not insist on a particular message.
    return {"/proc/quillmoor-saves", ""};
}
std::pair<std::string, std::string> DatabaseIsAFolder(const qmtest::TempDir& d) {
    // The data folder itself is fine here; a folder sits where the database file should be, so the
    // failure comes from SQLite's open and not from creating the folder.
    fs::create_directories(d.Sub("saves/quillmoor.db"));
    return {d.Sub("saves"), "quillmoor.db: unable to open database file"};
}
std::pair<std::string, std::string> Empty(const qmtest::TempDir&) {
    return {"", "no folder given"};
}

class OpenStoreFailure : public testing::TestWithParam<BadFolder> {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
    }
    qmtest::TempDir dir_;
};

TEST_P(OpenStoreFailure, LogsOneErrorAndRunsOnInMemory) {
    const auto [folder, reason] = GetParam().make(dir_);
    const fs::path db = fs::path(folder) / "quillmoor.db";
    const std::string before = fs::is_regular_file(db) ? ReadFile(db) : "";

    std::string notice;
    auto s = qm::OpenStore(folder, &notice);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Persistent());
    EXPECT_EQ(notice, qm::kSavingOffNotice);
    // Asserted rather than expected because the next line takes the last captured line, which must
    // exist. It also has to be the error itself, as its text is checked below.
    ASSERT_EQ(ErrorCount(), 1);
    const std::string& line = Log::Captured().back().text;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the line begins with this text.
    EXPECT_EQ(line.rfind("Saving is off: cannot write the data folder " + folder + " (", 0), 0u) << line;
    EXPECT_NE(line.find(reason), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("); progress will not be kept")) << line;

    s->SetInt("Coins", 3);
    EXPECT_EQ(s->GetInt("Coins"), 3);
    // A file we could not use is left as it was, for the player to rescue.
    if (!before.empty()) {
        EXPECT_EQ(ReadFile(db), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenStoreFailure,
    testing::Values(BadFolder{"UnderAFile", UnderAFile}, BadFolder{"FolderIsAFile", FolderIsAFile},
                    BadFolder{"InProc", InProc}, BadFolder{"DatabaseIsAFolder", DatabaseIsAFolder},
                    BadFolder{"Empty", Empty}),
    [](const testing::TestParamInfo<BadFolder>& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, ReadOnlyFolderTurnsSavingOff) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not stop root";
    const std::string folder = dir_.Sub("locked");
    fs::create_directories(folder);
    // Without write permission the folder can be listed and entered, but no database file can be
    // created in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string notice;
    auto s = qm::OpenStore(folder, &notice);
    // Restored before the checks, so that TempDir can delete whatever the folder contains.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(s->Persistent());
    EXPECT_EQ(notice, qm::kSavingOffNotice);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(
        Log::Contains(LogLevel::Error, "Saving is off: cannot write the data folder " + folder + " ("));
}

// A write that the file system refuses (here: the process's file size limit, as when the disk is full) is
// logged and lost on disk (the game keeps the value for the rest of the run), and the store carries on.
TEST_F(SqliteStoreTest, AFailedWriteIsLoggedAndTheStoreCarriesOn) {
    const std::string file = dir_.Sub("quillmoor.db");
    auto s = qm::SqliteStore::Open(file);
    ASSERT_NE(s, nullptr);
    s->SetInt("kept", 1);
    // Puts "kept" on disk before the limit is set, and lets the files reach the sizes measured
    // next.
    s->Flush();

    // The limit applies to each file separately, so it is set just above the largest one: existing
    // files can still be rewritten, but the 1 MiB value cannot fit.
    std::uintmax_t largest = 0;
    for (const auto& e : fs::directory_iterator(dir_.Path()))
        if (e.is_regular_file()) largest = std::max(largest, e.file_size());
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with an error that the store can log.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without privileges.
    small.rlim_cur = largest + 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    s->SetString("big", std::string(1 << 20, 'x'));
    EXPECT_EQ(s->GetString("big").size(), 1u << 20) << "current in memory at once";
    // Makes the writer try the big value while the limit still holds; without this wait the write
    // could come after the limit is lifted and succeed.
    s->Flush();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Saving failed: could not store \"big\" in " + file + " ("));
    {
        // Opens the same file a second time while s is still open, because s would answer from
        // memory and still report "big".
        auto onDisk = qm::SqliteStore::Open(file);
        ASSERT_NE(onDisk, nullptr);
        EXPECT_FALSE(onDisk->HasKey("big"));
        EXPECT_EQ(onDisk->GetInt("kept"), 1);
    }
    s->SetString("big", "small now");
    // Closing waits for the pending write, so the reopened store must find the new value under the
    // key that failed earlier.
    s.reset();
    auto again = qm::SqliteStore::Open(file);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetString("big"), "small now");
    EXPECT_EQ(ErrorCount(), 1);
}

TEST_F(SqliteStoreTest, ARemovedFileIsNoticedOnTheNextWrite) {
    auto s = qm::SqliteStore::Open(dir_.Sub("quillmoor.db"));
    ASSERT_NE(s, nullptr);
    s->SetInt("Coins", 1);
    s->Flush();
    // Removes SQLite's two side files as well. On Linux an open file stays writable after its name
    // is removed, so the writes alone would not fail and the store has to notice the loss itself.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(dir_.Sub(std::string("quillmoor.db") + suffix));
    s->SetInt("Coins", 2);
    s->Flush();
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Saving failed: the save file " + s->File() + " was removed"));
    EXPECT_EQ(s->GetInt("Coins"), 2);
}

// ------------------------------------------------------------------ the process-wide store and its folder

TEST(CurrentStore, StartsInMemoryAndCanBeReplaced) {
    // The store is shared by the whole process, so the test starts from a fresh in-memory one
    // whatever ran before.
    qm::SetStore(nullptr);
    EXPECT_FALSE(qm::Store().Persistent());
    qm::Store().SetInt("Coins", 5);
    auto replacement = std::make_unique<qm::MemoryStore>();
    replacement->SetInt("Coins", 9);
    qm::SetStore(std::move(replacement));
    EXPECT_EQ(qm::Store().GetInt("Coins"), 9);
    // Null installs a new empty store; it does not bring back the one that held 5.
    qm::SetStore(nullptr);
    EXPECT_FALSE(qm::Store().HasKey("Coins"));
}

// Changes an environment variable for one scope and puts it back on destruction, so later tests
// see the original. The name is kept as a pointer and must outlive the object, as a literal does.
class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name) : name_(name) {
        // Copied, because a later setenv may invalidate the pointer from getenv. An empty old_
        // means the variable was unset, which differs from set to "".
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    void Set(const char* v) { v ? setenv(name_, v, 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataFolder, FollowsXdgDataHomeThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    home.Set("/home/player");
    // A trailing slash is not doubled, and a variable that is unset, empty or relative falls back
    // to the folder under HOME.
    const std::pair<const char*, const char*> cases[] = {
        {"/data", "/data/quillmoor/"},
        {"/data/", "/data/quillmoor/"},
        {nullptr, "/home/player/.local/share/quillmoor/"},
        {"", "/home/player/.local/share/quillmoor/"},
        {"relative/dir", "/home/player/.local/share/quillmoor/"},
    };
    for (const auto& [value, expected] : cases) {
        xdg.Set(value);
        EXPECT_EQ(qm::DefaultDataFolder(), expected) << (value ? value : "(unset)");
    }
    xdg.Set(nullptr);
    home.Set(nullptr);
    // With both variables unset the home part depends on the machine, so only the fixed ending is
    // checked.
    EXPECT_TRUE(qm::DefaultDataFolder().ends_with("/.local/share/quillmoor/"));
}

} // namespace
