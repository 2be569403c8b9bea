// Animators: graphs from JSON with clear errors, transitions on each parameter type,
// exit times, triggers, playback speed and the time scale, the frames shown (and drawn),
// the late step order that lets costumes swap frames by name, and the game's own graphs.
#include "engine/core/Properties.h"
#include "tests/engine/render/AnimTestKit.h"

using namespace qmtest;

namespace {

// Each world.Frame in this file passes this step, and the expected frame counts follow from it:
// 100 ms is 6 steps, 50 ms is 3. Changing it would shift almost every number below.
constexpr float kDt = 1.f / 60.f;

// Frames "1".."6": 100, 100, 200, 100, 50, 50 ms. Tags a = 1-3, b = 4-6, rev = 3-1, pp = 1-2-3-2.
const std::vector<int> kStripMs{100, 100, 200, 100, 50, 50};

// Holds two sheets with the same frame names, timings and tags, so a test can tell them apart by
// colour alone, and helpers that step the world while watching one animator.
class AnimatorTest : public AnimWorld {
  protected:
    void SetUp() override {
        AnimWorld::SetUp();
        // Tag ranges are zero-based and include both ends, while the frames are named from 1:
        // {"b", 3, 5} covers the frames "4", "5" and "6".
        std::vector<TagSpec> tags{
            {"a", 0, 2}, {"b", 3, 5}, {"rev", 0, 2, "reverse"}, {"pp", 0, 2, "pingpong"}};
        WriteSheet(root, "Anim/strip", Numbered(6), kStripMs, tags);
        // The last argument picks another set of colours: the drawing test for the costume expects
        // FrameColor(i, 1) where the strip gives FrameColor(i).
        WriteSheet(root, "Anim/costume", Numbered(6), kStripMs, tags, 1);
    }

    // A graph over the strip with the four kinds of parameter.
    static std::string Graph(const std::string& states, const std::string& transitions) {
        // Both arguments are the insides of JSON arrays, so several items are passed separated by
        // commas and an empty string makes an empty list. The "sheet" at the top serves each state
        // that names none of its own. Parameter "i" uses the long form with a default, the others
        // the short form with just the type.
        return R"({"sheet": "Anim/strip",
                   "parameters": {"f": "float", "b": "bool", "i": {"type": "int", "default": 0}, "t": "trigger"},
                   "states": [)" +
               states + R"(], "transitions": [)" + transitions + "]}";
    }

    // Steps n frames, returning the frame shown after each.
    std::vector<std::string> Run(qm::Animator* a, int n) {
        // The world is stepped before the frame is noted, so element 0 is what the first step
        // shows, not what was there before the call. A second call carries on where the first one
        // stopped.
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            world.Frame(kDt);
            shown.push_back(Shown(a));
        }
        return shown;
    }

    // The first frame (1-based) of n at which the animator is in the state; 0 when never.
    int FirstFrameIn(qm::Animator* a, const std::string& state, int n) {
        // Steps before it looks, so a state that is already playing and stays gives 1, never 0. It
        // returns at the first match and leaves the world on that frame, which lets a caller go on
        // from the moment of the change.
        for (int i = 1; i <= n; ++i) {
            world.Frame(kDt);
            if (a->currentState() == state) return i;
        }
        return 0;
    }
};

// A behaviour that, in LateUpdate, notes the frame it finds and puts on the costume's frame
// of the same name.
class CostumeSwap : public qm::Behaviour {
  public:
    // Must be set before the first LateUpdate, which uses it without a null check. The sheet is
    // only pointed to, so it has to outlive this component.
    const qm::SpriteSheet* costume = nullptr;
    // One entry for each LateUpdate, as "name on the renderer/name the animator reports". Equal
    // halves mean that the animator had already put on this frame's sprite when LateUpdate ran.
    std::vector<std::string> seen;
    void LateUpdate() override {
        auto* r = gameObject()->GetComponent<qm::SpriteRenderer>();
        auto* a = gameObject()->GetComponent<qm::Animator>();
        // The name is copied before the sprite is replaced. Since the costume's frame has the same
        // name, the swap changes the picture but not the name that the animator's next frame is
        // compared by.
        std::string name = r->sprite() ? r->sprite()->name : "-";
        seen.push_back(name + "/" + a->frameName());
        // A name that the costume lacks leaves the animator's own sprite in place.
        if (const qm::Sprite* s = costume->Find(name)) r->SetSprite(s);
    }
};

} // namespace

