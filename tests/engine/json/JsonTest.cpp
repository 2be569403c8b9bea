/*
 * Checks qm::ToJson, qm::FromJson and qm::JsonWriter by exact text, by round trips and by a table
 * of inputs that must fail. The sample records name their members in a Visit template, and that
 * one list serves both directions: the writer takes keys and order from it, the reader looks keys
 * up by it. Filled() gives a record whose members all differ from their defaults, so a member lost
 * in a round trip, or changed by a failed read, shows up in a plain comparison.
 */
#include "engine/json/Json.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// The game's global record, as it is saved.
struct GameData {
    int Coins = 0;
    int Deaths = 0;
    bool FinishedTutorial = false;
    // The strings passed here are the keys in the saved text, and the order of the calls is the
    // order in which they are written. After a key is renamed, text stored under the old one
    // counts as unknown and the member keeps the value it had.
    template <class V> void Visit(V& v) {
        v("Coins", Coins);
        v("Deaths", Deaths);
        v("FinishedTutorial", FinishedTutorial);
    }
    bool operator==(const GameData&) const = default;
};

// The gap before Gold shows that an enum is stored by its value, 7, and not by its position, 2.
enum class Costume { Blue = 0, Red = 1, Gold = 7 };
// An int8_t base is a character type in C++, yet SmallB must come out as the number 100, not as a
// letter. Its range ends at 127, so reading 128 must fail.
enum Small : std::int8_t { SmallA = -3, SmallB = 100 };

struct Item {
    std::string Name;
    float Weight = 0;
    template <class V> void Visit(V& v) {
        v("Name", Name);
        v("Weight", Weight);
    }
    bool operator==(const Item&) const = default;
};

struct Inventory {
    std::vector<Item> Items;
    Item Favourite;
    template <class V> void Visit(V& v) {
        v("Items", Items);
        v("Favourite", Favourite);
    }
    bool operator==(const Inventory&) const = default;
};

// Every member kind at once.
struct Everything {
    bool Flag = true;
    int Level = 3;
    std::int64_t Score = 0;
    std::uint32_t Seed = 0;
    float Speed = 1.5f;
    double Time = 0;
    std::string Name = "wizard";
    Costume Suit = Costume::Blue;
    Small Tiny = SmallA;
    GameData Game;
    Inventory Bag;
    std::vector<int> Unlocked;
    std::vector<std::vector<float>> Grid;
    // Elements of std::vector<bool> are packed bits reached through proxies, so a reader cannot
    // bind a bool& to one as it can with the other vectors.
    std::vector<bool> Doors;
    std::vector<std::string> Words;
    template <class V> void Visit(V& v) {
        v("Flag", Flag);
        v("Level", Level);
        v("Score", Score);
        v("Seed", Seed);
        v("Speed", Speed);
        v("Time", Time);
        v("Name", Name);
        v("Suit", Suit);
        v("Tiny", Tiny);
        v("Game", Game);
        v("Bag", Bag);
        v("Unlocked", Unlocked);
        v("Grid", Grid);
        v("Doors", Doors);
        v("Words", Words);
    }
    bool operator==(const Everything&) const = default;
};

struct Lists {
    std::vector<int> None;
    std::vector<std::vector<int>> Nested{{}, {1, 2}};
    template <class V> void Visit(V& v) {
        v("None", None);
        v("Nested", Nested);
    }
};

struct OneFloat {
    float X = 0;
    template <class V> void Visit(V& v) { v("X", X); }
};

struct Numbers {
    std::vector<float> F;
    std::vector<double> D;
    template <class V> void Visit(V& v) {
        v("F", F);
        v("D", D);
    }
};

