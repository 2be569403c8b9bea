// Setting behaviours' named fields from scene-file properties and template overrides.
#include <array>

#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// The values run from 0 without gaps, because a property may give the number in place of the name.
enum class Size { Small, Medium, Large };
// The position of a name is the value it stands for, so this list must keep the order and length
// of the enum: "Large" is entry 2, as is Size::Large.
constexpr std::array<std::string_view, 3> kSizeNames{"Small", "Medium", "Large"};

// Has one field of each supported type. The starting values are unlike those the cases set, so a
// field that was not written can be told from one that was.
class Fielded : public Behaviour {
  public:
    QM_BEHAVIOUR(Fielded)
    bool flag = false;
    int count = -1;
    float speed = -1;
    std::string text = "unset";
    Vec2 offset{9, 9};
    Vec3 spot{9, 9, 9};
    Color tint{0, 0, 0, 0};
    Size size = Size::Small;
    Prefab shot{"CoreTest.Default"};
    Ref<GameObject> target;

    // The names given here are the ones a property is matched against. A member left out could not
    // be set and would be reported as unknown. The enum also passes its list of names, which lets
    // text and numbers both be checked against it.
    void VisitFields(FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("text", text);
        v.Field("offset", offset);
        v.Field("spot", spot);
        v.Field("tint", tint);
        v.Field("size", size, kSizeNames);
        v.Field("shot", shot);
        v.Field("target", target);
    }
};

class Properties : public CoreTest {
  protected:
    // The template has an empty builder, since the cases need only its name to be known.
    Properties() {
        Prefab::Register("CoreTest.Bolt", [](GameObject&) {});
        go = world.CreateObject("Holder");
        f = go->AddComponent<Fielded>();
        other = world.CreateObject("Other");
        // Knows a single id and returns nullptr for any other. It reads the member when it is
        // called, not when it is made.
        resolve = [this](int id) { return id == 7 ? other : nullptr; };
    }
    GameObject* go;
    Fielded* f;
    GameObject* other;
    ObjectResolver resolve;
};

using V = PropertyValue;

// The check also receives the fixture's second object, because the row for an object id has to
// compare with a pointer that exists only at run time.
struct GoodCase {
    const char* what;
    Property prop;
    std::function<bool(const Fielded&, const GameObject* other)> check;
};