// Each case writes one faulty graph and expects a single line that has both the file's full path
// and the words for the faulty item. The same animator must then stay inert through a step and
// through parameter calls, without logging more.
TEST_F(AnimatorTest, BrokenGraphsGiveErrorsNamingTheFileAndTheItemAndShowNothing) {
    const std::string ok = R"({"name": "a", "tag": "a"})";
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // The name serves as graph path, file name and object name, so it must be unique. The text in
    // "says" needs to be only a part of the line after the prefix, and items in it count from 1,
    // as in "transition 1 (a -> wlak)".
    const Case cases[] = {
        {"malformed", R"({"states": [)", "not valid JSON"},
        {"notObject", "[1]", "the top level is not an object"},
        {"noStates", R"({"sheet": "Anim/strip"})", "no \"states\""},
        {"unknownMember", Graph(R"({"name": "a", "tag": "a", "lop": false})", ""),
         "state \"a\": unknown member \"lop\""},
        {"unknownTarget", Graph(ok, R"({"from": "a", "to": "wlak", "exitTime": 1})"),
         "transition 1 (a -> wlak): no state \"wlak\""},
        {"unknownSource", Graph(ok, R"({"from": "nowhere", "to": "a", "exitTime": 1})"),
         "transition 1 (nowhere -> a): no state \"nowhere\""},
        {"unknownParameter",
         Graph(
             ok,
             R"({"from": "a", "to": "a", "conditions": [{"parameter": "Sped", "op": "Greater", "value": 1}]})"),
         "transition 1 (a -> a), condition 1: no parameter \"Sped\""},
        {"missingFrame", Graph(R"({"name": "a", "frames": ["1", "9"]})", ""),
         "state \"a\": the sheet \"Anim/strip\" has no frame \"9\""},
        {"missingTag", Graph(R"({"name": "a", "tag": "run"})", ""),
         "state \"a\": the sheet \"Anim/strip\" has no frame tag \"run\" (it has a, b, rev, pp)"},
        {"missingSheet", R"({"states": [{"name": "a", "sheet": "Anim/none", "tag": "a"}]})",
         "state \"a\": the sheet \"Anim/none\" did not load"},
        {"opForAnotherType",
         Graph(ok,
               R"({"from": "a", "to": "a", "conditions": [{"parameter": "f", "op": "Equals", "value": 1}]})"),
         "\"Equals\" does not apply to the float \"f\" (use Greater or Less)"},
        {"fractionForInt",
         Graph(
             ok,
             R"({"from": "a", "to": "a", "conditions": [{"parameter": "i", "op": "Equals", "value": 1.5}]})"),
         "the \"value\" for the int \"i\" is not a whole number"},
        {"hugeForInt",
         Graph(
             ok,
             R"({"from": "a", "to": "a", "conditions": [{"parameter": "i", "op": "Equals", "value": 1e300}]})"),
         "the \"value\" for the int \"i\" is not a whole number of 32 bits"},
        {"longForInt",
         Graph(
             ok,
             R"({"from": "a", "to": "a", "conditions": [{"parameter": "i", "op": "Less", "value": 4294967296}]})"),
         "the \"value\" for the int \"i\" is not a whole number of 32 bits"},
        {"hugeIntDefault",
         R"({"parameters": {"n": {"type": "int", "default": -1e20}}, "states": [{"name": "a", "sheet": "Anim/strip", "tag": "a"}]})",
         "parameter \"n\": the default is not a whole number of 32 bits"},
        {"boolWithoutOp", Graph(ok, R"({"from": "a", "to": "a", "conditions": [{"parameter": "b"}]})"),
         "no \"op\" for the bool \"b\" (use True or False)"},
        {"firesAtOnce", Graph(ok, R"({"from": "a", "to": "a"})"), "has neither conditions nor an exit time"},
        {"typo", Graph(ok, R"({"from": "a", "to": "a", "exitTme": 1})"), "unknown member \"exitTme\""},
        {"twice", Graph(ok + "," + ok, ""), "state \"a\": is listed twice"},
        {"badStart", R"({"sheet": "Anim/strip", "start": "zz", "states": [{"name": "a", "tag": "a"}]})",
         "the start state \"zz\" does not exist"},
        {"badType",
         R"({"parameters": {"x": "double"}, "states": [{"name": "a", "sheet": "Anim/strip", "tag": "a"}]})",
         "parameter \"x\": the type is not one of float, bool, int, trigger"},
        {"tagAndFrames", Graph(R"({"name": "a", "tag": "a", "frames": ["1"]})", ""),
         "state \"a\": needs either a frame \"tag\" or a list of \"frames\""},
        {"exceptWithoutAny", Graph(ok, R"({"from": "a", "except": ["a"], "to": "a", "exitTime": 1})"),
         "\"except\" goes only with \"from\": \"any\""},
        {"unsafeSheet", R"({"states": [{"name": "a", "sheet": "../Anim/strip", "tag": "a"}]})",
         "the sheet \"../Anim/strip\" did not load"},
        {"zeroFps", Graph(R"({"name": "a", "tag": "a", "fps": 0})", ""), "\"fps\" is not a number"},
        {"hugeFps", Graph(R"({"name": "a", "tag": "a", "fps": 1e300})", ""), "\"fps\" is not a number"},
    };
    for (const Case& c : cases)
        WriteGraph(c.name, c.text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are of all captured lines, so what the previous case logged has to go
        // before this animator is made.
        qm::Log::ClearCapture();
        const std::string says = c.says;
        qm::Animator* a = MakeAnimated(c.name, c.name);
        auto* r = a->gameObject()->GetComponent<qm::SpriteRenderer>();
        // Gives the renderer a sprite first, so that the "-" expected after the step proves that a
        // broken graph takes the picture away. On an empty renderer the check would pass even if
        // the animator did nothing.
        r->SetSprite(SolidSprite(2, 2, kRed));
        EXPECT_FALSE(a->valid());
        std::string file = (root / "animators" / (std::string(c.name) + ".json")).string();
        std::string prefix = "Animator graph \"" + std::string(c.name) + "\" (" + file + "): ";
        // Counts the lines with both the prefix and the expected words. Other lines may come
        // along, for instance one about the sheet itself, as long as those that begin with
        // "Animator graph" carry the full prefix too.
        int saying = 0;
        for (const qm::LogLine& l : qm::Log::Captured())
            saying += l.text.starts_with(prefix) && l.text.find(says) != std::string::npos;
        EXPECT_EQ(saying, 1) << AllLines();
        // Every line of it names the file.
        for (const qm::LogLine& l : qm::Log::Captured())
            if (l.text.starts_with("Animator graph")) {
                EXPECT_TRUE(l.text.starts_with(prefix)) << l.text;
            }
        // The animator plays nothing, shows nothing, and takes parameters quietly.
        size_t lines = qm::Log::Captured().size();
        // Some of these graphs declare no "f" or "t". On a working graph an unknown name is logged
        // as an error, but here the broken graph has been reported already, so the calls must add
        // nothing.
        a->SetFloat("f", 1);
        a->SetTrigger("t");
        world.Frame(kDt);
        EXPECT_EQ(Shown(a), "-");
        EXPECT_EQ(a->currentState(), "");
        EXPECT_EQ(a->frameName(), "");
        EXPECT_EQ(a->normalizedTime(), 0.f);
        EXPECT_EQ(qm::Log::Captured().size(), lines);
        // A second animator of the same graph adds no error.
        MakeAnimated(c.name, c.name);
        // Errors belong to the graph, not to the animator: once a path has failed, another
        // animator with the same path stays silent.
        EXPECT_EQ(qm::Log::Captured().size(), lines);
        // Only the first object goes. The second animator stays in the world and is stepped in the
        // later cases too, so their line counts also rely on it keeping quiet.
        world.Destroy(a->gameObject());
    }
}