// Values are picked for their edges: Score is the lowest 64-bit integer, Seed is above the signed
// 32-bit maximum of 2147483647, and 0.1f would show as 0.10000000149011612 if it were written as a
// double.
Everything Filled() {
    Everything e;
    e.Flag = false;
    e.Level = -42;
    e.Score = std::numeric_limits<std::int64_t>::min();
    e.Seed = 4000000000u;
    e.Speed = 0.1f;
    e.Time = 1.0 / 3.0;
    e.Name = "Quote \" slash \\ tab \t newline \n bell \x07 ünïcødé ★";
    e.Suit = Costume::Gold;
    e.Tiny = SmallB;
    e.Game = {12, 3, true};
    e.Bag.Items = {{"potion", 0.25f}, {"", -7.f}, {"key", 1e-7f}};
    e.Bag.Favourite = {"hat", 3.f};
    e.Unlocked = {1, 2, 3};
    // The round-trip test reads the negative zero as Grid[2][0], so its place here must not move.
    e.Grid = {{1.f, 2.5f}, {}, {-0.f}};
    e.Doors = {true, false, true};
    e.Words = {"a", "", "{\"not\":\"json\"}"};
    return e;
}

TEST(JsonWrite, GameRecordCompactIsTheStoredForm) {
    EXPECT_EQ(qm::ToJson(GameData{}), R"({"Coins":0,"Deaths":0,"FinishedTutorial":false})");
    EXPECT_EQ(qm::ToJson(GameData{150, -2, true}), R"({"Coins":150,"Deaths":-2,"FinishedTutorial":true})");
}

TEST(JsonWrite, GameRecordIndented) {
    EXPECT_EQ(qm::ToJson(GameData{}, qm::JsonStyle::Indented), "{\n"
                                                               "    \"Coins\": 0,\n"
                                                               "    \"Deaths\": 0,\n"
                                                               "    \"FinishedTutorial\": false\n"
                                                               "}");
}

// Empty arrays stay as [] on one line even when indented. Favourite was never set but is still
// written in full, because members at their default value are not left out.
TEST(JsonWrite, NestedIndentedWithEmptyContainers) {
    Inventory inv;
    inv.Items = {{"potion", 0.5f}};
    EXPECT_EQ(qm::ToJson(inv, qm::JsonStyle::Indented), "{\n"
                                                        "    \"Items\": [\n"
                                                        "        {\n"
                                                        "            \"Name\": \"potion\",\n"
                                                        "            \"Weight\": 0.5\n"
                                                        "        }\n"
                                                        "    ],\n"
                                                        "    \"Favourite\": {\n"
                                                        "        \"Name\": \"\",\n"
                                                        "        \"Weight\": 0\n"
                                                        "    }\n"
                                                        "}");
    EXPECT_EQ(qm::ToJson(Lists{}), R"({"None":[],"Nested":[[],[1,2]]})");
    EXPECT_EQ(qm::ToJson(Lists{}, qm::JsonStyle::Indented), "{\n"
                                                            "    \"None\": [],\n"
                                                            "    \"Nested\": [\n"
                                                            "        [],\n"
                                                            "        [\n"
                                                            "            1,\n"
                                                            "            2\n"
                                                            "        ]\n"
                                                            "    ]\n"
                                                            "}");
}

TEST(JsonWrite, EveryKindCompact) {
    EXPECT_EQ(qm::ToJson(Filled()),
              R"({"Flag":false,"Level":-42,"Score":-9223372036854775808,"Seed":4000000000,"Speed":0.1,)"
              R"("Time":0.3333333333333333,)"
              R"("Name":"Quote \" slash \\ tab \t newline \n bell \u0007 ünïcødé ★","Suit":7,"Tiny":100,)"
              R"("Game":{"Coins":12,"Deaths":3,"FinishedTutorial":true},)"
              R"("Bag":{"Items":[{"Name":"potion","Weight":0.25},{"Name":"","Weight":-7},)"
              R"({"Name":"key","Weight":1e-07}],"Favourite":{"Name":"hat","Weight":3}},)"
              R"("Unlocked":[1,2,3],"Grid":[[1,2.5],[],[-0.0]],"Doors":[true,false,true],)"
              R"("Words":["a","","{\"not\":\"json\"}"]})");
}

// In these rows the shorter of the plain and the exponent form wins: 16777216 takes 8 characters
// against 13 for 1.6777216e+07, while 1e+20 beats 21 digits. Negative zero gets a fraction, since
// an integer zero has no sign to keep.
TEST(JsonWrite, FloatsInShortestForm) {
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},
        {12.5f, "12.5"},
        {3.f, "3"},
        {-1.f, "-1"},
        {0.f, "0"},
        {-0.f, "-0.0"},
        {1e20f, "1e+20"},
        {16777216.f, "16777216"},
        {1.17549435e-38f, "1.1754944e-38"},
        {3.4028235e38f, "3.4028235e+38"},
        {0.3f, "0.3"},
        // Its shortest text "7.038531e-26", read as a double and rounded to float, gives the neighbouring
        // float.
        {7.038531e-26f, "7.038530691851209e-26"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(qm::ToJson(OneFloat{value}), std::string(R"({"X":)") + text + "}") << text;
    }
}

