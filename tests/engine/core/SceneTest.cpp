// Scene loading by name and build index, at the end of the frame, with a persistent set.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// Loads scenes through a loader that notes each name it is given and builds one recorded root
// object, so a test can compare three traces: the names loaded, the hooks written and the objects
// still in the world. LoadScene only leaves a request that is carried out when the frame ends,
// while LoadSceneNow acts within the call. Objects marked with DontDestroyOnLoad stay through
// both. Ticker adds a routine that counts frames, to show whether routines live on as well.
class Ticker : public Recorder {
  public:
    QM_BEHAVIOUR(Ticker)
    int ticks = 0;
    // Waits before it counts, so ticks equals the number of frames stepped since the routine was
    // started. The loop has no end of its own.
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

class Scenes : public CoreTest {
  protected:
    // Every test begins with Splash active at build index 0, Menu at 1 and Level1 at 2. The hooks
    // and names from that first load are dropped, so a test sees only what it causes itself.
    Scenes() {
        world.SetSceneList({"Splash", "Menu", "Level1"});
        world.SetSceneLoader([this](World& w, const std::string& name) {
            loads.push_back(name);
            // Two ways to fail: "Broken" returns false without a word, and "Explained" logs its
            // own reason first.
            if (name == "Broken") return false;
            if (name == "Explained") {
                Log::Error("Explained.tmj: layer 2: out of range");
                return false;
            }
            w.CreateObject("Root-" + name)->AddComponent<Recorder>();
            return true;
        });
        EXPECT_TRUE(world.LoadSceneNow("Splash"));
        Take();
        loads.clear();
    }
    // Names the loader was called with, in order. A scene refused before the loader is reached
    // leaves no entry.
    std::vector<std::string> loads;
};

TEST_F(Scenes, LoadByNameHappensAtTheEndOfTheFrame) {
    GameObject* keeper = Recorded("Keeper");
    world.DontDestroyOnLoad(keeper);
    EXPECT_TRUE(keeper->persistent());
    Frames(1);
    Take();

    auto* k = keeper->GetComponent<Recorder>();
    bool stillThereInLate = false;
    k->onUpdate = [&](Recorder& r) {
        if (r.world().activeSceneName() == "Splash") {
            EXPECT_TRUE(r.world().LoadScene("Menu"));
        }
    };
    k->onLateUpdate = [&](Recorder& r) {
        // LateUpdate comes after the Update that asked for Menu, in the same frame, so this
        // catches a load that does not wait for the frame to end.
        stillThereInLate =
            r.world().Find("Root-Splash") != nullptr && r.world().activeSceneName() == "Splash";
    };
    Frames(1);
    EXPECT_TRUE(stillThereInLate);
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(loads, (Lines{"Menu"}));
    Lines hooks = Take();
    // The old scene is taken down completely before the new one is built. Root-Menu.Start is not
    // among these last hooks, as it has to wait for a later frame.
    EXPECT_EQ(Lines(hooks.end() - 4, hooks.end()), (Lines{"Root-Splash.OnDisable", "Root-Splash.OnDestroy",
                                                          "Root-Menu.Awake", "Root-Menu.OnEnable"}));
    EXPECT_EQ(world.Find("Root-Splash"), nullptr);
    EXPECT_NE(world.Find("Root-Menu"), nullptr);
    EXPECT_EQ(world.Find("Keeper"), keeper) << "persistent objects survive";
    EXPECT_FALSE(world.sceneLoadPending());
}

TEST_F(Scenes, LoadByIndex) {
    EXPECT_TRUE(world.LoadScene(2));
    EXPECT_TRUE(world.sceneLoadPending());
    EXPECT_EQ(world.activeSceneName(), "Splash") << "nothing happens before the frame ends";
    Frames(1);
    EXPECT_EQ(world.activeSceneName(), "Level1");
    EXPECT_EQ(loads, (Lines{"Level1"}));
    // Only Root-Level1 is left: Root-Splash went with its scene and nothing here was made
    // persistent.
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(Scenes, UnknownScenesAreRefused) {
    // With three scenes the valid indices are 0 to 2, so 3 is the first one past the end and -1
    // the first below.
    struct Case {
        std::function<bool()> load;
        std::string error;
    } cases[] = {
        {[&] { return world.LoadScene("Nope"); }, "Scene \"Nope\" is not in the list of scenes"},
        {[&] { return world.LoadScene(3); }, "There is no scene with build index 3"},
        {[&] { return world.LoadScene(-1); }, "There is no scene with build index -1"},
        {[&] { return world.LoadSceneNow("Nope"); }, "Scene \"Nope\" is not in the list of scenes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The capture is emptied for each case, so the single error counted belongs to this call.
        Log::ClearCapture();
        EXPECT_FALSE(c.load());
        EXPECT_EQ(ErrorCount(), 1);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.error));
        EXPECT_FALSE(world.sceneLoadPending());
    }
    // A refused request that had been kept anyway would be carried out in this frame.
    Frames(1);
    EXPECT_EQ(world.activeSceneName(), "Splash");
    EXPECT_TRUE(loads.empty());
    EXPECT_NE(world.Find("Root-Splash"), nullptr);
}

TEST_F(Scenes, LoaderFailureIsReportedInOneLine) {
    // A loader that fails without a word gets a line naming the scene; one that said why, none more.
    world.SetSceneList({"Splash", "Broken", "Explained"});
    const struct {
        const char* scene;
        const char* line;
    } cases[] = {{"Broken", "Scene \"Broken\" could not be loaded"},
                 {"Explained", "Explained.tmj: layer 2: out of range"}};
    for (const auto& c : cases) {
        Log::ClearCapture();
        EXPECT_FALSE(world.LoadSceneNow(c.scene));
        // For "Explained" the loader's own line must stand alone; a general "could not be loaded"
        // after it would make two.
        EXPECT_EQ(ErrorCount(), 1) << c.scene;
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.line)) << c.scene;
    }
}