// A path that climbs with ".." or is absolute is refused with its own reason, different from the
// "not found" given for a plain path that has no file.
TEST_F(AnimatorTest, MissingOrRefusedGraphIsOneErrorNamingThePath) {
    struct Case {
        const char* path;
        const char* says;
    };
    const Case cases[] = {
        {"Nowhere", "Animator graph \"Nowhere\" not found (looked for "},
        {"../Nowhere", "Animator graph \"../Nowhere\" refused: the path holds \"..\""},
        {"/etc/hosts", "Animator graph \"/etc/hosts\" refused: the path is absolute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        qm::Log::ClearCapture();
        qm::Animator* a = MakeAnimated(c.path);
        world.Frame(kDt);
        EXPECT_FALSE(a->valid());
        // Counted after a step, so the one line must come from making the animator or from its
        // first step, and not from both. The animators of earlier cases are still in the world and
        // must not repeat their errors either.
        EXPECT_EQ(qm::Log::Captured().size(), 1u) << AllLines();
        EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, c.says)) << AllLines();
    }
}

TEST_F(AnimatorTest, EachParameterTypeDrivesItsTransition) {
    using Set = std::function<void(qm::Animator&)>;
    // These helpers return setters that run later, from the table, so the value is captured by
    // copy: the parameter v is gone by then.
    auto f = [](float v) -> Set { return [v](qm::Animator& a) { a.SetFloat("f", v); }; };
    auto b = [](bool v) -> Set { return [v](qm::Animator& a) { a.SetBool("b", v); }; };
    auto i = [](int v) -> Set { return [v](qm::Animator& a) { a.SetInteger("i", v); }; };
    const Set none = [](qm::Animator&) {};
    struct Case {
        const char* what;
        const char* condition;
        // "start" runs before the first step and must leave the condition false. For "Less" that
        // means a value at or above the limit, because the default 0 would already satisfy f < 0.5
        // and leave state a at once.
        Set start, then; // start keeps the animator in a; then fires the transition or not
        bool fires;
    };
    const char* fGreater = R"({"parameter": "f", "op": "Greater", "value": 0.5})";
    const char* fLess = R"({"parameter": "f", "op": "Less", "value": 0.5})";
    const char* bTrue = R"({"parameter": "b", "op": "True"})";
    const char* bFalse = R"({"parameter": "b", "op": "False"})";
    const char* iEquals = R"({"parameter": "i", "op": "Equals", "value": 2})";
    const char* iNotEquals = R"({"parameter": "i", "op": "NotEquals", "value": 2})";
    const char* iGreater = R"({"parameter": "i", "op": "Greater", "value": 2})";
    const char* iLess = R"({"parameter": "i", "op": "Less", "value": 2})";
    // A trigger condition has no "op" and no "value": it holds while the trigger is set.
    const char* trigger = R"({"parameter": "t"})";
    // Most conditions have a case that fires and one that does not, often right at the limit.
    // Greater and Less are strict, and 0.5 has an exact float value, so the "equal" cases compare
    // truly equal numbers and not ones that are merely close.
    const Case cases[] = {
        {"float above", fGreater, f(0.5f), f(0.6f), true},
        {"float equal is not above", fGreater, f(0.4f), f(0.5f), false},
        {"float below", fLess, f(0.5f), f(0.4f), true},
        {"float equal is not below", fLess, f(0.6f), f(0.5f), false},
        {"bool true", bTrue, none, b(true), true},
        {"bool left false", bTrue, none, none, false},
        {"bool false", bFalse, b(true), b(false), true},
        {"bool left true", bFalse, b(true), b(true), false},
        {"int equals", iEquals, none, i(2), true},
        {"int equals, another", iEquals, none, i(3), false},
        {"int not equals", iNotEquals, i(2), i(3), true},
        {"int not equals, the same", iNotEquals, i(2), i(2), false},
        {"int greater", iGreater, i(2), i(3), true},
        {"int greater, equal", iGreater, i(1), i(2), false},
        {"int less", iLess, i(2), i(1), true},
        {"int less, equal", iLess, i(3), i(2), false},
        {"trigger set", trigger, none, [](qm::Animator& a) { a.SetTrigger("t"); }, true},
        {"trigger set then reset", trigger, none,
         [](qm::Animator& a) {
             a.SetTrigger("t");
             a.ResetTrigger("t");
         },
         false},
        {"trigger not set", trigger, none, none, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new graph name for each case, because animators with the same path share one loaded
        // graph. Reusing a name could test the condition of an earlier case.
        std::string name = "cond" + std::to_string(n++);
        WriteGraph(name,
                   Graph(R"({"name": "a", "tag": "a"}, {"name": "b", "tag": "b"})",
                         std::string(R"({"from": "a", "to": "b", "conditions": [)") + c.condition + "]}"));
        qm::Animator* a = MakeAnimated(name);
        ASSERT_TRUE(a->valid()) << AllLines();
        c.start(*a);
        world.Frame(kDt);
        // Shows that the start value really holds the animator in a. Without this check, a
        // transition that fired too early would look like one fired by "then".
        EXPECT_EQ(a->currentState(), "a");
        c.then(*a);
        world.Frame(kDt);
        // One step is enough: a value set between two frames is tested on the very next one.
        EXPECT_EQ(a->currentState(), c.fires ? "b" : "a");
        // The new state shows its first frame at once.
        EXPECT_EQ(Shown(a), c.fires ? "4" : "1");
        world.Destroy(a->gameObject());
    }
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

// A walk through one graph in which several transitions can hold at the same time, to pin down
// which is tried first and how many are taken in a step.
TEST_F(AnimatorTest, ConditionsAllHoldAndAnyStateTransitionsComeFirstExceptWhereListed) {
    WriteGraph(
        "g", Graph(R"({"name": "a", "tag": "a"}, {"name": "b", "tag": "b"}, {"name": "c", "tag": "rev"})",
                   R"({"from": "a", "to": "b", "conditions": [{"parameter": "f", "op": "Greater", "value": 0},
                                                                     {"parameter": "b", "op": "True"}]},
                             {"from": "any", "except": ["b"], "to": "c", "conditions": [{"parameter": "i", "op": "Equals", "value": 1}]},
                             {"from": ["b", "c"], "to": "a", "conditions": [{"parameter": "i", "op": "Equals", "value": 0}]})"));
    qm::Animator* a = MakeAnimated("g");
    world.Frame(kDt);
    a->SetFloat("f", 1);
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "a"); // one condition of two
    a->SetBool("b", true);
    // Now both ways out of a hold: its own (f > 0 and b true) and the one from "any" (i equal to
    // 1). The own transition is listed first in the file and still loses, so the order in the list
    // does not decide between the two kinds.
    a->SetInteger("i", 1);
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "c"); // "any" is tried before a's own transition
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "c"); // and never re-enters the state playing
    a->SetInteger("i", 0);
    world.Frame(kDt);
    // The step that goes from c to a stops there, although f and b already satisfy a -> b. That
    // one is taken on the next frame, so one step makes one transition here.
    EXPECT_EQ(a->currentState(), "a");
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "b");
    // Must be set before the next step: with i still 0 the transition from b back to a would fire.
    // With 1 neither that one nor the one from "any" applies, as b is in its "except" list.
    a->SetInteger("i", 1);
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "b"); // b is excepted
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionUntilTheClipHasPlayedThatFar) {
    // Clip a lasts 0.4 s (100 + 100 + 200 ms). Its first step shows time 0, so time t is shown
    // on frame 1 + 60 t.
    struct Case {
        const char* what;
        const char* transition;
        std::function<void(qm::Animator&)> set;
        int firesOnFrame;
    };
    // Exit time is counted in clip lengths and may go beyond one pass: 1.5 is 0.6 s, or 36 steps,
    // so it fires on frame 37. With "canInterrupt" false and no exit time the wait is one whole
    // pass, 24 steps, giving 25. At speed 2 the 0.4 s pass in 12 steps, giving 13. A transition
    // can fire on the very first step, as the case with exit time off shows.
    const Case cases[] = {
        {"at the end of the clip", R"({"from": "a", "to": "b", "exitTime": 1})", {}, 25},
        {"halfway", R"({"from": "a", "to": "b", "exitTime": 0.5})", {}, 13},
        {"past one pass of a loop", R"({"from": "a", "to": "b", "exitTime": 1.5})", {}, 37},
        {"at once with exit time off", R"({"from": "a", "to": "b", "hasExitTime": false, "exitTime": 1,
           "conditions": [{"parameter": "b", "op": "True"}]})",
         [](auto& a) { a.SetBool("b", true); }, 1},
        {"with a condition that holds from the start",
         R"({"from": "a", "to": "b", "exitTime": 0.5, "conditions": [{"parameter": "b", "op": "True"}]})",
         [](auto& a) { a.SetBool("b", true); }, 13},
        {"cannot interrupt: waits for the end of the loop",
         R"({"from": "a", "to": "b", "canInterrupt": false, "conditions": [{"parameter": "b", "op": "True"}]})",
         [](auto& a) { a.SetBool("b", true); }, 25},
        {"speed 2 halves the wait", R"({"from": "a", "to": "b", "exitTime": 1})",
         [](auto& a) { a.speed = 2; }, 13},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "exit" + std::to_string(n++);
        WriteGraph(name, Graph(R"({"name": "a", "tag": "a"}, {"name": "b", "tag": "b"})", c.transition));
        qm::Animator* a = MakeAnimated(name);
        ASSERT_TRUE(a->valid()) << AllLines();
        // Cases without a setter hold an empty std::function, and calling one throws.
        if (c.set) c.set(*a);
        // 80 steps is well past the latest expected frame, 37, so a transition that never fires
        // gives 0 and not a hang.
        EXPECT_EQ(FirstFrameIn(a, "b", 80), c.firesOnFrame);
        world.Destroy(a->gameObject());
    }
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    // a -> b on the trigger; b back to a at the end of its 0.2 s clip (frame 13 after entering).
    WriteGraph("g", Graph(R"({"name": "a", "tag": "a"}, {"name": "b", "tag": "b", "loop": false})",
                          R"({"from": "a", "to": "b", "conditions": [{"parameter": "t"}]},
                             {"from": "b", "to": "a", "exitTime": 1})"));
    qm::Animator* a = MakeAnimated("g");
    world.Frame(kDt);
    a->SetTrigger("t");
    // Setting only marks the trigger. It stays readable until a step takes a transition that tests
    // it, after which IsTriggerSet is false again.
    EXPECT_TRUE(a->IsTriggerSet("t"));
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "b");
    EXPECT_FALSE(a->IsTriggerSet("t"));
    // Clip b lasts 100 + 50 + 50 ms, or 12 steps. The step above that entered b was already its
    // first frame, so the count starts at the next one and gives 12, not 13.
    EXPECT_EQ(FirstFrameIn(a, "a", 30), 12);
    // Consumed: it does not fire again.
    EXPECT_EQ(FirstFrameIn(a, "b", 60), 0);

    // Set where no transition tests it, it waits until one does.
    a->SetTrigger("t");
    world.Frame(kDt);
    ASSERT_EQ(a->currentState(), "b");
    // Set again while b plays. The way from b to a does not test "t", so taking it leaves the
    // trigger set; the first step after arriving in a then uses it. A trigger is therefore not
    // cleared by a mere change of state or by the passing of frames.
    a->SetTrigger("t");
    EXPECT_EQ(FirstFrameIn(a, "a", 30), 12);
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "b");
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

