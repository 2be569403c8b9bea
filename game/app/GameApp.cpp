/*
 * Runs the program from a parsed command line to its exit code. Help, the default level record and
 * the speed run check return early. Otherwise the request is checked first, then the log, platform
 * and store are opened and a GameSession runs frame by frame, with replay input and screenshots
 * fitted around each frame. The recording and the state dump are written after the loop, and the
 * session is gone before the rest is closed. A request that cannot be met gives 2, a failure on
 * the way 1; the speed run check brings its own code.
 */
#include "game/app/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Replay.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/app/GameSession.h"
#include "game/app/SpeedRunCheck.h"
#include "game/devtools/AdminController.h"
#include "game/devtools/ScreenshotCapture.h"
#include "game/devtools/SetupLevelList.h"
#include "game/devtools/StateDump.h"
#include "game/state/SpeedrunManager.h"

namespace {

// Hands the code back so that a caller can print and return, or print and keep the code while the
// run is still being wound up.
int Fail(int code, const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return code;
}

// A file we are about to write must have a folder to go in.
bool WritableLocation(const std::string& path) {
    // A bare name such as "shot.png" has an empty parent, which means the current folder and is
    // accepted. A path that is itself a folder is refused. With the error_code forms a failing
    // lookup reads as "no folder" and does not throw.
    std::filesystem::path p(path);
    std::filesystem::path dir = p.parent_path();
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) return false;
    return dir.empty() || std::filesystem::is_directory(dir, ec);
}

} // namespace

