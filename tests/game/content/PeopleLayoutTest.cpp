// Where the town's people and the merchant's wagon put their words: with every speech
// bubble up at once, no bubble covers a sign, a door's words or another bubble, and in
// the wagon no two signs, prices or bubbles cover each other. Boxes are the screen
// rectangles things are drawn in, at the usual zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/npc/SpeechBubble.h"
#include "game/state/LevelManager.h"
#include "game/ui/WorldLabel.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"

namespace {

struct Box {
    std::string what;
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void Add(const Box& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << b.what << " [" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
    return s.str();
}

qm::GameObject* RootOf(qm::GameObject* o) {
    while (qm::Transform* p = o->transform().parent())
        o = p->gameObject();
    return o;
}

// A label's words as it draws them, with room for an outline, a shadow and a plate
// round them.
Box LabelBox(const WorldLabel& l, const qm::Camera& cam) {
    qm::Vec2 at = cam.WorldToScreen(l.transform().position().xy() + l.offset);
    qm::Vec2 size = qm::Draw2D::Measure(l.text, l.pixelSize);
    float px = static_cast<float>(std::max(1, l.pixelSize / 16));
    float w = std::max(size.x, l.plateWidth);
    return {"", at.x - w / 2 - 4 * px, at.y - size.y / 2 - 3 * px, at.x + w / 2 + 4 * px,
            at.y + size.y / 2 + 3 * px};
}

// What stands in the scene with words: each object of the map that carries labels (a
// sign with its board, a door, a counter), as one box round all of them.
std::vector<Box> WordsOf(qm::World& world, const qm::Camera& cam) {
    std::vector<Box> out;
    std::vector<qm::GameObject*> owners;
    for (WorldLabel* l : world.FindObjectsOfType<WorldLabel>()) {
        if (l->text.empty() || !l->gameObject()->activeInHierarchy()) continue;
        qm::GameObject* root = RootOf(l->gameObject());
        Box b = LabelBox(*l, cam);
        auto it = std::find(owners.begin(), owners.end(), root);
        if (it == owners.end()) {
            owners.push_back(root);
            std::ostringstream name;
            name << root->name() << " at x " << root->transform().position().x;
            b.what = name.str();
            // A sign's board under its words.
            if (auto* board = root->GetComponent<qm::SpriteRenderer>(); board && root->name() == "Sign")
                if (const qm::Sprite* s = board->sprite(); s && s->valid()) {
                    qm::Vec2 foot = root->transform().position().xy();
                    qm::Vec2 a = cam.WorldToScreen({foot.x - s->size().x / 2, foot.y + s->size().y});
                    qm::Vec2 c = cam.WorldToScreen({foot.x + s->size().x / 2, foot.y});
                    b.Add({"", a.x, a.y, c.x, c.y});
                }
            out.push_back(b);
        } else {
            out[static_cast<size_t>(it - owners.begin())].Add(b);
        }
    }
    return out;
}

std::vector<Box> BubblesOf(qm::World& world, const qm::Camera& cam) {
    std::vector<Box> out;
    for (SpeechBubble* b : world.FindObjectsOfType<SpeechBubble>()) {
        if (b->text.empty() || !b->gameObject()->activeInHierarchy()) continue;
        b->alpha = 1;
        SDL_Rect r = b->LayOut(cam).box();
        out.push_back({"the bubble \"" + b->text + "\"", static_cast<float>(r.x), static_cast<float>(r.y),
                       static_cast<float>(r.x + r.w), static_cast<float>(r.y + r.h)});
    }
    return out;
}

void ExpectApart(const std::vector<Box>& a, const std::vector<Box>& b, bool same) {
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = same ? i + 1 : 0; j < b.size(); ++j)
            EXPECT_FALSE(a[i].Overlaps(b[j])) << Describe(a[i]) << "\ncovers " << Describe(b[j]);
}

// The usual screen, and a wide phone's, on which the signs' words stand larger against
// the world.
struct Screen {
    int width, height;
};
class PeopleLayout : public ::testing::TestWithParam<Screen> {
  protected:
    static HarnessOptions On(Screen s) {
        HarnessOptions o = GameContent();
        o.width = s.width;
        o.height = s.height;
        return o;
    }
    PeopleLayout() : h(On(GetParam())) {}
    Harness h;
};

TEST_P(PeopleLayout, InTheTownNoBubbleCoversASignADoorOrAnotherBubble) {
    // Before the circus opens and after: the people who come and go with it change.
    for (bool circusOpen : {false, true}) {
        SCOPED_TRACE(circusOpen ? "the circus open" : "the circus not yet open");
        if (circusOpen) LevelManager::Instance->UnlockLevel(Levels::W02L01);
        ASSERT_TRUE(h.Load("Town"));
        h.StepSeconds(1);
        qm::Camera* cam = qm::Camera::Main();
        ASSERT_NE(cam, nullptr);
        std::vector<Box> bubbles = BubblesOf(h.world(), *cam);
        ASSERT_GE(bubbles.size(), 6u) << "the town's people talk";
        ExpectApart(bubbles, bubbles, true);
        ExpectApart(bubbles, WordsOf(h.world(), *cam), false);
    }
}

TEST_P(PeopleLayout, InTheWagonNoWordsCoverOthers) {
    ASSERT_TRUE(h.Load("UpgradeShop"));
    h.StepSeconds(1);
    qm::Camera* cam = qm::Camera::Main();
    ASSERT_NE(cam, nullptr);
    std::vector<Box> words = WordsOf(h.world(), *cam), bubbles = BubblesOf(h.world(), *cam);
    ASSERT_GE(words.size(), 3u) << "the counters' prices and the signs";
    ExpectApart(words, words, true);
    ExpectApart(bubbles, words, false);
    ExpectApart(bubbles, bubbles, true);
}

INSTANTIATE_TEST_SUITE_P(Screens, PeopleLayout, ::testing::Values(Screen{1920, 1080}, Screen{2340, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