TEST(JsonWrite, InvalidUtf8IsReplacedSoTheTextStillParses) {
    Item item{"bad \xff\xfe byte", 0};
    const std::string text = qm::ToJson(item);
    // Neither byte can occur in UTF-8, and each is replaced by its own U+FFFD, the three bytes EF
    // BF BD. The original bytes are lost, so the test asks only that the text parses.
    EXPECT_EQ(text, "{\"Name\":\"bad \xEF\xBF\xBD\xEF\xBF\xBD byte\",\"Weight\":0}");
    Item back;
    EXPECT_TRUE(qm::FromJson(text, back));
}

TEST(JsonRoundTrip, EveryKindCompactAndIndented) {
    const Everything original = Filled();
    for (const qm::JsonStyle style : {qm::JsonStyle::Compact, qm::JsonStyle::Indented}) {
        Everything back;
        // The old text is there to show that a successful read clears the error string.
        std::string error = "stale";
        ASSERT_TRUE(qm::FromJson(qm::ToJson(original, style), back, &error)) << error;
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(back, original);
        // Needed besides the comparison above, because -0.f == 0.f is true.
        EXPECT_TRUE(std::signbit(back.Grid[2][0])) << "negative zero keeps its sign";
    }
}

TEST(JsonRoundTrip, FloatsAndDoublesAreBitExact) {
    Numbers n;
    n.F = {std::numeric_limits<float>::min(),
           std::numeric_limits<float>::max(),
           std::numeric_limits<float>::denorm_min(),
           std::numeric_limits<float>::lowest(),
           1.f / 3.f,
           16777217.f,
           1e10f,
           7.038531e-26f,
           -7.038531e-26f};
    n.D = {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::denorm_min(), 0.1 + 0.2, 1e300};
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach tiny, huge and denormal values alike, where random numbers from a
        // range would cluster near its top. Infinities and NaNs are skipped because they are
        // written as null and could not come back bit for bit.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) n.F.push_back(f);
        const double d = std::bit_cast<double>((std::uint64_t{rng()} << 32) | rng());
        if (std::isfinite(d)) n.D.push_back(d);
    }
    Numbers back;
    std::string error;
    ASSERT_TRUE(qm::FromJson(qm::ToJson(n), back, &error)) << error;
    ASSERT_EQ(back.F.size(), n.F.size());
    ASSERT_EQ(back.D.size(), n.D.size());
    // Bits are compared because == would accept a zero with the wrong sign. The sizes were checked
    // first, so the index is valid in both vectors.
    for (std::size_t i = 0; i < n.F.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.F[i]), std::bit_cast<std::uint32_t>(n.F[i])) << n.F[i];
    for (std::size_t i = 0; i < n.D.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back.D[i]), std::bit_cast<std::uint64_t>(n.D[i])) << n.D[i];
}

TEST(JsonRoundTrip, NonFiniteNumbersAreWrittenAsNullAndReadAsNaN) {
    // JSON has no infinity, so both this and NaN become null. Reading null gives NaN, which means
    // an infinity does not survive a round trip.
    Item item{"x", std::numeric_limits<float>::infinity()};
    EXPECT_EQ(qm::ToJson(item), R"({"Name":"x","Weight":null})");
    item.Weight = std::nanf("");
    EXPECT_EQ(qm::ToJson(item), R"({"Name":"x","Weight":null})");
    Item back;
    ASSERT_TRUE(qm::FromJson(qm::ToJson(item), back));
    EXPECT_TRUE(std::isnan(back.Weight));
}

TEST(JsonRead, MissingMembersKeepTheirValues) {
    GameData g{5, 9, true};
    // Deaths is absent from the text, so {5, 9, true} becomes {7, 9, false}.
    ASSERT_TRUE(qm::FromJson(R"({"Coins":7,"FinishedTutorial":false})", g));
    EXPECT_EQ(g, (GameData{7, 9, false}));

    GameData fresh;
    ASSERT_TRUE(qm::FromJson("{}", fresh));
    EXPECT_EQ(fresh, GameData{});

    // Elements of a vector of records start from their defaults.
    Inventory inv;
    inv.Favourite = {"hat", 2.f};
    // The first element gives no Weight and gets 0; the second gives no Name and gets an empty
    // one. Neither picks up anything from the element before it.
    ASSERT_TRUE(qm::FromJson(R"({"Items":[{"Name":"a"},{"Weight":4}]})", inv));
    EXPECT_EQ(inv.Items, (std::vector<Item>{{"a", 0.f}, {"", 4.f}}));
    EXPECT_EQ(inv.Favourite, (Item{"hat", 2.f}));

    // A nested record missing some members keeps the rest.
    ASSERT_TRUE(qm::FromJson(R"({"Favourite":{"Weight":9}})", inv));
    EXPECT_EQ(inv.Favourite, (Item{"hat", 9.f}));
    EXPECT_EQ(inv.Items.size(), 2u);
}

TEST(JsonRead, UnknownMembersAreIgnored) {
    GameData g;
    // Keys are matched by exact case, so "coins" with 99 does not overwrite the 4. The Deaths
    // inside Extra belongs to an unknown object and must not reach the record's own Deaths.
    ASSERT_TRUE(qm::FromJson(R"({"Gems":[1,{"x":null}],"Coins":4,"coins":99,"Extra":{"Deaths":5}})", g));
    EXPECT_EQ(g, (GameData{4, 0, false}));
}