int RunGame(const CommandLine& cmd) {
    if (cmd.help) {
        std::fputs(CommandLine::HelpText(), stdout);
        return 0;
    }
    if (cmd.printDefaultLevelRecord) {
        std::fputs((SetupLevelList::DefaultLevelRecordText() + "\n").c_str(), stdout);
        return 0;
    }
    // The check starts and shuts down the platform by itself, without a window, and returns before
    // the log file is opened. The report goes to stdout and the error to stderr, so the two can be
    // told apart.
    if (!cmd.checkRunFile.empty()) {
        qm::Log::SetTerminal(cmd.verbose ? qm::LogTerminal::Everything : qm::LogTerminal::Errors);
        std::string error;
        if (!qm::platform::Init(true, &error)) return Fail(1, "quillmoor: " + error);
        SpeedRunCheck check = CheckSpeedRunReplay(
            cmd.checkRunFile, cmd.dataDir.empty() ? qm::DefaultDataFolder() : cmd.dataDir);
        qm::platform::Shutdown();
        std::fputs(check.report.c_str(), stdout);
        if (!check.error.empty()) std::fprintf(stderr, "%s\n", check.error.c_str());
        return check.code;
    }
    // Checked before anything starts, so that a long run does not end with nowhere to put its
    // output.
    for (const std::string* f : {&cmd.recordFile, &cmd.screenshotFile, &cmd.dumpStateFile})
        if (!f->empty() && !WritableLocation(*f))
            return Fail(2, "quillmoor: cannot write " + *f + ": its folder does not exist");

    std::optional<qm::Replay> replay;
    if (!cmd.replayFile.empty()) {
        std::string error;
        replay = qm::Replay::Load(cmd.replayFile, &error);
        if (!replay) return Fail(2, "quillmoor: replay " + error); // the error names the file
    }
    std::optional<int64_t> frames = cmd.frames;
    if (cmd.headless && !frames) {
        if (!replay) return Fail(2, "quillmoor: --headless needs --frames N or --replay FILE (see --help)");
        // The last line's frame, plus one frame after it, plus one to turn an index into a count:
        // a last line on frame 50 gives 52 frames, 0 to 51.
        frames = replay->LastFrame() + 2;
    }
    // Frames count from 0, as a replay's lines do: a run of N frames draws frames 0 to N - 1.
    if (frames && cmd.screenshotFrame && *cmd.screenshotFrame >= *frames) {
        return Fail(2, "quillmoor: --screenshot frame " + std::to_string(*cmd.screenshotFrame) +
                           " is past the run's last frame, " + std::to_string(*frames - 1) +
                           " (frames count from 0)");
    }

    std::string scene = cmd.scene;
    // --scene wins over the replay's scene. The flag is kept so that the message for an unknown
    // scene can point to the replay's line.
    bool sceneOfReplay = scene.empty() && replay && !replay->header.scene.empty();
    if (sceneOfReplay) scene = replay->header.scene;
    std::vector<std::string> scenes = BuildSceneList(ContentPaths::Default());
    // An empty name is allowed and later loads the first scene.
    if (!scene.empty() && std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) {
        std::string where = sceneOfReplay ? "replay " + cmd.replayFile + ": line " +
                                                std::to_string(replay->header.lineNumber) + ": "
                                          : "";
        return Fail(2, "quillmoor: " + where + "there is no scene named \"" + scene + "\"");
    }

    // The log goes to a file in the data folder; the terminal shows its errors (all of it with
    // --verbose), so that the stored records read on a first launch stay out of the way.
    qm::Log::SetTerminal(cmd.verbose ? qm::LogTerminal::Everything : qm::LogTerminal::Errors);
    const std::string dataDir = cmd.dataDir.empty() ? qm::DefaultDataFolder() : cmd.dataDir;
    std::string error;
    {
        std::error_code ec;
        // A failure here is left to OpenFile to report. Running without a log file is allowed, so
        // neither ends the run.
        std::filesystem::create_directories(dataDir, ec);
        if (!qm::Log::OpenFile(dataDir, "quillmoor.log", &error))
            qm::Log::Error("No log file (the errors still come here): " + error);
    }
    if (!qm::platform::Init(cmd.headless, &error)) {
        // The log file is open by now, so this early return has to close it.
        qm::Log::CloseFile();
        return Fail(1, "quillmoor: " + error);
    }

    // Each difficulty's best speed run is kept beside its time as a replay, in the data folder.
    SpeedrunManager::ProofFolder = (std::filesystem::path(dataDir) / "speedruns").string();

    SessionOptions opts;
    opts.headless = cmd.headless;
    opts.width = cmd.width;
    opts.height = cmd.height;
    // The replay's size overrides --size, because its touch positions are pixels of that screen.
    // It applies only when the header gives both numbers.
    if (replay && replay->header.width && replay->header.height) {
        opts.width = *replay->header.width;
        opts.height = *replay->header.height;
    }
    opts.fullscreen = cmd.fullscreen;
    opts.touch = cmd.touch;
    opts.developer = cmd.developer;
    // First --seed, then the replay's seed, then 0. Being an optional, "--seed 0" still overrides
    // a replay's seed.
    opts.seed = cmd.seed ? *cmd.seed : (replay && replay->header.seed ? *replay->header.seed : 0);
    opts.store = qm::OpenStore(dataDir, &opts.storeNotice);
    opts.analyticsFile = (std::filesystem::path(dataDir) / "analytics.jsonl").string();
    const CommandLine::AnalyticsAddress address =
        cmd.ChooseAnalyticsAddress(std::getenv("QUILLMOOR_ANALYTICS_URL"));
    opts.analyticsUrl = address.url;
    opts.analyticsUrlFrom = address.from;
    int code = 0;
    {
        // The options are moved into the session, so from here on they are read through
        // session.options(). The block ends the session's life before the shutdown below.
        GameSession session(std::move(opts));
        if (!session.ok()) {
            code = Fail(1, "quillmoor: " + session.error());
        } else {
            ScreenshotCapture::DefaultFolder = (std::filesystem::path(dataDir) / "screenshots").string();
            if (!(scene.empty() ? session.LoadFirstScene() : session.LoadScene(scene))) {
                code = 1; // the load has logged its one line: the file and what was wrong in it
            } else {
                qm::InputSystem& input = session.input();
                std::optional<qm::ReplayPlayer> player;
                if (replay) player.emplace(*replay);
                // Built after the scene has loaded, so the header names the scene that really
                // runs, with the seed and size in use, even where these came from a replay or a
                // default.
                qm::ReplayRecorder recorder(qm::ReplayHeader{session.options().seed,
                                                             session.world().activeSceneName(),
                                                             session.options().width,
                                                             session.options().height,
                                                             {}});
                // Started before the first events are pumped, so that frame 0 is recorded too.
                if (!cmd.recordFile.empty()) recorder.Start(input);

                qm::RenderSystem* render = session.render();
                bool quit = false;
                qm::platform::EventHandlers handlers;
                handlers.quit = [&] { quit = true; };
                // Off while a replay plays, so that the player's own devices do not mix with the
                // recorded input.
                handlers.passInput = !player.has_value();
                session.ConnectTyping(handlers);
                handlers.resized = [&](int w, int h) { input.SetScreenSize(w, h); };
                // The handlers hold references to locals of this block and must not be called
                // after it.
                handlers.toggleFullscreen = [&] {
                    if (render) render->ToggleFullscreen();
                };
                qm::platform::FramePacer pacer(session.world().clock().targetFrameRate);
                bool captured = false;
                for (int64_t f = 0; !quit && !session.world().quitRequested() && (!frames || f < *frames);
                     ++f) {
                    // Events come first, then the replay's line for f, then the frame itself, so a
                    // line takes effect on the very frame it names.
                    qm::platform::PumpEvents(input, handlers);
                    if (player) player->Apply(f, input);
                    bool last = frames && f + 1 == *frames;
                    // Without a frame number the last frame is meant, which is known ahead only
                    // when there is a frame count; otherwise the shot is taken after the loop.
                    bool capture = !cmd.screenshotFile.empty() &&
                                   (cmd.screenshotFrame ? *cmd.screenshotFrame == f : last);
                    // Has to be asked for before the frame is drawn; SavePNG then follows the
                    // frame.
                    if (capture && render) render->RequestCapture();
                    // A headless replay keeps the pace it was recorded at, frame by frame.
                    float dt = player && cmd.headless ? player->FrameSeconds() : 1.f / 60.f;
                    // A windowed run uses the measured time in place of the fixed step. The target
                    // is read again each frame, so a change of the game's frame rate takes effect
                    // at once.
                    if (!cmd.headless) {
                        pacer.SetTarget(session.world().clock().targetFrameRate);
                        dt = pacer.Wait();
                    }
                    session.Frame(dt);
                    if (capture && render) {
                        if (!render->SavePNG(cmd.screenshotFile)) code = 1;
                        // Set even if saving failed: the code is then already 1, and the part
                        // after the loop must not try again.
                        captured = true;
                    }
                }
                if (!cmd.screenshotFile.empty() && !captured) {
                    // A frame asked for by number cannot be replaced by another one, so missing it
                    // is an error.
                    if (cmd.screenshotFrame) {
                        qm::Log::Error("The run ended before frame " + std::to_string(*cmd.screenshotFrame) +
                                       " (frames count from 0); no screenshot was taken");
                        code = 1;
                    } else if (render) {
                        // A windowed run closed by the player: capture the frame it ended on.
                        render->RequestCapture();
                        render->Draw();
                        if (!render->SavePNG(cmd.screenshotFile)) code = 1;
                    }
                }
                if (!cmd.recordFile.empty()) {
                    recorder.Stop();
                    // A failed save sets the code but does not stop the state dump below from
                    // being written.
                    if (!recorder.Save(cmd.recordFile, &error)) code = Fail(1, "quillmoor: " + error);
                }
                if (!cmd.dumpStateFile.empty() &&
                    !WriteStateDump(session.world(), session.frameCount(), cmd.dumpStateFile, &error))
                    code = Fail(1, "quillmoor: " + error);
            }
        }
    }
    // Reached whether or not the session started, so that each way out from here on undoes the
    // same steps. The log closes last, so the steps before it can still write to it.
    qm::SetStore(nullptr);
    qm::platform::Shutdown();
    qm::Log::CloseFile();
    return code;
}
