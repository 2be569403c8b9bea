// The notice board: its words, from the property "Text", stand over the board in the
// game's font, an underscore for a space and "|" between two lines, the player's keys
// and buttons named where the text asks; the lines keep apart and clear of the board
// at any screen size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Properties.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/ControlBindings.h"
#include "game/ui/WorldLabel.h"
#include "tests/game/support/Harness.h"

namespace {

constexpr float kBoardTop = 21.f / 16; // the drawn board's top over the sign's feet

// A sign on the small ledge level (its ground's top at y -11), with the text set as a
// scene file sets it, after its first frame.
qm::GameObject* MakeSign(Harness& h, const std::string& text) {
    // The sign's feet stand on the ground's top at y -11, to the right of the spawner.
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Sign"), {12, -11, 0});
    std::vector<std::string> errors;
    // The callback would find objects that a property refers to. A text refers to none, so it
    // returns null. The check is an EXPECT because a failing ASSERT can't return from a function
    // with a result.
    EXPECT_TRUE(qm::ApplyProperties(
        *go, {{"Text", qm::PropertyValue::String(text)}}, [](int) -> qm::GameObject* { return nullptr; },
        &errors))
        << (errors.empty() ? "" : errors.front());
    h.Step(2);
    return go;
}

// The sign's lines, top first.
std::vector<WorldLabel*> Lines(qm::GameObject* sign) {
    std::vector<WorldLabel*> out;
    // Children without a label are passed over, and so are labels waiting to be destroyed: after a
    // change of text the old ones may still hang under the sign. The order is that of the
    // children.
    for (qm::Transform* child : sign->transform().children())
        if (WorldLabel* l = child->gameObject()->GetComponent<WorldLabel>();
            l && !child->gameObject()->IsDestroyPending())
            out.push_back(l);
    return out;
}

std::vector<std::string> Texts(qm::GameObject* sign) {
    std::vector<std::string> out;
    for (WorldLabel* l : Lines(sign))
        out.push_back(l->text);
    return out;
}

struct Wording {
    const char* property;
    std::vector<std::string> lines;
};

class SignWording : public ::testing::TestWithParam<Wording> {};

// The whole list is compared, so a missing, extra or misplaced line fails as well as a wrong word.
TEST_P(SignWording, ShowsItsTextOverTheBoardLineByLine) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* sign = MakeSign(h, GetParam().property);
    EXPECT_EQ(Texts(sign), GetParam().lines);
}

// An empty text gives no line at all, but an empty part between two bars keeps its place as a
// blank line. Spaces already in the text pass through. A name in braces that can't be resolved,
// such as {pad:Fly} or {Jump}, stays as written, while the underscore beside it still becomes a
// space.
INSTANTIATE_TEST_SUITE_P(
    Texts, SignWording,
    ::testing::Values(Wording{"", {}}, Wording{"Quillmoor_town", {"Quillmoor town"}},
                      Wording{"Words as Tiled writes them", {"Words as Tiled writes them"}},
                      Wording{"Up_or_W_to_jump|gamepad:_the_bottom_button",
                              {"Up or W to jump", "gamepad: the bottom button"}},
                      Wording{"first||third", {"first", "", "third"}},
                      Wording{"{keys:Shoot}_shoots|{pad:Fly}_{Jump}", {"Space shoots", "{pad:Fly} {Jump}"}}));

TEST(Sign, NamesTheKeysAndButtonsThePlayerHasNow) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* sign = MakeSign(h, "{keys:Jump}_to_jump|pad:_{pad:Jump}");
    EXPECT_EQ(Texts(sign), (std::vector<std::string>{"W / ↑ to jump", "pad: A"}));
    // Rebinding replaces the first of the two keys, W by S, and leaves the arrow. The text is not
    // set again, so the standing sign has to notice the new key and the new kind of gamepad by
    // itself.
    ControlBindings::Rebind("Jump", qm::DeviceKind::Keyboard, *qm::FindControl("<Keyboard>/s"));
    h.input().SetGamepadType(SDL_CONTROLLER_TYPE_PS4);
    h.Step(2);
    EXPECT_EQ(Texts(sign), (std::vector<std::string>{"S / ↑ to jump", "pad: Cross"}));
}

