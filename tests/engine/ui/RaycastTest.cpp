// Raycasts through every canvas: all hits under a point, topmost first, and what they skip.
#include <functional>

#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::GameObject;
using qmtest::ExpectRect;
using NameList = std::vector<std::string>;

NameList Names(const std::vector<GameObject*>& hits) {
    NameList out;
    for (GameObject* g : hits)
        out.push_back(g->name());
    return out;
}

// Three overlapping boxes: back and front overlap in x 150..200; inner is back's child over its top half.
struct Stack : qmtest::UIScene {
    Stack() {
        canvas = MakeCanvas("canvas");
        back = MakeBox("back", canvas->gameObject(), {100, 100}, {100, 100});
        inner = MakeBox("inner", back, {0, 50}, {100, 50});
        front = MakeBox("front", canvas->gameObject(), {150, 100}, {100, 100});
    }
    qm::Canvas* canvas = nullptr;
    GameObject *back = nullptr, *inner = nullptr, *front = nullptr;
};

TEST(Raycast, ReturnsEveryElementUnderThePointTopmostFirst) {
    Stack s;
    struct Case {
        qm::Vec2 at; // reference pixels, y up
        NameList expected;
    };
    const Case cases[] = {
        {{175, 175}, {"front", "inner", "back"}}, // all three overlap
        {{175, 125}, {"front", "back"}},          // below inner
        {{125, 175}, {"inner", "back"}},          // left of front
        {{125, 125}, {"back"}},
        {{225, 125}, {"front"}},
        {{50, 50}, {}},
        {{175, 250}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(s.ui->RaycastAll(s.At(c.at.x, c.at.y))), c.expected) << c.at.x << "," << c.at.y;
    EXPECT_EQ(s.ui->RaycastTopmost(s.At(175, 175)), s.front);
    EXPECT_EQ(s.ui->RaycastTopmost(s.At(50, 50)), nullptr);

    // Reordering siblings reorders the hits.
    s.front->transform().SetParent(nullptr);
    s.front->transform().SetParent(&s.canvas->transform(), false);
    s.back->transform().SetParent(nullptr);
    s.back->transform().SetParent(&s.canvas->transform(), false);
    EXPECT_EQ(Names(s.ui->RaycastAll(s.At(175, 175))), (NameList{"inner", "back", "front"}));
}

TEST(Raycast, SkipsWhatRaycastsCannotHit) {
    struct Case {
        const char* what;
        std::function<void(Stack&)> change;
        NameList expected; // at the point where all three overlap
    };
    const Case cases[] = {
        {"nothing changed", [](Stack&) {}, {"front", "inner", "back"}},
        {"inactive object", [](Stack& s) { s.front->SetActive(false); }, {"inner", "back"}},
        {"inactive parent takes its children", [](Stack& s) { s.back->SetActive(false); }, {"front"}},
        {"disabled image",
         [](Stack& s) { s.front->GetComponent<qm::UIImage>()->SetEnabled(false); },
         {"inner", "back"}},
        {"not a raycast target",
         [](Stack& s) { s.inner->GetComponent<qm::UIImage>()->raycastTarget = false; },
         {"front", "back"}},
        {"invisible image still hits",
         [](Stack& s) { s.front->GetComponent<qm::UIImage>()->color.a = 0; },
         {"front", "inner", "back"}},
        {"group letting raycasts through, on the parent",
         [](Stack& s) { s.back->AddComponent<qm::CanvasGroup>()->blocksRaycasts = false; },
         {"front"}},
        {"group letting raycasts through, on the canvas",
         [](Stack& s) { s.canvas->gameObject()->AddComponent<qm::CanvasGroup>()->blocksRaycasts = false; },
         {}},
        {"disabled group does not count",
         [](Stack& s) {
             auto* g = s.back->AddComponent<qm::CanvasGroup>();
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         {"front", "inner", "back"}},
        {"non-interactable group still blocks",
         [](Stack& s) { s.back->AddComponent<qm::CanvasGroup>()->interactable = false; },
         {"front", "inner", "back"}},
        {"element without a graphic",
         [](Stack& s) { s.world.Destroy(s.front->GetComponent<qm::UIImage>()); },
         {"inner", "back"}},
        {"text is not a raycast target by default",
         [](Stack& s) {
             s.world.Destroy(s.front->GetComponent<qm::UIImage>());
             s.front->AddComponent<qm::UIText>()->text = "label";
         },
         {"inner", "back"}},
        {"destroyed object", [](Stack& s) { s.world.Destroy(s.front); }, {"inner", "back"}},
        {"disabled canvas", [](Stack& s) { s.canvas->SetEnabled(false); }, {}},
        {"inactive canvas object", [](Stack& s) { s.canvas->gameObject()->SetActive(false); }, {}},
    };
    for (const Case& c : cases) {
        Stack s;
        c.change(s);
        s.world.Frame(1.f / 60); // destruction happens at the end of a frame
        EXPECT_EQ(Names(s.ui->RaycastAll(s.At(175, 175))), c.expected) << c.what;
    }
}

TEST(Raycast, CanvasesStackBySortingOrderThenByEnableOrder) {
    qmtest::UIScene s;
    // Made in this order; the one made first has the highest order.
    qm::Canvas* top = s.MakeCanvas("top", 10);
    qm::Canvas* low = s.MakeCanvas("low", -5);
    qm::Canvas* midA = s.MakeCanvas("midA", 0);
    qm::Canvas* midB = s.MakeCanvas("midB", 0);
    for (qm::Canvas* c : {top, low, midA, midB})
        s.MakeBox(c->gameObject()->name() + ".box", c->gameObject(), {0, 0}, {100, 100});
    EXPECT_EQ(Names(s.ui->RaycastAll(s.At(50, 50))),
              (NameList{"top.box", "midB.box", "midA.box", "low.box"}));

    // Re-enabling a canvas puts it on top of its equals.
    midA->SetEnabled(false);
    midA->SetEnabled(true);
    EXPECT_EQ(Names(s.ui->RaycastAll(s.At(50, 50))),
              (NameList{"top.box", "midA.box", "midB.box", "low.box"}));
    low->sortingOrder = 20;
    EXPECT_EQ(Names(s.ui->RaycastAll(s.At(50, 50))),
              (NameList{"low.box", "top.box", "midA.box", "midB.box"}));
    std::vector<qm::Canvas*> order = s.ui->SortedCanvases();
    EXPECT_EQ(order, (std::vector<qm::Canvas*>{midB, midA, top, low}));
}

TEST(Raycast, CanvasUnderAnotherCanvasIsATreeOfItsOwn) {
    qmtest::UIScene s;
    qm::Canvas* outer = s.MakeCanvas("outer", 0);
    GameObject* panel = s.MakeBox("panel", outer->gameObject(), {0, 0}, {400, 400});
    GameObject* popupRoot = s.world.CreateObject("popup", &panel->transform());
    popupRoot->AddComponent<qm::Canvas>()->sortingOrder = 5;
    s.MakeBox("popup.box", popupRoot, {0, 0}, {100, 100});
    s.MakeBox("outer.late", outer->gameObject(), {0, 0}, {200, 200});
    // The inner canvas sorts above the whole outer one, even above elements drawn after it in the tree.
    EXPECT_EQ(Names(s.ui->RaycastAll(s.At(50, 50))), (NameList{"popup.box", "outer.late", "panel"}));
    // Its elements are laid out against the screen, not against the panel.
    ExpectRect(s.world.Find("popup.box")->GetComponent<qm::UIRect>()->ScreenRect(), 0, 980, 100, 100);
    // Groups above the inner canvas reach into it.
    panel->AddComponent<qm::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(Names(s.ui->RaycastAll(s.At(50, 50))), (NameList{"outer.late"}));
    s.world.Destroy(panel->GetComponent<qm::CanvasGroup>());
    s.world.Frame(1.f / 60);
    // Hiding the panel hides the inner canvas too.
    panel->SetActive(false);
    EXPECT_EQ(Names(s.ui->RaycastAll(s.At(50, 50))), (NameList{"outer.late"}));
}

TEST(Raycast, ScaledAndNarrowCanvasesHitWhereTheyDraw) {
    qmtest::UIScene s;
    s.ui->SetScreenSize({960, 540});
    qm::Canvas* c = s.MakeCanvas();
    c->scaleFactor = 0.5f;
    GameObject* b = s.MakeBox("b", c->gameObject(), {100, 100}, {100, 100}); // screen x 50..100, y 440..490
    b->transform().SetLocalScale({2, 2, 1}); // around its bottom-left pivot: x 50..150, y 390..490
    EXPECT_EQ(s.ui->RaycastTopmost({140, 400}), b);
    EXPECT_EQ(s.ui->RaycastTopmost({160, 400}), nullptr);
    EXPECT_EQ(s.ui->RaycastTopmost({60, 380}), nullptr);
}

} // namespace