// Each case plays a single state with no transitions and compares the whole sequence of frames, so
// both the order and the length of each frame are checked.
TEST_F(AnimatorTest, FramesFollowTheClipsTimingTagDirectionAndLoop) {
    struct Case {
        const char* what;
        const char* state;
        std::vector<std::string> shown; // after each frame
    };
    // Spells out runs of equal frames: {{"1", 6}, {"2", 1}} becomes six times "1" and then one
    // "2".
    auto repeat = [](std::initializer_list<std::pair<const char*, int>> runs) {
        std::vector<std::string> out;
        for (auto [name, count] : runs)
            for (int i = 0; i < count; ++i)
                out.push_back(name);
        return out;
    };
    // At 60 steps a second, 100 ms is 6 steps and 200 ms is 12, while "fps" replaces the sheet's
    // durations: 20 fps gives each frame 3 steps, even the one of 200 ms. A pingpong pass is 1, 2,
    // 3, 2, so neither end is shown twice when it loops. In the list 6, 1, 6 at 30 fps the last
    // and first entries meet at the loop, so "6" stays for 4 steps.
    const Case cases[] = {
        {"the sheet's durations (100, 100, 200 ms), looping", R"({"name": "s", "tag": "a"})",
         repeat({{"1", 6}, {"2", 6}, {"3", 12}, {"1", 6}, {"2", 1}})},
        {"frames per second instead", R"({"name": "s", "tag": "a", "fps": 20})",
         repeat({{"1", 3}, {"2", 3}, {"3", 3}, {"1", 3}})},
        {"a clip that does not loop holds its last frame",
         R"({"name": "s", "tag": "a", "fps": 60, "loop": false})", repeat({{"1", 1}, {"2", 1}, {"3", 5}})},
        {"a reverse tag", R"({"name": "s", "tag": "rev", "fps": 60})", {"3", "2", "1", "3", "2", "1"}},
        {"a pingpong tag", R"({"name": "s", "tag": "pp", "fps": 60})", {"1", "2", "3", "2", "1", "2", "3"}},
        {"named frames in any order", R"({"name": "s", "frames": ["6", "1", "6"], "fps": 30})",
         repeat({{"6", 2}, {"1", 2}, {"6", 2}, {"6", 2}, {"1", 1}})},
        {"another sheet than the graph's", R"({"name": "s", "sheet": "Anim/costume", "frames": ["2"]})",
         repeat({{"2", 3}})},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "clip" + std::to_string(n++);
        WriteGraph(name, Graph(c.state, ""));
        qm::Animator* a = MakeAnimated(name);
        ASSERT_TRUE(a->valid()) << AllLines();
        // The number of steps comes from the expected list, so a longer list checks further into
        // the loop without any other change.
        EXPECT_EQ(Run(a, static_cast<int>(c.shown.size())), c.shown);
        EXPECT_EQ(a->frameName(), c.shown.back());
        world.Destroy(a->gameObject());
    }
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

// Speed and time scale multiply. Zero in either, or a negative speed, holds the clip on its first
// frame: it does not play backwards.
TEST_F(AnimatorTest, SpeedAndTheTimeScaleSetTheRate) {
    // 10 fps: at speed 1 a frame lasts 6 frames of 1/60 s.
    struct Case {
        float speed, timeScale;
        // This is 6 divided by speed times time scale: 2 and 1 give 3, 0.5 and 1 give 12, and 2
        // and 0.5 give 6 again.
        int framesPerFrame; // 0: frozen
    };
    const Case cases[] = {{1, 1, 6},    {2, 1, 3}, {0.5f, 1, 12}, {1, 0.5f, 12},
                          {2, 0.5f, 6}, {0, 1, 0}, {-1, 1, 0},    {1, 0, 0}};
    WriteGraph("g", Graph(R"({"name": "s", "tag": "b", "fps": 10})", ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", time scale " << c.timeScale);
        world.clock().timeScale = c.timeScale;
        qm::Animator* a = MakeAnimated("g");
        a->speed = c.speed;
        std::vector<std::string> shown = Run(a, 20);
        std::vector<std::string> expected;
        // Tag b starts at frame 4 and has three frames. With 6 steps to a frame, i = 7 gives 7 / 6
        // = 1 and so "5", while i = 18 gives 3 % 3 = 0 and so "4" again.
        for (int i = 0; i < 20; ++i)
            expected.push_back(std::to_string(4 + (c.framesPerFrame ? (i / c.framesPerFrame) % 3 : 0)));
        EXPECT_EQ(shown, expected);
        // 19 and not 20, because the first step shows time 0. Negative speed is clamped to 0, like
        // the animator's own rate.
        float seconds = 19 * kDt * c.timeScale * std::max(0.f, c.speed);
        EXPECT_NEAR(a->stateTime(), seconds, 1e-5);
        // One pass is 3 frames at 10 fps, 0.3 s. The value keeps growing through loops: at speed 2
        // it is 0.633 / 0.3, about 2.11, and not 0.11.
        EXPECT_NEAR(a->normalizedTime(), seconds / 0.3f, 1e-4);
        world.Destroy(a->gameObject());
    }
    world.clock().timeScale = 1;
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndRebindStartsOver) {
    WriteGraph(
        "g",
        Graph(R"({"name": "a", "tag": "a"}, {"name": "b", "tag": "b", "fps": 10})",
              R"({"from": "b", "to": "a", "conditions": [{"parameter": "i", "op": "Equals", "value": 5}]})"));
    qm::Animator* a = MakeAnimated("g");
    world.Frame(kDt);
    // The second argument is in clip lengths: 0.5 of 0.3 s is 0.15 s, which lies in the frame from
    // 0.1 to 0.2 s, "5".
    ASSERT_TRUE(a->Play("b", 0.5f)); // halfway through three frames: the second
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "b");
    EXPECT_EQ(Shown(a), "5");
    // The step after Play shows exactly the time asked for. Had it also advanced, the value would
    // be about 0.556, far outside the tolerance.
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5);
    a->SetInteger("i", 5);
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "a");
    // Parameters go back to their defaults as well: "i" was 5 and reads 0 afterwards.
    a->Rebind();
    EXPECT_EQ(a->GetInteger("i"), 0);
    // An unknown state is reported both by the return value and by one error in the log.
    EXPECT_FALSE(a->Play("zz"));
    EXPECT_EQ(ErrorsWith("has no state \"zz\""), 1);
}