TEST(Sign, StandsOnItsFeetWithTheBoardDrawn) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* sign = MakeSign(h, "Quillmoor_town");
    auto* board = sign->GetComponent<qm::SpriteRenderer>();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->sprite(), nullptr) << "the board's picture is loaded";
    EXPECT_EQ(board->sortingLayer, "Items");
    // At 16 pixels to a unit, 22 pixels are 1.375 units.
    EXPECT_NEAR(board->sprite()->size().y, 22.f / 16, 1e-4) << "board and posts, 22 pixels";
}

TEST(Sign, ShowsTheBoardOfItsWorldWhereItHasOne) {
    struct Case {
        const char* scene;
        const char* frame;
    };
    // World 2's level and its level select share the frame "w02", and the scenes of the other
    // cases fall back to "1".
    for (Case k : {Case{"W02L02", "w02"}, Case{"LevelSelectW02", "w02"}, Case{"W01L01", "1"},
                   Case{"Town", "1"}, Case{"TestingLedge", "1"}}) {
        // A fresh harness for each scene keeps anything from the last one out of the next.
        Harness h;
        ASSERT_TRUE(h.Load(k.scene));
        qm::GameObject* sign = h.world().Instantiate(qm::Prefab("Sign"), {0, 0, 0});
        // The picture is read before any step, so the board is chosen while the prefab is being
        // made.
        auto* board = sign->GetComponent<qm::SpriteRenderer>();
        ASSERT_NE(board->sprite(), nullptr) << k.scene;
        EXPECT_EQ(board->sprite()->name, k.frame) << k.scene;
        EXPECT_NEAR(board->sprite()->size().y, 22.f / 16, 1e-4)
            << k.scene << ": the same size in every world";
    }
}

TEST(Sign, TakesANewTextWhileItStands) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* sign = MakeSign(h, "one|two|three");
    // Going from three lines to one shows that the surplus labels are removed and not just the
    // first one rewritten.
    ASSERT_EQ(Lines(sign).size(), 3u);
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ApplyProperties(
        *sign, {{"Text", qm::PropertyValue::String("only_this")}},
        [](int) -> qm::GameObject* { return nullptr; }, &errors));
    h.Step(2);
    EXPECT_EQ(Texts(sign), (std::vector<std::string>{"only this"}));
}

class SignOnScreen : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(SignOnScreen, KeepsItsLinesApartAndClearOfTheBoard) {
    HarnessOptions o;
    o.width = GetParam().first;
    o.height = GetParam().second;
    Harness h(std::move(o));
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* sign = MakeSign(h, "Arrows_or_A/D_to_walk|gamepad:_stick_or_d-pad|third_line");
    qm::Camera* cam = qm::Camera::Main();
    ASSERT_NE(cam, nullptr);
    std::vector<WorldLabel*> lines = Lines(sign);
    ASSERT_EQ(lines.size(), 3u);
    // Screen y grows downwards here, so a lower line has the larger value and the differences
    // below come out positive.
    auto screenY = [&](qm::Vec2 world) { return cam->WorldToScreen(world).y; };
    const qm::Vec2 feet = sign->transform().position().xy();
    for (size_t i = 0; i < lines.size(); ++i) {
        const float size = static_cast<float>(lines[i]->pixelSize);
        // A label's centre is its position plus its offset, so both are needed to know where it is
        // drawn.
        const float centre = screenY(lines[i]->transform().position().xy() + lines[i]->offset);
        EXPECT_EQ(lines[i]->transform().position().x, feet.x) << "centred over the board";
        if (i + 1 < lines.size()) {
            const float next = screenY(lines[i + 1]->transform().position().xy() + lines[i + 1]->offset);
            // Centres at least one text height apart mean that two lines of that height can touch
            // but not overlap.
            EXPECT_GE(next - centre, size) << "line " << i + 1 << " stands a text height over the next";
        } else {
            const float boardTop = screenY({feet.x, feet.y + kBoardTop});
            // Half the height below the centre is the line's lower edge. With a size of 20 and a
            // centre at 500 it is at 510, and the board's top has to be there or lower.
            EXPECT_LE(centre + size / 2, boardTop) << "the last line is clear of the board";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SignOnScreen,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{960, 540}, std::pair{2560, 1440}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, so the two sizes are joined by an x, as in 1920x1080.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace
