// Pictures of the game: the level photo from the pause menu and the shared routine the result screen
// uses, driven headless. The pictures land in a temporary cache folder and pictures folder of the
// test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/audio/SFXController.h"
#include "game/state/GameSpeed.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PictureShare.h"
#include "tests/engine/store/TempDir.h"
#include "tests/game/support/Harness.h"
#include "tests/support/HeadlessRender.h"

namespace {

namespace fs = std::filesystem;
using qmtest::Frame;

// Used both for the harness's screen and for the pixel positions and counts in the tests, so that
// the two agree.
constexpr int kWidth = 1280, kHeight = 720;

// Reads in binary, so the bytes can be compared exactly. A file that cannot be opened gives an
// empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// With the error code a folder that does not exist gives an empty list and no exception. The list
// is sorted because the iterator promises no order.
std::vector<fs::path> Files(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Counts the error lines captured since the last ClearCapture, which the fixture calls at the end
// of its set-up.
int Errors() {
    int n = 0;
    for (const qm::LogLine& l : qm::Log::Captured())
        n += l.level == qm::LogLevel::Error;
    return n;
}

// An environment variable set for the test and put back after it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string, since the pointer from getenv may no longer hold
        // once the variable is set.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, so it is removed again; one
        // that was set to an empty text gets that text back.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the variable back a second time, perhaps in the middle of a test.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name has to outlive the object; the fixture passes string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A share sheet that keeps what it was given and answers when the test says.
struct HeldSheet : qm::platform::ShareSheet {
    struct Given {
        // bytes holds the file as it was when handed over, because the next picture overwrites the
        // same cache file.
        std::string file, subject, bytes;
        qm::platform::ShareAnswer answer;
    };
    // Belongs to the test and not to the sheet, so the test can look at what was given and call
    // its answer later.
    std::vector<Given>* given;
    explicit HeldSheet(std::vector<Given>* g) : given(g) {}
    void Share(const std::string& file, const std::string& subject,
               qm::platform::ShareAnswer answer) override {
        // Stores the answer without calling it, which leaves the share open until the test calls
        // it.
        given->push_back({file, subject, Read(file), std::move(answer)});
    }
};

HarnessOptions Screen() {
    HarnessOptions o;
    o.width = kWidth;
    o.height = kHeight;
    return o;
}

class Photo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        ASSERT_NE(MainUIController::Instance.get(), nullptr);
        Settle();
        // Comes last, so that the log counts in the tests take in nothing from the loading.
        qm::Log::ClearCapture();
    }
    // The camera settles on the wizard, then the game clock stops, so that every frame drawn
    // shows the level alike and pictures can be compared pixel by pixel (the menus run on real time).
    void Settle() {
        // The clock may still be stopped from an earlier call, and then the camera would not move.
        // It runs for two seconds before it is stopped again.
        GameSpeed::SetFactor(h.world(), 1);
        h.StepSeconds(2);
        GameSpeed::SetFactor(h.world(), 0);
        h.Step(2);
    }

    MainUIController* Ui() const { return MainUIController::Instance.get(); }
    // The level's UI is hidden for a picture through its group's alpha: 0 while the picture is
    // taken and shared, 1 when it is back.
    float UiAlpha() const { return Ui()->CanvasGroup->alpha; }
    fs::path CacheFile(const char* name) const { return dir.Path() / "cache" / "quillmoor" / name; }
    fs::path KeptFolder() const { return dir.Path() / "pictures" / "Quillmoor"; }
    // Replaces the desktop's sheet, which answers at once, with one that waits for the test. It
    // has to be called before the picture is taken.
    void HoldTheSheet() { qm::platform::UseShareSheet(std::make_unique<HeldSheet>(&given)); }

    // Opens the pause menu and presses its photo button with the mouse.
    void PressPhotoInTheMenu() {
        h.Tap("<Keyboard>/escape");
        // The menu slides in on real time, so it opens although the game clock is stopped. The
        // button's place is read only after the slide.
        h.StepSeconds(0.4);
        const qm::Vec2 at = h.ScreenCentreOf("PhotoButton");
        h.Set("<Mouse>/position/x", at.x);
        h.Set("<Mouse>/position/y", at.y);
        h.Tap("<Mouse>/leftButton");
        h.Step();
    }

