// The desktop's share sheet: the picture kept in the pictures folder under its date and time, never over
// an earlier one, a line for the player, and exactly one answer however it went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopShareSheet.h"
#include "engine/platform/ShareSheet.h"
#include "tests/engine/platform/PlatformTestKit.h"
#include "tests/engine/store/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qm::platform::DesktopShareSheet;
using qm::platform::ShareReport;

// A file that cannot be opened reads as "", so comparing with a text that is not empty also proves
// that the file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The order of a directory listing is unspecified, so the names are sorted before they are
// compared. The error code keeps a missing folder from throwing; it gives an empty list.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int Errors() {
    int n = 0;
    for (const qm::LogLine& l : qm::Log::Captured())
        n += l.level == qm::LogLevel::Error;
    return n;
}

// Gives each test a temporary home, a picture to share, a fixed clock and a list of the messages
// meant for the player.
class DesktopSheet : public ::testing::Test {
  protected:
    void SetUp() override {
        env.Set("HOME", home.Path().string());
        qm::platform::SetMessageShower([this](const std::string& text) { messages.push_back(text); });
        picture = home.Sub("cache-picture.png");
        std::ofstream(picture, std::ios::binary) << "the picture's bytes";
    }
    // Shares the file and returns every answer heard.
    std::vector<ShareReport> Share(DesktopShareSheet& sheet, const std::string& file) {
        // The callback writes into a local vector, so the sheet has to answer before Share
        // returns. Keeping every answer lets the tests tell none, one and two apart.
        std::vector<ShareReport> answers;
        sheet.Share(file, "Quillmoor", [&answers](const ShareReport& r) { answers.push_back(r); });
        return answers;
    }
    // The clock and the lookup both read the fixture's members when they are called, so the sheet
    // must not outlive the fixture.
    DesktopShareSheet Sheet() {
        return DesktopShareSheet(env.Lookup(), [this] { return when; });
    }

    qmtest::TempDir home;
    qmtest::FakeEnvironment env;
    std::vector<std::string> messages;
    std::string picture;
    std::time_t when = 1798837200; // a fixed moment, named in local time
};

TEST_F(DesktopSheet, KeepsThePictureUnderItsTimeAndSaysWhere) {
    DesktopShareSheet sheet = Sheet();
    const std::vector<ShareReport> answers = Share(sheet, picture);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, "Saved");
    EXPECT_EQ(answers[0].target, "");
    // The name depends on the machine's time zone, so it is asked for rather than written out.
    const std::string name = DesktopShareSheet::NameAt(when) + ".png";
    const fs::path kept = home.Path() / "Pictures" / "Quillmoor" / name;
    EXPECT_EQ(Read(kept), "the picture's bytes");
    // The message writes the home folder as '~', while the file itself is looked for under the
    // full path.
    EXPECT_EQ(messages, std::vector<std::string>{"Picture saved to ~/Pictures/Quillmoor/" + name});
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DesktopSheet, TheNameIsTheLocalDateAndTime) {
    std::tm local{};
    ASSERT_TRUE(localtime_r(&when, &local));
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d_%H-%M-%S", &local);
    EXPECT_EQ(DesktopShareSheet::NameAt(when), expected);
    // Ten characters for the date, one underscore and eight for the time.
    EXPECT_EQ(DesktopShareSheet::NameAt(when).size(), 19u);
}

TEST_F(DesktopSheet, PicturesOfTheSameSecondNeverReplaceAnEarlierOne) {
    DesktopShareSheet sheet = Sheet();
    const std::string stem = DesktopShareSheet::NameAt(when);
    // The clock stands still, so all three shares want the same name. The first keeps it and the
    // others get _2 and _3; the differing contents show that no earlier file was overwritten.
    for (int k = 0; k < 3; ++k) {
        std::ofstream(picture, std::ios::binary | std::ios::trunc) << "picture " << k;
        ASSERT_EQ(Share(sheet, picture).size(), 1u);
    }
    const fs::path folder = home.Path() / "Pictures" / "Quillmoor";
    EXPECT_EQ(Names(folder), (std::vector<std::string>{stem + ".png", stem + "_2.png", stem + "_3.png"}));
    EXPECT_EQ(Read(folder / (stem + ".png")), "picture 0");
    EXPECT_EQ(Read(folder / (stem + "_3.png")), "picture 2");
    // A link left under the next name is not written through.
    fs::create_symlink(home.Sub("elsewhere.png"), folder / (stem + "_4.png"));
    // The link's target does not exist, so a check that follows links would take _4 for a free
    // name, and writing there would create elsewhere.png. The sheet has to skip to _5.
    ASSERT_EQ(Share(sheet, picture).size(), 1u);
    EXPECT_FALSE(fs::exists(home.Sub("elsewhere.png")));
    EXPECT_EQ(Read(folder / (stem + "_5.png")), "picture 2");
}