// Twelve faulty calls in three rounds leave three lines, one for each of "Nope", "Nada" and "f".
// The first call with a name is the one that is reported, so SetBool("Nope") after
// SetFloat("Nope") adds nothing.
TEST_F(AnimatorTest, UnknownOrMistypedParametersAreOneErrorPerNameAndChangeNothing) {
    WriteGraph("g", Graph(R"({"name": "a", "tag": "a"})", ""));
    qm::Animator* a = MakeAnimated("g", "Hero");
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("Nope", 1);
        a->SetBool("Nope", true);
        a->SetTrigger("Nada");
        a->SetBool("f", true); // f is a float
        world.Frame(kDt);
    }
    EXPECT_EQ(qm::Log::Captured().size(), 3u) << AllLines();
    EXPECT_EQ(ErrorsWith("Animator on \"Hero\": SetFloat(\"Nope\"): the graph \"g\""), 1);
    EXPECT_EQ(ErrorsWith("SetTrigger(\"Nada\")"), 1);
    EXPECT_EQ(ErrorsWith("SetBool(\"f\"): the parameter is a float, not a bool"), 1);
    EXPECT_EQ(a->GetFloat("f"), 0.f);
    EXPECT_FALSE(a->HasParameter("Nope"));
    EXPECT_TRUE(a->HasParameter("t"));
    EXPECT_EQ(a->currentState(), "a");
}