TEST_F(Scenes, DestroyEverythingTakesThePersistentSetToo) {
    GameObject* keeper = Recorded("Keeper");
    GameObject* child = Recorded("KeeperChild", &keeper->transform());
    world.DontDestroyOnLoad(keeper);
    world.LoadSceneNow("Level1");
    EXPECT_EQ(world.Find("KeeperChild"), child) << "children of persistent objects come along";
    // Drops the hooks and the load of Level1, so what is found below comes from the call that
    // destroys everything.
    Take();
    loads.clear();

    world.DestroyEverythingAndLoadFirstScene();
    Frames(1);
    Lines hooks = Take();
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "Keeper.OnDestroy"), hooks.end());
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "KeeperChild.OnDestroy"), hooks.end());
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "Root-Level1.OnDestroy"), hooks.end());
    EXPECT_EQ(loads, (Lines{"Splash"}));
    EXPECT_EQ(world.activeSceneIndex(), 0);
    // The one object is the new Root-Splash. Keeper, its child and Root-Level1 are all gone.
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_NE(world.Find("Root-Splash"), nullptr);
}

TEST_F(Scenes, DontDestroyOnLoadLiftsAChildToTheRoot) {
    GameObject* parent = world.CreateObject("Parent");
    parent->transform().SetPosition({3, 0, 0});
    GameObject* child = world.CreateObject("Child", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    world.DontDestroyOnLoad(child);
    EXPECT_EQ(child->transform().parent(), nullptr);
    // The parent's 3 and the child's local 1 add up to 4: the child leaves its parent but stays
    // where it was in the world.
    EXPECT_EQ(child->transform().position(), (Vec3{4, 0, 0}));
    world.LoadSceneNow("Menu");
    EXPECT_EQ(world.Find("Child"), child);
    EXPECT_EQ(world.Find("Parent"), nullptr);
}

TEST_F(Scenes, RoutinesOfPersistentObjectsKeepRunning) {
    GameObject* keeper = world.CreateObject("Keeper");
    auto* kt = keeper->AddComponent<Ticker>();
    kt->StartRoutine(kt->Tick());
    world.DontDestroyOnLoad(keeper);
    auto* st = world.CreateObject("Scenery")->AddComponent<Ticker>();
    st->StartRoutine(st->Tick());
    // The load destroys this object, so it is watched through a Ref, which turns false, and not
    // through the raw pointer.
    Ref<Ticker> sceneRef = st;
    Frames(2);
    EXPECT_EQ(kt->ticks, 2);
    world.LoadScene("Menu");
    Frames(1);
    EXPECT_FALSE(sceneRef);
    Frames(2);
    // Two frames before the load, the frame it happens in and two after make five. A frame skipped
    // around the load would leave four.
    EXPECT_EQ(kt->ticks, 5);
}

// A persistent object whose end was already asked for must still end after a load.
TEST_F(Scenes, PendingDestroyOfPersistentObjectOutlivesALoad) {
    GameObject* now = Recorded("Now");
    GameObject* soon = Recorded("Soon");
    world.DontDestroyOnLoad(now);
    world.DontDestroyOnLoad(soon);
    Ref<GameObject> rNow = now, rSoon = soon;
    world.Destroy(now);
    // Still there after 1 + 28 frames and gone after one more, so the delay counts on through both
    // loads and does not start over.
    world.Destroy(soon, 0.5);
    // Comes between frames while both destroys are still waiting, so the load must not drop the
    // requests along with the old scene.
    world.LoadSceneNow("Menu");
    Frames(1);
    EXPECT_FALSE(rNow) << "a destroy asked for before a load between frames";
    world.LoadScene("Level1"); // in a frame this time
    Frames(28);
    EXPECT_EQ(world.activeSceneName(), "Level1");
    EXPECT_TRUE(rSoon);
    Frames(1);
    EXPECT_FALSE(rSoon) << "a delayed destroy asked for before the loads";
}

} // namespace
} // namespace qm::test