struct FailureCase {
    const char* what;
    const char* picturesSetting; // XDG_PICTURES_DIR relative to the home folder, or null
    const char* fileInTheWay;    // a plain file made at this path under home, or null
    bool missingPicture;
    const char* where; // the folder the lines name
};

// DesktopSheet is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class DesktopSheetFailure : public DesktopSheet, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DesktopSheetFailure, AnswersFailedOnceWithOneErrorLineAndAMessage) {
    const FailureCase& c = GetParam();
    // The setting is made absolute under the temporary home, because a relative one would be
    // passed over and the fault would never be met.
    if (c.picturesSetting) env.Set("XDG_PICTURES_DIR", home.Sub(c.picturesSetting));
    if (c.fileInTheWay) {
        fs::create_directories(fs::path(home.Sub(c.fileInTheWay)).parent_path());
        std::ofstream(home.Sub(c.fileInTheWay)) << "a file, not a folder";
    }
    DesktopShareSheet sheet = Sheet();
    const std::vector<ShareReport> answers = Share(sheet, c.missingPicture ? home.Sub("gone.png") : picture);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, "Failed");
    EXPECT_EQ(answers[0].target, "");
    EXPECT_EQ(Errors(), 1);
    // Dropping the '~' and putting home in front turns "~/shots/Quillmoor" into the full path. The
    // log names that path, while the player's message keeps the short form.
    const std::string folder = home.Path().string() + std::string(c.where).substr(1);
    // The text stops at the colon, so the reason that follows is free to differ from fault to
    // fault.
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "Could not keep the picture in " + folder + ": "));
    EXPECT_EQ(messages,
              std::vector<std::string>{std::string("The picture could not be saved in ") + c.where});
}

// A plain file blocks the pictures folder, the game's folder inside it or the folder from the
// setting; in the last row only the source is missing. The third row also shows that a blocked
// setting does not fall back to ~/Pictures. The labels become test names as they stand, so they
// must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Faults, DesktopSheetFailure,
    ::testing::Values(FailureCase{"PicturesIsAFile", nullptr, "Pictures", false, "~/Pictures/Quillmoor"},
                      FailureCase{"TheGameFolderIsAFile", nullptr, "Pictures/Quillmoor", false,
                                  "~/Pictures/Quillmoor"},
                      FailureCase{"TheSettingNamesAFile", "shots", "shots", false, "~/shots/Quillmoor"},
                      FailureCase{"ThePictureIsGone", nullptr, nullptr, true, "~/Pictures/Quillmoor"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

// The sheet gets an environment without HOME in place of the fixture's. The picture does exist, so
// the failure comes from having no folder to put it in.
TEST_F(DesktopSheet, WithoutAnyFolderItStillAnswersOnce) {
    qmtest::FakeEnvironment empty;
    DesktopShareSheet sheet(empty.Lookup(), [this] { return when; });
    const std::vector<ShareReport> answers = Share(sheet, picture);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, "Failed");
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(messages.size(), 1u);
}

TEST(Sharing, TheDesktopsSheetServesUntilAnotherIsPutInAndAfterItIsTakenOut) {
    // UseShareSheet takes ownership of the sheet, so the calls are recorded in a vector the test
    // owns, which must live as long as the sheet is in use.
    struct Recording : qm::platform::ShareSheet {
        std::vector<std::string>* files;
        explicit Recording(std::vector<std::string>* f) : files(f) {}
        void Share(const std::string& file, const std::string&, qm::platform::ShareAnswer answer) override {
            files->push_back(file);
            answer({"Shared", "Mail"});
        }
    };
    // The cast is done on a pointer because a mismatch then gives null, which the test can check,
    // where a reference would throw.
    EXPECT_NE(dynamic_cast<DesktopShareSheet*>(&qm::platform::Sharing()), nullptr);
    std::vector<std::string> files;
    qm::platform::UseShareSheet(std::make_unique<Recording>(&files));
    ShareReport heard;
    qm::platform::Sharing().Share("/a.png", "Quillmoor", [&heard](const ShareReport& r) { heard = r; });
    EXPECT_EQ(files, std::vector<std::string>{"/a.png"});
    EXPECT_EQ(heard.target, "Mail");
    // Null brings the desktop's sheet back. It also keeps the recording sheet, with its pointer to
    // a local vector, from staying in use after this test.
    qm::platform::UseShareSheet(nullptr);
    EXPECT_NE(dynamic_cast<DesktopShareSheet*>(&qm::platform::Sharing()), nullptr);
}

} // namespace