// The animator keeps its own time without anything to draw on: at 60 fps the third step stands on
// "3", and the lack of a renderer is logged once over the three steps.
TEST_F(AnimatorTest, WithoutASpriteRendererItPlaysAndSaysSoOnce) {
    WriteGraph("g", Graph(R"({"name": "a", "tag": "a", "fps": 60})", ""));
    qm::GameObject* go = world.CreateObject("Bare");
    auto* a = go->AddComponent<qm::Animator>();
    a->SetGraph("g");
    for (int i = 0; i < 3; ++i)
        world.Frame(kDt);
    EXPECT_EQ(a->frameName(), "3");
    EXPECT_EQ(qm::Log::Captured().size(), 1u);
    EXPECT_EQ(ErrorsWith("Animator on \"Bare\": the object has no SpriteRenderer"), 1);
    // One added later is used.
    go->AddComponent<qm::SpriteRenderer>();
    world.Frame(kDt);
    // The clip was not restarted when the renderer came: the fourth step is 3 frames in, which
    // wraps round to "1".
    EXPECT_EQ(Shown(a), "1");
}

TEST_F(AnimatorTest, GraphAndSpeedComeFromTemplateFieldsAndTheGraphIsShared) {
    WriteGraph("g", Graph(R"({"name": "a", "tag": "b", "fps": 10})", ""));
    auto build = [](qm::GameObject& go) {
        go.AddComponent<qm::SpriteRenderer>();
        go.AddComponent<qm::Animator>();
    };
    // Property names match the animator's public fields. Both objects get the same list, and the
    // empty error list shows that each entry was accepted.
    std::vector<qm::Property> props{{"graph", qm::PropertyValue::String("g")},
                                    {"speed", qm::PropertyValue::Float(2)}};
    std::vector<std::string> errors;
    qm::GameObject* one = world.Build("One", build, {0, 0}, 0, nullptr, &props, &errors);
    qm::GameObject* two = world.Build("Two", build, {0, 0}, 0, nullptr, &props, &errors);
    EXPECT_TRUE(errors.empty());
    auto* a = one->GetComponent<qm::Animator>();
    EXPECT_EQ(a->graph, "g");
    EXPECT_EQ(a->speed, 2.f);
    ASSERT_TRUE(a->valid());
    // Both animators return the same graph data, so a graph is loaded once for its path and must
    // not hold the state of any one animator.
    EXPECT_EQ(a->graphData(), two->GetComponent<qm::Animator>()->graphData());
    // Speed 2 turns the 6 steps of a 10 fps frame into 3, so the fourth step already shows "5".
    // This proves that the speed field is used and not just stored.
    EXPECT_EQ(Run(a, 4), (std::vector<std::string>{"4", "4", "4", "5"}));
    // Changing the path plays the new graph from the next step.
    WriteGraph("h", Graph(R"({"name": "z", "tag": "a"})", ""));
    // Writes the field directly and does not call SetGraph. The change is picked up by the next
    // step, which enters the new graph's start state at its first frame.
    a->graph = "h";
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "z");
    EXPECT_EQ(Shown(a), "1");
    EXPECT_EQ(qm::AnimatorSystem::Find(world)->animatorCount(), 2u);
    // A disabled animator leaves the system's count at once, with no step in between.
    a->SetEnabled(false);
    EXPECT_EQ(qm::AnimatorSystem::Find(world)->animatorCount(), 1u);
}