    void WalkABit() {
        // The wizard cannot walk while the clock is stopped. Settle at the end stops it again, so
        // the new view can be compared pixel by pixel.
        GameSpeed::SetFactor(h.world(), 1);
        h.Press("<Keyboard>/rightArrow");
        h.StepSeconds(0.5);
        h.Release("<Keyboard>/rightArrow");
        Settle();
    }
    // The next frame as drawn with every piece of UI gone: the level's canvas, and the notices.
    Frame FrameWithoutUi() {
        std::vector<qm::GameObject*> off;
        // A notice exists only at times, so names that are not found are passed over. Just the
        // objects switched off here are switched on again after the frame.
        for (const char* name : {"LevelUI", "PictureNotice", "SaveNotice"})
            if (qm::GameObject* go = h.world().Find(name)) {
                go->SetActive(false);
                off.push_back(go);
            }
        Frame f = Drawn();
        for (qm::GameObject* go : off)
            go->SetActive(true);
        return f;
    }
    // The next frame as drawn.
    Frame Drawn() {
        Frame f;
        qm::RenderSystem* r = h.session().render();
        // The capture is asked for before the step, so that the frame drawn by that step is the
        // one read back.
        r->RequestCapture();
        h.Step();
        EXPECT_TRUE(r->CaptureRGB(f.w, f.h, f.rgb));
        return f;
    }
    static int DifferentPixels(const Frame& a, const Frame& b) {
        // Sizes that differ give -1, which passes neither as equal (0) nor as a count above 0.
        // Otherwise each pixel is three bytes and counts once, however many of its channels
        // differ.
        if (a.w != b.w || a.h != b.h) return -1;
        int n = 0;
        for (size_t i = 0; i < a.rgb.size(); i += 3)
            n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
        return n;
    }

    // The order of these members matters. The folder is made first, then the variables point into
    // it, and only then is the harness built, so the game sees the test's folders. They are
    // destroyed in reverse, so the harness is gone before the variables are put back.
    qmtest::TempDir dir;
    ScopedEnv cache{"XDG_CACHE_HOME", dir.Sub("cache")};
    ScopedEnv pictures{"XDG_PICTURES_DIR", dir.Sub("pictures")};
    Harness h{Screen()};
    std::vector<HeldSheet::Given> given;
};

TEST_F(Photo, ThePhotoButtonKeepsTheLevelWithoutItsUiAsRgbOfTheScreensSize) {
    PressPhotoInTheMenu();
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SnapShot), 1);
    EXPECT_EQ(UiAlpha(), 1) << "the desktop's sheet answers at once, and the UI is back";
    // The text is only the start of the line. The count shows that the share was reported once and
    // not twice.
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Share result: Saved, selected app: "), 1);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "Share result: Saved, selected app: "));
    EXPECT_EQ(Errors(), 0);

    const qmtest::PngFile png = qmtest::ReadPng(CacheFile("quillmoor.png").string());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 2) << "RGB without alpha";
    EXPECT_EQ(png.frame.w, kWidth);
    EXPECT_EQ(png.frame.h, kHeight);
    // The menu was up; the picture shows the level as it is without it, and without any other UI.
    const Frame withUi = Drawn();
    const Frame withoutUi = FrameWithoutUi();
    // The menu must differ from the bare level in more than 1280 x 720 / 4 = 230400 pixels.
    // Without this, the exact match below could pass though no menu had been up.
    EXPECT_GT(DifferentPixels(withUi, withoutUi), kWidth * kHeight / 4) << "the menu covers the level";
    EXPECT_EQ(DifferentPixels(png.frame, withoutUi), 0);

    // The sheet kept a copy in the pictures folder.
    const std::vector<fs::path> kept = Files(KeptFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].extension(), ".png");
    EXPECT_EQ(Read(kept[0]), Read(CacheFile("quillmoor.png")));
}

TEST_F(Photo, TwoPicturesInARowOverwriteTheCacheFileAndEachIsKept) {
    Ui()->TakePhoto();
    h.Step();
    // Read now, because the second picture will overwrite this file.
    const std::string first = Read(CacheFile("quillmoor.png"));
    const Frame firstWithoutUi = FrameWithoutUi();
    // The wizard walks on, and the second picture is taken while the first one's notice is up.
    WalkABit();
    // The check that the notice is not in the second picture means something only if the notice is
    // up when that picture is taken.
    ASSERT_NE(h.world().Find("PictureNotice"), nullptr);
    Ui()->TakePhoto();
    h.Step();
    const std::string second = Read(CacheFile("quillmoor.png"));
    const Frame secondWithoutUi = FrameWithoutUi();

    EXPECT_NE(first, second);
    EXPECT_EQ(Files(CacheFile("quillmoor.png").parent_path()),
              std::vector<fs::path>{CacheFile("quillmoor.png")})
        << "one file, overwritten, nothing left beside it";
    const std::vector<fs::path> kept = Files(KeptFolder());
    ASSERT_EQ(kept.size(), 2u);
    // Both pairs are sorted by content, because the names in the pictures folder need not follow
    // the order in which the pictures were taken.
    std::vector<std::string> keptBytes{Read(kept[0]), Read(kept[1])};
    std::sort(keptBytes.begin(), keptBytes.end());
    std::vector<std::string> taken{first, second};
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(keptBytes, taken) << "the second picture did not replace the first";

    const qmtest::PngFile png = qmtest::ReadPng(CacheFile("quillmoor.png").string());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(DifferentPixels(png.frame, secondWithoutUi), 0) << "no UI, and not the notice either";
    // Shows that the walk changed the view, so the second picture's match cannot come from the
    // first one's view.
    EXPECT_GT(DifferentPixels(firstWithoutUi, secondWithoutUi), 0);
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Share result: Saved, selected app: "), 2);
}

