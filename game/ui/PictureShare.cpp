/*
 * Takes a picture of the screen, writes it to the cache folder and hands it to the share sheet, as
 * routines spread over several frames. Take runs the whole course and awaits CaptureFrame for the
 * pixels; an Underway object in its frame holds the busy flag and the callback that brings the UI
 * back. Every way out after that object is made calls Show first. FadingGroup and HidingObjects
 * build the paired hide and show callbacks, which share what they remember through a shared
 * pointer.
 */
#include "game/ui/PictureShare.h"

#include <memory>
#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"

namespace {

bool g_busy = false;
bool g_capturing = false;
std::string g_lastFile;

[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the picture being shared", [] {
    g_busy = false;
    g_capturing = false;
    g_lastFile.clear();
});

// The name is joined to the cache folder with a slash, so "a/b.png" or ".." is refused to keep the
// file directly inside that folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Marks a picture under way, and shows what it hid once asked to. A routine stopped on the way (its
// owner destroyed with the scene) frees the way for the next picture; what it hid went with the scene.
class Underway {
  public:
    explicit Underway(std::function<void()> show) : show_(std::move(show)) { g_busy = true; }
    ~Underway() {
        g_busy = false;
        g_capturing = false;
    }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;
    void Show() {
        g_capturing = false;
        // Emptying show_ before the call makes a second Show run nothing. The busy flag drops only
        // afterwards, so a picture asked for from within the callback is still turned down.
        if (show_) std::exchange(show_, nullptr)();
        g_busy = false;
    }

  private:
    std::function<void()> show_;
};

} // namespace

bool PictureShare::Busy() {
    return g_busy;
}

bool PictureShare::Capturing() {
    return g_capturing;
}

const std::string& PictureShare::LastFile() {
    return g_lastFile;
}

// `out` is a reference written after waits, so it must outlive the routine; Take keeps it in its
// own frame while awaiting.
qm::Routine PictureShare::CaptureFrame(qm::World& world, std::function<void()> hide, ScreenPicture& out) {
    out = {};
    if (hide) hide();
    g_capturing = true;
    // The next frame drawn is the picture: wait for its end, when it has been drawn.
    qm::RenderSystem* render = qm::RenderSystem::Of(world);
    // Tells a real capture from a request that merely stopped pending: if the count was 4 before
    // and is still 4 afterwards, `out` is left empty.
    const uint64_t capturesBefore = render ? render->captureCount() : 0;
    if (render) {
        render->RequestCapture();
        do {
            co_await qm::EndOfFrame();
            // Fetched again after each wait, since the render system may be gone by then; null
            // ends the loop and gives an empty picture.
            render = qm::RenderSystem::Of(world);
        } while (render && render->capturePending());
    }
    g_capturing = false;
    if (!render || render->captureCount() == capturesBefore ||
        !render->CaptureRGB(out.width, out.height, out.rgb))
        out = {};
}

qm::Routine PictureShare::Take(qm::Behaviour& owner, PictureShot shot) {
    // Must come before Underway is made: its destructor would otherwise clear the flags of the
    // picture already in progress.
    if (g_busy) {
        qm::Log::Info("A picture is being shared already; " + shot.fileName + " is not taken");
        co_return;
    }
    Underway underway(std::move(shot.show));
    if (!PlainName(shot.fileName)) {
        qm::Log::Error("Could not take the picture: \"" + shot.fileName + "\" is not a plain file name");
        underway.Show();
        co_return;
    }
    ScreenPicture picture;
    co_await CaptureFrame(owner.world(), std::move(shot.hide), picture);
    if (picture.empty()) {
        qm::Log::Error("Could not take the picture " + shot.fileName + ": the screen could not be read");
        underway.Show();
        co_return;
    }

    const std::vector<uint8_t> png = qm::EncodePng(picture.width, picture.height, picture.rgb);
    // Drops the raw pixels before the long wait for the sheet; at 1920 by 1080 they take 6,220,800
    // bytes.
    picture = {};
    // This text stands when encoding gave nothing, since neither the folder nor the file call runs
    // then; otherwise those calls are handed `why` to fill in.
    std::string why = "it could not be encoded";
    const std::string folder = png.empty() ? std::string() : qm::platform::CacheFolder(&why);
    // The bare file name is only for the error line: without a folder the next test stops before
    // writing.
    const std::string path = folder.empty() ? shot.fileName : folder + "/" + shot.fileName;
    if (folder.empty() || !qm::ReplaceFile(path, png, &why)) {
        qm::Log::Error("Could not write the picture " + path + ": " + why);
        underway.Show();
        co_return;
    }
    g_lastFile = path;

    // The answer may come during the call or on a later frame, and is heard once. It is logged even
    // when this routine has been stopped meanwhile.
    auto answer = std::make_shared<std::optional<qm::platform::ShareReport>>();
    qm::platform::Sharing().Share(path, Subject, [answer](const qm::platform::ShareReport& report) {
        if (answer->has_value()) {
            qm::Log::Error("The share sheet answered again (" + report.result +
                           "); only its first answer counts");
            return;
        }
        *answer = report;
        qm::Log::Info("Share result: " + report.result + ", selected app: " + report.target);
    });
    // Tested before the first wait, so an answer given during the call costs no extra frame. There
    // is no time limit: Busy stays true until the sheet answers or the routine is stopped.
    while (!answer->has_value())
        co_await qm::NextFrame();
    underway.Show();
}

PictureShot PictureShare::FadingGroup(std::string fileName, qm::Ref<qm::CanvasGroup> group) {
    // Starts at 1, which is what `show` sets if `hide` has not run, as when Take refuses the file
    // name. Otherwise a group at 0.8 goes to 0 and back to 0.8.
    auto before = std::make_shared<float>(1.f);
    PictureShot shot;
    shot.fileName = std::move(fileName);
    shot.hide = [group, before] {
        if (qm::CanvasGroup* g = group.get()) {
            *before = g->alpha;
            g->alpha = 0;
        }
    };
    shot.show = [group, before] {
        if (qm::CanvasGroup* g = group.get()) g->alpha = *before;
    };
    return shot;
}

PictureShot PictureShare::HidingObjects(std::string fileName, std::vector<qm::Ref<qm::GameObject>> objects) {
    // Filled by `hide` with just the objects it switched off: of three with one already inactive,
    // two are recorded and two come back.
    auto hidden = std::make_shared<std::vector<qm::Ref<qm::GameObject>>>();
    PictureShot shot;
    shot.fileName = std::move(fileName);
    shot.hide = [objects = std::move(objects), hidden] {
        hidden->clear();
        for (const qm::Ref<qm::GameObject>& o : objects)
            if (qm::GameObject* go = o.get(); go && go->activeSelf()) {
                go->SetActive(false);
                hidden->push_back(o);
            }
    };
    shot.show = [hidden] {
        for (const qm::Ref<qm::GameObject>& o : *hidden)
            if (qm::GameObject* go = o.get()) go->SetActive(true);
        hidden->clear();
    };
    return shot;
}