// Whoever steps the animators, each must advance once a frame. At 60 fps one step is one frame of
// the clip, so a double or missing step shows up directly in the names.
TEST_F(AnimatorTest, AnimatorsStepOnceAFrameByTheRenderSystemOrAnAnimatorSystem) {
    WriteGraph("g", Graph(R"({"name": "a", "tag": "a", "fps": 60})", ""));
    // A world without a renderer gets an animator system from its first animator.
    {
        qm::World bare;
        qm::GameObject* go = bare.CreateObject("Bare");
        go->AddComponent<qm::SpriteRenderer>();
        go->AddComponent<qm::Animator>()->SetGraph("g");
        ASSERT_NE(qm::AnimatorSystem::Find(bare), nullptr);
        bare.Frame(kDt);
        bare.Frame(kDt);
        // Two steps give "2". Two steps in each frame would make four, and the clip would be back
        // on "1".
        EXPECT_EQ(Shown(go->GetComponent<qm::Animator>()), "2");
    }
    // With a render system, that steps them, and nothing is added.
    MakeRender(480, 270);
    // The render system has to exist before this animator is made, since a first animator in a
    // world without one brings an animator system with it.
    qm::Animator* a = MakeAnimated("g");
    EXPECT_EQ(qm::AnimatorSystem::Find(world), nullptr);
    EXPECT_EQ(Run(a, 4), (std::vector<std::string>{"1", "2", "3", "1"}));
    // An animator system of its own takes over: still one step a frame.
    qm::AnimatorSystem::Of(world);
    // Carries on from the "1" above. If the render system kept stepping beside the new system, the
    // sequence would be 3, 2, 1, 3.
    EXPECT_EQ(Run(a, 4), (std::vector<std::string>{"2", "3", "1", "2"}));
    EXPECT_EQ(qm::AnimatorSystem::CountIn(world), 1u);
}

TEST_F(AnimatorTest, TheFrameShownIsDrawnEachFrame) {
    MakeRender(480, 270);
    MakeCamera();
    WriteGraph("g", Graph(R"({"name": "a", "tag": "a", "fps": 60})", ""));
    qm::Animator* a = MakeAnimated("g");
    // The frames' pivot is their top-left corner: the origin is reference pixel (240, 135).
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Frame f = Capture();
        // Each Capture runs one frame of the world, so at 60 fps the clip moves on by one each
        // time. FrameColor counts from 0: i = 3 wraps to 0, the colour of frame "1".
        EXPECT_EQ(f.At(240, 135), FrameColor(i % 3));
        EXPECT_EQ(f.At(241, 136), FrameColor(i % 3));
        // The frame is two pixels wide, so the next pixel to the right must already be sky. This
        // catches a sprite drawn too wide or one pixel off.
        EXPECT_EQ(f.At(242, 135), kSky);
    }
    // Five frames have run, and the fifth is index 4 % 3 = 1, which is "2": drawing did not step
    // the animator a second time.
    EXPECT_EQ(a->frameName(), "2");
}

// Pins the order within a frame: the animator sets its sprite, then LateUpdate may replace it,
// then the result is drawn.
TEST_F(AnimatorTest, LateUpdateSeesThisFramesFrameAndCanSwapItForACostumesFrameOfTheSameName) {
    MakeRender(480, 270);
    MakeCamera();
    WriteGraph("g", Graph(R"({"name": "a", "tag": "a", "fps": 60})", ""));
    qm::Animator* a = MakeAnimated("g");
    auto* swap = a->gameObject()->AddComponent<CostumeSwap>();
    swap->costume = &qm::Resources::LoadSpriteSheet("Anim/costume");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Frame f = Capture();
        EXPECT_EQ(f.At(240, 135), FrameColor(i % 3, 1));
    }
    // With LateUpdate running before the animator's step, the left half would lag by one frame,
    // for example "1/1" on the second frame and not "2/2".
    EXPECT_EQ(swap->seen, (std::vector<std::string>{"1/1", "2/2", "3/3", "1/1"}));
    // Without the swap the animator's own sheet shows again on the next frame.
    swap->SetEnabled(false);
    // The fifth captured frame is index 4 % 3 = 1, now in the strip's own colour. The costume's
    // sprite does not linger, because the animator puts its own on again.
    EXPECT_EQ(Capture().At(240, 135), FrameColor(1));
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

// ---------------------------------------------------------------- the game's graphs

class GameGraphTest : public AnimatorTest {
  protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        // Stand-ins with the frames and tags the art declares; the graphs are the game's own.
        WriteStandIn(root, "WizardSprites/wizard1", kContentDir + "/art/WizardSprites/wizard1.art");
        WriteStandIn(root, "BulletSprites/wizard1", kContentDir + "/art/BulletSprites/wizard1.art");
        WriteStandIn(root, "Items/coin", kContentDir + "/art/Items/coin.art");
        // Both roots are needed: the sheets were written under the test's own directory, and the
        // graphs are read from the content directory.
        qm::Resources::SetRoots({root.string(), kContentDir});
    }
};