TEST_F(Photo, TheSecondSheetGetsTheSecondPicture) {
    HoldTheSheet();
    for (int k = 0; k < 2; ++k) {
        Ui()->TakePhoto();
        h.Step();
        ASSERT_EQ(given.size(), static_cast<size_t>(k + 1));
        // The answer ends this share; until then a second TakePhoto would be ignored. The walk
        // after it changes the view, so the two pictures' bytes must differ.
        given.back().answer({"Shared", k == 0 ? "Mail" : "Messages"});
        h.Step();
        WalkABit();
    }
    EXPECT_EQ(given[0].file, CacheFile("quillmoor.png").string());
    EXPECT_EQ(given[1].file, given[0].file);
    EXPECT_EQ(given[0].subject, "Quillmoor");
    EXPECT_NE(given[0].bytes, given[1].bytes);
    EXPECT_EQ(given[1].bytes, Read(CacheFile("quillmoor.png")));
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "Share result: Shared, selected app: Mail"));
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Info, "Share result: Shared, selected app: Messages"));
}

TEST_F(Photo, TheUiStaysHiddenUntilTheSheetsOneAnswer) {
    HoldTheSheet();
    Ui()->TakePhoto();
    // Half a second with no answer: the UI must not come back by itself after a time.
    h.Step(30);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(UiAlpha(), 0) << "the player is still choosing";
    // Meanwhile the photo button does nothing, not even the shutter.
    Ui()->TakePhoto();
    h.Step();
    EXPECT_EQ(given.size(), 1u);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SnapShot), 1);

    given[0].answer({"Cancelled", ""});
    // The result is logged as soon as the answer is called, before any frame; the UI comes back
    // with the next step.
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Share result: Cancelled, selected app: "), 1);
    h.Step();
    EXPECT_EQ(UiAlpha(), 1);
    // A second answer is not heard as one.
    given[0].answer({"Shared", "Mail"});
    h.Step();
    // The second answer adds an error line in place of a result line, so the results stay at one
    // and the errors go to one. The UI and the busy state are not touched.
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Share result: "), 1);
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(UiAlpha(), 1);
    EXPECT_FALSE(PictureShare::Busy());
}

TEST_F(Photo, LeavingTheSceneBeforeTheAnswerFreesTheWayForTheNextPicture) {
    HoldTheSheet();
    Ui()->TakePhoto();
    h.Step();
    ASSERT_TRUE(PictureShare::Busy());
    // The scene that was waiting for the answer goes away here, and the shared busy state must be
    // freed with it, or no later picture could be taken.
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.Step();
    EXPECT_FALSE(PictureShare::Busy());
    given[0].answer({"Shared", ""}); // late, for a scene gone: logged, nothing else
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Share result: Shared, selected app: "), 1);
    Ui()->TakePhoto();
    h.Step();
    EXPECT_EQ(given.size(), 2u);
    // The new share is waiting in its turn: its UI is still hidden, so the late answer to the
    // first was not taken for the second's.
    EXPECT_EQ(UiAlpha(), 0);
}

struct FailureCase {
    const char* what;
    const char* blocked;  // made a plain file, under the test's folder
    const char* cleared;  // taken away again for the next picture
    const char* error;    // the one error line's start
    const char* reported; // the share's result line, or null when the sheet is never reached
};