TEST(JsonRead, AcceptedSpellings) {
    Everything e;
    // A whole number is accepted for a float and an exponent for a double, with spaces around any
    // token. The integers sit exactly on the limits of their types, one step inside the values
    // that the failure table rejects.
    ASSERT_TRUE(qm::FromJson(R"( { "Speed" : 2 , "Time" : -1.5e3, "Suit": 1, "Score": 9223372036854775807,
                                    "Seed": 4294967295, "Level": -2147483648 } )",
                             e));
    EXPECT_EQ(e.Speed, 2.f);
    EXPECT_EQ(e.Time, -1500.0);
    EXPECT_EQ(e.Suit, Costume::Red);
    EXPECT_EQ(e.Score, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(e.Seed, 4294967295u);
    EXPECT_EQ(e.Level, std::numeric_limits<int>::min());
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct BadCase {
    const char* name;
    std::string text;
    std::string message; // expected within the error
};

class JsonBadInput : public testing::TestWithParam<BadCase> {};

// The record starts from Filled() rather than from defaults, so a partial write is visible.
// LateFailure relies on this: its text sets Flag to true before the bad element, while Filled()
// has false. The last call passes no error string, which must change nothing about the result.
TEST_P(JsonBadInput, FailsWithAMessageAndLeavesTheRecordUnchanged) {
    const BadCase& c = GetParam();
    Everything e = Filled();
    std::string error;
    EXPECT_FALSE(qm::FromJson(c.text, e, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << "error was: " << error;
    EXPECT_EQ(e, Filled());
    EXPECT_FALSE(qm::FromJson(c.text, e)) << "no error string is fine too";
}

// Broken syntax gives one general message, while valid JSON of the wrong kind names the place: a
// dot before a nested member, a zero-based index in brackets, and "the record" for the top level.
// So Bag.Items[1].Name is the name of the second item. The range rows step just past a limit, as
// 2147483648 does for int, or outside the type altogether, as 1e39 does for a float that ends near
// 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonBadInput,
    testing::Values(
        BadCase{"Empty", "", "not valid JSON"}, BadCase{"Spaces", "   \n", "not valid JSON"},
        BadCase{"NotJson", "GameData", "not valid JSON"},
        BadCase{"Truncated", R"({"Flag":true,"Level":)", "not valid JSON"},
        BadCase{"TruncatedString", R"({"Name":"wiz)", "not valid JSON"},
        BadCase{"TrailingComma", R"({"Level":1,})", "not valid JSON"},
        BadCase{"TrailingGarbage", R"({"Level":1} x)", "not valid JSON"},
        BadCase{"SingleQuotes", R"({'Level':1})", "not valid JSON"},
        BadCase{"Nan", R"({"Speed":NaN})", "not valid JSON"},
        BadCase{"Array", R"([{"Level":1}])", "the record: expected an object, found an array"},
        BadCase{"Number", "5", "the record: expected an object, found 5"},
        BadCase{"Null", "null", "the record: expected an object"},
        BadCase{"StringForInt", R"({"Level":"3"})", R"(Level: expected an integer, found the string "3")"},
        BadCase{"FractionForInt", R"({"Level":1.5})", "Level: expected an integer, found 1.5"},
        BadCase{"BoolForInt", R"({"Level":true})", "Level: expected an integer, found true"},
        BadCase{"IntTooBig", R"({"Level":2147483648})", "Level: number out of range"},
        BadCase{"IntTooSmall", R"({"Level":-2147483649})", "Level: number out of range"},
        BadCase{"Int64TooBig", R"({"Score":9223372036854775808})", "Score: number out of range"},
        BadCase{"NegativeUnsigned", R"({"Seed":-1})", "Seed: number out of range"},
        BadCase{"UnsignedTooBig", R"({"Seed":4294967296})", "Seed: number out of range"},
        BadCase{"EnumTooBig", R"({"Tiny":128})", "Tiny: number out of range"},
        BadCase{"FloatTooBig", R"({"Speed":1e39})", "Speed: number out of range"},
        BadCase{"IntForBool", R"({"Flag":1})", "Flag: expected true or false, found 1"},
        BadCase{"StringForFloat", R"({"Speed":"fast"})", "Speed: expected a number"},
        BadCase{"NumberForString", R"({"Name":5})", "Name: expected a string, found 5"},
        BadCase{"ObjectForString", R"({"Name":{}})", "Name: expected a string, found an object"},
        BadCase{"ObjectForVector", R"({"Unlocked":{"0":1}})", "Unlocked: expected an array, found an object"},
        BadCase{"ArrayForRecord", R"({"Game":[]})", "Game: expected an object, found an array"},
        BadCase{"BadNestedMember", R"({"Game":{"Coins":"many"}})", "Game.Coins: expected an integer"},
        BadCase{"BadVectorElement", R"({"Unlocked":[1,2,"3"]})", "Unlocked[2]: expected an integer"},
        BadCase{"BadRecordInVector", R"({"Bag":{"Items":[{"Name":"a"},{"Name":false}]}})",
                "Bag.Items[1].Name: expected a string, found false"},
        BadCase{"BadInnerVector", R"({"Grid":[[1],[2,true]]})", "Grid[1][1]: expected a number"},
        // The good members before the bad one must not be applied either.
        BadCase{"LateFailure", R"({"Flag":true,"Level":1,"Name":"new","Words":[],"Doors":[1]})",
                "Doors[0]: expected true or false"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(JsonRead, DeeplyNestedTextFailsCleanly) {
    GameData g{1, 2, true};
    std::string error;
    // A reader that recursed once per bracket could run out of stack on 100000 levels. The
    // brackets balance, so the text is valid JSON, and the expected error is about the kind of the
    // outermost value, not about syntax.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(qm::FromJson(deep, g, &error));
    EXPECT_EQ(error, "the record: expected an object, found an array");
    EXPECT_EQ(g, (GameData{1, 2, true}));
}

// The writer on its own, as other modules may stream with it.
TEST(JsonWriterTest, StreamsValues) {
    // The caller gives only values and matching Begin and End calls; the writer puts in the commas
    // and colons itself. Inside an object a Key must come before its value.
    qm::JsonWriter w;
    w.BeginArray();
    w.Int(-1);
    // This is the largest 64-bit unsigned value; passed through a signed integer it would come out
    // as -1.
    w.UInt(18446744073709551615u);
    w.Double(2.5);
    w.BeginObject();
    // Keys are escaped like strings, so the quote gets a backslash.
    w.Key("k\"");
    w.String("v");
    w.EndObject();
    w.BeginObject();
    w.EndObject();
    w.EndArray();
    EXPECT_EQ(w.Text(), R"([-1,18446744073709551615,2.5,{"k\"":"v"},{}])");
}

} // namespace