TEST_F(Properties, EachFieldTypeTakesItsValue) {
    // Several rows change the type on the way: a bool accepts a number, an int accepts a float
    // without a fraction, and a float accepts an int.
    const GoodCase cases[] = {
        {"bool", {"flag", V::Bool(true)}, [](auto& f, auto*) { return f.flag; }},
        {"bool from number", {"flag", V::Int(1)}, [](auto& f, auto*) { return f.flag; }},
        {"int", {"count", V::Int(42)}, [](auto& f, auto*) { return f.count == 42; }},
        {"negative int", {"count", V::Int(-3)}, [](auto& f, auto*) { return f.count == -3; }},
        {"int from whole float", {"count", V::Float(7.0)}, [](auto& f, auto*) { return f.count == 7; }},
        {"float", {"speed", V::Float(2.5)}, [](auto& f, auto*) { return f.speed == 2.5f; }},
        {"float from int", {"speed", V::Int(3)}, [](auto& f, auto*) { return f.speed == 3.f; }},
        {"string", {"text", V::String("hello")}, [](auto& f, auto*) { return f.text == "hello"; }},
        {"empty string", {"text", V::String("")}, [](auto& f, auto*) { return f.text.empty(); }},
        {"Vec2",
         {"offset", V::String("1.5,2")},
         [](auto& f, auto*) {
             return f.offset == Vec2{1.5f, 2};
         }},
        {"Vec2 with spaces",
         {"offset", V::String(" -1 , 0.25 ")},
         [](auto& f, auto*) {
             // Spaces around the numbers and before the comma are skipped.
             return f.offset == Vec2{-1, 0.25f};
         }},
        {"Vec3",
         {"spot", V::String("1,2,3")},
         [](auto& f, auto*) {
             return f.spot == Vec3{1, 2, 3};
         }},
        {"Vec3 without z",
         {"spot", V::String("4,5")},
         [](auto& f, auto*) {
             // A missing third number becomes 0 and does not keep the 9 the field started with.
             return f.spot == Vec3{4, 5, 0};
         }},
        {"colour text",
         {"tint", V::String("#ff0000")},
         [](auto& f, auto*) {
             // Six digits leave the alpha out, and it then counts as fully opaque.
             return f.tint == Color{1, 0, 0, 1};
         }},
        {"colour text with alpha",
         {"tint", V::String("#00ff0080")},
         [](auto& f, auto*) {
             // The last pair is the alpha: hexadecimal 80 is 128, so the field gets 128/255, a
             // little over one half.
             return f.tint == Color{0, 1, 0, 128 / 255.f};
         }},
        {"colour value",
         {"tint", V::MakeColor({0.5f, 0.25f, 1, 1})},
         [](auto& f, auto*) {
             return f.tint == Color{0.5f, 0.25f, 1, 1};
         }},
        {"enum by name", {"size", V::String("Large")}, [](auto& f, auto*) { return f.size == Size::Large; }},
        {"enum by number", {"size", V::Int(1)}, [](auto& f, auto*) { return f.size == Size::Medium; }},
        {"template by name",
         {"shot", V::String("CoreTest.Bolt")},
         [](auto& f, auto*) { return f.shot == Prefab("CoreTest.Bolt"); }},
        {"no template", {"shot", V::String("")}, [](auto& f, auto*) { return f.shot.empty(); }},
        {"object by id", {"target", V::ObjectRef(7)}, [](auto& f, auto* o) { return f.target.get() == o; }},
        {"no object", {"target", V::ObjectRef(0)}, [](auto& f, auto*) { return !f.target; }},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a behaviour with untouched fields. The fixture's own one collects the
        // values of all rows and could hide a field that was not set.
        Fielded* fresh = go->AddComponent<Fielded>();
        fresh->target = go; // so that "no object" has something to clear
        std::vector<std::string> errors;
        // Only the fresh behaviour is visited for the check; every Fielded gets the value.
        EXPECT_TRUE(ApplyProperties(*go, {c.prop}, resolve, &errors));
        // The list is tested again before its first entry is read, because it has none when things
        // went well.
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        EXPECT_TRUE(c.check(*fresh, other));
        // Destruction takes effect with the frame that follows, so the next row starts with the
        // fixture's behaviour alone.
        world.Destroy(fresh);
        Frames(1);
    }
}

// The error is only the beginning of the expected message, so a row may stop before the wording it
// does not want to fix.
struct BadCase {
    const char* what;
    Property prop;
    std::string error;
};