// Photo is already a googletest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PhotoFailure : public Photo, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PhotoFailure, ShowsTheUiAgainAtOnceWithOneErrorLine) {
    const FailureCase& c = GetParam();
    // Makes just the folders above the blocked path. For "cache/quillmoor" that is "cache", so the
    // plain file then takes the very name the game needs for its folder.
    fs::create_directories((dir.Path() / c.blocked).parent_path());
    std::ofstream(dir.Path() / c.blocked) << "a file where a folder should be";
    Ui()->TakePhoto();
    h.Step();
    EXPECT_EQ(UiAlpha(), 1);
    // The step after TakePhoto is enough for the whole failure: the UI is back, one error is
    // logged and the way is free.
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, c.error)) << c.error;
    // A fault in writing the cache file ends the picture before the sheet, so there is no result
    // line and no pictures folder. A fault in keeping the copy comes from the sheet itself, which
    // then reports Failed.
    if (c.reported) {
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, c.reported), 1);
    } else {
        EXPECT_FALSE(qm::Log::Contains(qm::LogLevel::Info, "Share result: "));
        EXPECT_FALSE(fs::exists(KeptFolder()));
    }
    EXPECT_FALSE(PictureShare::Busy());
    // The next picture, with the way clear, works.
    fs::remove_all(dir.Path() / c.cleared);
    Ui()->TakePhoto();
    h.Step();
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Info, "Share result: Saved, selected app: "), 1);
}

// In the second case the file x turns "quillmoor.png.part" into a folder that is not empty, so the
// picture cannot be written under that name. Each case's first text becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, PhotoFailure,
    ::testing::Values(FailureCase{"TheCacheFolderCannotBeMade", "cache/quillmoor", "cache/quillmoor",
                                  "Could not write the picture quillmoor.png: ", nullptr},
                      FailureCase{"TheCacheFileCannotBeWritten", "cache/quillmoor/quillmoor.png.part/x",
                                  "cache/quillmoor/quillmoor.png.part", "Could not write the picture ",
                                  nullptr},
                      FailureCase{"ThePicturesFolderCannotBeMade", "pictures", "pictures",
                                  "Could not keep the picture in ", "Share result: Failed, selected app: "}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

// The result screen's way: its buttons are deactivated for the picture, and only those that were
// shown come back.
class HidingButtons : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(HidingButtons)
    std::vector<qm::Ref<qm::GameObject>> HidableButtons;
    // Runs the same picture routine as the pause menu, but with another file name and with objects
    // to switch off in place of a group's alpha.
    void Share() {
        StartRoutine(PictureShare::Take(
            *this, PictureShare::HidingObjects(PictureShare::SpeedRunFile, HidableButtons)));
    }
};

TEST_F(Photo, TheResultScreensButtonsAreHiddenForItsPictureAndComeBack) {
    HoldTheSheet();
    qm::GameObject* screen = h.world().CreateObject("ResultCanvas");
    screen->AddComponent<qm::Canvas>();
    screen->AddComponent<qm::UIRect>()->SetStretch();
    auto* result = screen->AddComponent<HidingButtons>();
    // Makes a 100 by 100 child placed from the lower left corner and lists it for hiding. The
    // magenta is there so that one pixel is enough to tell whether a button was drawn.
    auto button = [&](const char* name, qm::Vec2 at) {
        qm::GameObject* b = h.world().CreateObject(name, &screen->transform());
        b->AddComponent<qm::UIRect>()->SetAnchor({0, 0}, {100, 100}, at);
        b->AddComponent<qm::UIImage>()->color = {1, 0, 1, 1};
        result->HidableButtons.push_back(b);
        return b;
    };
    qm::GameObject* share = button("ShareButton", {100, 100});
    qm::GameObject* back = button("BackButton", {300, 100});
    qm::GameObject* hiddenBefore = button("NotShown", {500, 100});
    // It is in the list but off beforehand, so a routine that simply switched the whole list on
    // again would fail the last check on it.
    hiddenBefore->SetActive(false);
    h.Step();
    const Frame before = Drawn();
    const qmtest::RGB magenta{255, 0, 255};
    // The UI counts y up from the bottom and the frame counts rows down from the top, so the
    // button at y 100 is looked for in row 720 - 100 = 620.
    ASSERT_EQ(before.At(100, kHeight - 100), magenta);

    result->Share();
    h.Step();
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].file, CacheFile("quillmoorSpeedRun.png").string());
    // The sheet has not answered yet, so the buttons are still off, and the picture already
    // written must show neither of them.
    EXPECT_FALSE(share->activeSelf());
    EXPECT_FALSE(back->activeSelf());
    const qmtest::PngFile png = qmtest::ReadPng(given[0].file);
    ASSERT_TRUE(png.ok);
    EXPECT_NE(png.frame.At(100, kHeight - 100), magenta);
    EXPECT_NE(png.frame.At(300, kHeight - 100), magenta);

    given[0].answer({"Shared", "Mail"});
    h.Step();
    EXPECT_TRUE(share->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    EXPECT_FALSE(hiddenBefore->activeSelf()) << "what was not shown stays so";
    // This picture has a file name of its own, so sharing a result leaves the level photo's file
    // alone.
    EXPECT_FALSE(fs::exists(CacheFile("quillmoor.png")));
}

} // namespace