// One animator is taken through the whole graph, so each part starts in the state the part before
// it left. Moving or removing a block changes what the next one begins from.
TEST_F(GameGraphTest, WizardIdlesWalksJumpsFallsAndLands) {
    qm::Animator* a = MakeAnimated("Wizard");
    ASSERT_TRUE(a->valid()) << AllLines();
    // Idle: frames 1-4 at 6 fps (10 frames of 1/60 s each).
    std::vector<std::string> idle = Run(a, 41);
    EXPECT_EQ(idle[0], "1");
    EXPECT_EQ(idle[9], "1");
    EXPECT_EQ(idle[10], "2");
    EXPECT_EQ(idle[30], "4");
    EXPECT_EQ(idle[40], "1");
    EXPECT_EQ(a->currentState(), "idle");

    a->SetFloat("Speed", 1);
    // Walk: frames 5-10 at 10 fps.
    std::vector<std::string> walk = Run(a, 37);
    EXPECT_EQ(a->currentState(), "walk");
    EXPECT_EQ(walk[0], "5");
    EXPECT_EQ(walk[6], "6");
    EXPECT_EQ(walk[35], "10");
    EXPECT_EQ(walk[36], "5");

    // In the air: rise (11-12, held on 12), apex (15-16 loop) or fall (13-14 loop) by
    // the vertical speed, 3 units a second either side of still being the apex.
    a->SetBool("Jump", true);
    a->SetFloat("VelocityY", 14);
    std::vector<std::string> air = Run(a, 20);
    EXPECT_EQ(a->currentState(), "rise");
    EXPECT_EQ(air[0], "11");
    EXPECT_EQ(air[6], "12");
    EXPECT_EQ(air[19], "12") << "the rise holds its last frame";
    struct Step {
        float vy;
        const char* state;
        const char* first;
    };
    // The rows run in order and each depends on the state left by the one before. They lie just
    // inside and outside 3 either way: 2.9 is the apex and 3.5 the rise, -2.9 the apex and -3.1
    // the fall. The last two go from fall to rise and back without passing the apex.
    const Step steps[] = {{3.5f, "rise", "12"},  {2.9f, "apex", "15"},  {0, "apex", "15"},
                          {-2.9f, "apex", "15"}, {-3.1f, "fall", "13"}, {-20, "fall", "13"},
                          {4, "rise", "11"},     {-4, "fall", "13"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.vy);
        // Taken before the step, because only a state entered now is sure to show its first frame.
        // In the first row the rise is already playing, so its frame is not checked.
        bool changes = a->currentState() != st.state;
        a->SetFloat("VelocityY", st.vy);
        world.Frame(kDt);
        EXPECT_EQ(a->currentState(), st.state);
        if (changes) {
            EXPECT_EQ(Shown(a), st.first);
        }
    }
    std::vector<std::string> falling = Run(a, 14);
    // The fall was entered by the last row, so that step was its first and falling[5] is 6 steps
    // in: the second frame. At 12 steps in, falling[11], the clip has wrapped to "13".
    EXPECT_EQ(falling[5], "14");
    EXPECT_EQ(falling[11], "13") << "the fall loops";
    a->SetFloat("VelocityY", 1);
    std::vector<std::string> apex = Run(a, 16);
    EXPECT_EQ(apex[0], "15");
    EXPECT_EQ(apex[8], "16");
    EXPECT_EQ(apex[15], "15") << "the apex loops";

    a->SetFloat("Speed", 0);
    a->SetBool("Jump", false);
    world.Frame(kDt);
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_EQ(Shown(a), "1");

    // Leaving the ground: by the speed at that moment (an edge walked off is no rise).
    const Step leaving[] = {{14, "rise", "11"}, {0, "apex", "15"}, {-5, "fall", "13"}};
    for (const Step& st : leaving) {
        SCOPED_TRACE(st.vy);
        a->SetFloat("VelocityY", st.vy);
        a->SetBool("Jump", true);
        world.Frame(kDt);
        EXPECT_EQ(a->currentState(), st.state);
        EXPECT_EQ(Shown(a), st.first);
        // Landing from any of them: walking or standing by the speed.
        a->SetBool("Jump", false);
        // VelocityY keeps its value from the air, such as 14, and must not matter once Jump is
        // false. The landing goes straight to walk in one step, without a frame of idle.
        a->SetFloat("Speed", 0.5f);
        world.Frame(kDt);
        EXPECT_EQ(a->currentState(), "walk");
        // A tiny speed counts as standing: 0.005 leads back to idle, while 0.5 above means
        // walking.
        a->SetFloat("Speed", 0.005f);
        world.Frame(kDt);
        EXPECT_EQ(a->currentState(), "idle");
    }
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

TEST_F(GameGraphTest, ShotAndCoinLoopTheirClips) {
    struct Case {
        const char* graph;
        int frames, framesPerFrame;
    };
    const Case cases[] = {{"WizardShot", 4, 5}, {"Coin", 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graph);
        qm::Animator* a = MakeAnimated(c.graph);
        ASSERT_TRUE(a->valid()) << AllLines();
        int n = c.frames * c.framesPerFrame;
        // Two whole passes, so the wrap is checked as well as the end. For the shot a pass is 4 *
        // 5 = 20 steps, and i = 23 gives 23 / 5 = 4, 4 % 4 = 0, so "1" again.
        std::vector<std::string> shown = Run(a, 2 * n);
        for (int i = 0; i < 2 * n; ++i)
            EXPECT_EQ(shown[static_cast<size_t>(i)], std::to_string(1 + (i / c.framesPerFrame) % c.frames))
                << i;
    }
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}