TEST_F(Properties, ProblemsAreNamedOneLineEach) {
    // The near misses matter most here: 2.5 is not rounded for an int, a third number is not
    // ignored for a Vec2, four digits are no colour, and enum number 3 is one past Large.
    const BadCase cases[] = {
        {"unknown field",
         {"colour", V::String("red")},
         "property \"colour\": no behaviour of this object has a field of that name"},
        {"string for int",
         {"count", V::String("x")},
         "property \"count\": is a string, but the field wants an int"},
        {"fraction for int",
         {"count", V::Float(2.5)},
         "property \"count\": is a float, but the field wants an int"},
        {"number for string",
         {"text", V::Int(3)},
         "property \"text\": is an int, but the field wants a string"},
        {"one number for Vec2",
         {"offset", V::String("1.5")},
         "property \"offset\": is a string, but the field wants"},
        {"junk after Vec2",
         {"offset", V::String("1,2,3")},
         "property \"offset\": is a string, but the field wants"},
        {"bad colour",
         {"tint", V::String("#ff00")},
         "property \"tint\": is a string, but the field wants a color"},
        {"bad enum name",
         {"size", V::String("Huge")},
         "property \"size\": \"Huge\" is not a value of this field"},
        {"enum number out of range", {"size", V::Int(3)}, "property \"size\": "},
        {"missing template",
         {"shot", V::String("CoreTest.Missing")},
         "property \"shot\": names template \"CoreTest.Missing\", which does not exist"},
        {"unresolved object",
         {"target", V::ObjectRef(99)},
         "property \"target\": names object id 99, which does not exist"},
        {"object for number",
         {"count", V::ObjectRef(7)},
         "property \"count\": is an object, but the field wants an int"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Belongs to no object and serves only as a set of starting values. The fixture's
        // behaviour must still equal it after every row, since no row succeeds.
        Fielded before = {};
        std::vector<std::string> errors;
        EXPECT_FALSE(ApplyProperties(*go, {c.prop}, resolve, &errors));
        // The test stops here if there is no message, because the next line reads the first one.
        ASSERT_EQ(errors.size(), 1u);
        // Compares only as many characters as the row gives and prints the whole message on
        // failure.
        EXPECT_EQ(errors[0].substr(0, c.error.size()), c.error) << errors[0];
        // The field keeps its value.
        EXPECT_EQ(f->count, before.count);
        EXPECT_EQ(f->offset, before.offset);
        EXPECT_EQ(f->tint, before.tint);
        EXPECT_EQ(f->size, before.size);
        EXPECT_EQ(f->shot, before.shot);
        EXPECT_FALSE(f->target);
    }
}

TEST_F(Properties, GoodPropertiesApplyBesideBadOnes) {
    std::vector<std::string> errors;
    // Good and bad properties alternate, so stopping at the first failure would lose the text. The
    // resolver does not know id 5.
    bool ok = ApplyProperties(
        *go,
        {{"count", V::Int(4)}, {"nope", V::Int(1)}, {"text", V::String("kept")}, {"target", V::ObjectRef(5)}},
        resolve, &errors);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f->count, 4);
    EXPECT_EQ(f->text, "kept");
    ASSERT_EQ(errors.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text. The messages follow the order of the properties.
    EXPECT_EQ(errors[0].rfind("property \"nope\"", 0), 0u);
    EXPECT_EQ(errors[1].rfind("property \"target\"", 0), 0u);
}

TEST_F(Properties, WithoutResolverObjectIdsDoNotResolve) {
    std::vector<std::string> errors;
    // Id 7 is the one the fixture's resolver knows. With no resolver given it is reported like any
    // unknown id, and nothing is called through the empty function.
    EXPECT_FALSE(ApplyProperties(*go, {{"target", V::ObjectRef(7)}}, nullptr, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "property \"target\": names object id 7, which does not exist");
    EXPECT_TRUE(ApplyProperties(*go, {{"count", V::Int(1)}}, nullptr, nullptr)) << "errors may be left out";
}

TEST_F(Properties, EveryBehaviourWithTheFieldGetsIt) {
    Fielded* second = go->AddComponent<Fielded>();
    // The search does not end at the first behaviour that has the field.
    EXPECT_TRUE(ApplyProperties(*go, {{"count", V::Int(12)}}, resolve, nullptr));
    EXPECT_EQ(f->count, 12);
    EXPECT_EQ(second->count, 12);
}

// The flag says where the alpha stands in an eight-digit text. "#0000ff80" without it and
// "#800000ff" with it both mean blue with alpha 128/255. Six digits have no alpha, so the flag
// makes no difference to them.
TEST(ColorParse, Formats) {
    struct Case {
        const char* text;
        bool argb;
        bool ok;
        Color want;
    } cases[] = {
        {"#ff0000", false, true, {1, 0, 0, 1}},
        {"#00FF00", false, true, {0, 1, 0, 1}},
        {"#0000ff80", false, true, {0, 0, 1, 128 / 255.f}},
        {"#800000ff", true, true, {0, 0, 1, 128 / 255.f}},
        {"#000000", true, true, {0, 0, 0, 1}},
        {"ff0000", false, false, {}},
        {"#ff00", false, false, {}},
        {"#gg0000", false, false, {}},
        {"", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Color out{};
        EXPECT_EQ(Color::Parse(c.text, out, c.argb), c.ok);
        // The rows that fail carry an empty colour as a filler, so the output is compared only
        // after a success.
        if (c.ok) {
            EXPECT_EQ(out, c.want);
        }
    }
    Color out{};
    // A null pointer is refused like a malformed text.
    EXPECT_FALSE(Color::Parse(nullptr, out));
}

} // namespace
} // namespace qm::test
