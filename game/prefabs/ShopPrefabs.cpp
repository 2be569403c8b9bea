// The shop, drawn as a place: a wooden room on a rainy night, its shelves of brews, a
// window on the moor, lanterns over a counter kept by an old woman, the two wares on it
// (a health brew and a power brew, their tags naming the price), the wizard standing
// before it in his costume with his health and power over his head, the coin purse in
// the corner; and the wardrobe, a panel of every costume with its bonuses and its price.
//
// The room is pixel art at twice the scale of a level (a closer look), and every art pixel
// is a whole number of screen pixels on any screen: the room is laid out in art pixels
// and scaled as one.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/player/GamepadUiButton.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/Prefabs.h"
#include "game/state/WizardManager.h"
#include "game/ui/MenuItem.h"
#include "game/ui/ShopUIController.h"
#include "game/ui/WizardCostumeButtonController.h"
#include "game/ui/WizardListItem.h"

namespace {

using namespace menu;

// The room in art pixels, and screen pixels per art pixel wanted on the reference screen.
constexpr float kRoomW = 240, kRoomH = 135;
constexpr float kRoomPixel = 8;
// The wardrobe's figures: screen pixels per art pixel on the reference screen.
constexpr float kFigurePixel = 5;

// Reference pixels per art pixel, so that an art pixel is a whole number of screen pixels
// (at least one) at this canvas scale.
float WholePixels(float wanted, float canvasScale) {
    const float k = canvasScale > 0 ? canvasScale : 1;
    return std::max(1.f, std::round(wanted * k)) / k;
}

const qm::Sprite* Frame(const char* sheet, const char* frame) {
    return qm::Resources::LoadSpriteSheet(sheet).Find(frame);
}

qm::PanelColours Wood() {
    qm::PanelColours c;
    c.highlight = pal::Hex(0xd9a066);
    c.shadow = pal::Hex(0x663931);
    c.face = pal::Hex(0x8f563b);
    return c;
}

qm::PanelColours Parchment() {
    qm::PanelColours c;
    c.highlight = pal::kWhite;
    c.shadow = pal::Hex(0xd9a066);
    c.face = pal::Hex(0xeec39a);
    return c;
}

qm::PanelColours Plate() {
    qm::PanelColours c;
    c.highlight = pal::Hex(0x595652);
    c.shadow = pal::kBlack;
    c.face = pal::kInk;
    return c;
}

// The room's frame: rectangles placed in art pixels from its top-left corner.
struct Room {
    qm::GameObject* root;
    float px; // reference pixels per art pixel

    qm::GameObject* At(qm::GameObject* parent, const char* name, float x, float y, float w, float h) const {
        qm::GameObject* go = parent->world().CreateObject(name, &parent->transform());
        go->AddComponent<qm::UIRect>()->SetAnchor({0, 1}, {w * px, h * px}, {x * px, -y * px}, {0, 1});
        return go;
    }
    qm::GameObject* At(const char* name, float x, float y, float w, float h) const {
        return At(root, name, x, y, w, h);
    }
    qm::UIImage* Fill(const char* name, float x, float y, float w, float h, qm::Color c) const {
        auto* img = At(name, x, y, w, h)->AddComponent<qm::UIImage>();
        img->color = c;
        img->raycastTarget = false;
        return img;
    }
    // A sprite at its own size in art pixels.
    qm::UIImage* Picture(qm::GameObject* parent, const char* name, const qm::Sprite* s, float x,
                         float y) const {
        float w = s ? static_cast<float>(s->rect.w) : 16, h = s ? static_cast<float>(s->rect.h) : 16;
        auto* img = At(parent, name, x, y, w, h)->AddComponent<qm::UIImage>();
        if (s) img->sprite = *s;
        img->raycastTarget = false;
        return img;
    }
    qm::UIImage* Picture(const char* name, const qm::Sprite* s, float x, float y) const {
        return Picture(root, name, s, x, y);
    }
    // A nine-slice frame whose art pixels match the room's.
    qm::UIImage* Framed(qm::GameObject* go, const qm::Sprite& frame) const {
        auto* img = go->AddComponent<qm::UIImage>();
        qm::UseFrame(*img, frame);
        img->borderScale = px;
        return img;
    }
};

// The back wall, the window, the shelves, the lanterns and the floor.
void BuildRoom(const Room& r) {
    // Boards beyond the room's sides too, for screens wider than the room.
    const qm::Sprite* boards[2] = {Frame("Shop/shop_wall", "wall"), Frame("Shop/shop_wall", "wall_b")};
    for (int row = 0; row < 4; ++row)
        for (int col = -4; col < 12; ++col)
            r.Picture("Wall", boards[(col * 3 + row) % 2 == 0 ? 0 : 1], static_cast<float>(col) * 32,
                      static_cast<float>(row) * 32);
    // A beam under the ceiling and a rail along the wall at the counter's height.
    r.Fill("Beam", -128, 0, 512, 4, pal::Hex(0x45283c));
    r.Fill("BeamLight", -128, 4, 512, 1, pal::Hex(0x8f563b));
    r.Picture("Window", Frame("Shop/shop_window", "1"), 10, 14);
    r.Picture("Shelf", Frame("Shop/shop_shelf", "1"), 102, 30);
    r.Picture("Shelf", Frame("Shop/shop_shelf_b", "1"), 170, 30);
    for (float x : {92.f, 164.f}) {
        r.Fill("Chain", x - 0.5f, 0, 1, 12, pal::Hex(0x595652));
        r.Picture("Lantern", Frame("Shop/shop_lantern", "1"), x - 6, 12);
    }
    // The floor: boards seen from the side, each with its lit top edge.
    r.Fill("Floor", -128, 113, 512, 60, pal::Hex(0x663931));
    r.Fill("FloorEdge", -128, 113, 512, 1, pal::kInk);
    for (float y : {114.f, 122.f, 130.f}) {
        r.Fill("FloorBoard", -128, y, 512, 6, pal::Hex(0x8f563b));
        r.Fill("FloorBoardLight", -128, y, 512, 1, pal::Hex(0xd9a066));
    }
}

struct Ware {
    const char* name;
    const char* potion;
    const char* icon;
    const char* words;
};

// The counter and its two wares, each an item: the brew standing on the counter and its
// tag hanging on the front, the tag saying what it gives and what it costs.
void BuildCounter(const Room& r, const Look& look, ShopUIController& shop, Item& health, Item& power) {
    const qm::Sprite wood = qm::MakePanelSprite(Wood());
    const qm::Sprite woodInset = qm::MakePanelSprite(Wood(), qm::PanelShape::Inset);
    const qm::Sprite parchment = qm::MakePanelSprite(Parchment());
    // The shopkeeper stands behind the counter's right end, her hands on its top.
    r.Picture("Shopkeeper", Frame("Shop/shop_keeper", "1"), 204, 67);
    r.Framed(r.At("CounterFront", 104, 96, 128, 18), wood);
    for (float x : {110.f, 150.f, 190.f})
        r.Framed(r.At("CounterPanel", x, 99, 36, 12), woodInset);
    r.Framed(r.At("CounterTop", 100, 92, 136, 6), wood);

    const Ware wares[2] = {{"HealthWare", "Items/potion_health", "heart_full", "+1 health"},
                           {"PowerWare", "Items/potion_power", "power_orb", "+1 power"}};
    for (int k = 0; k < 2; ++k) {
        const Ware& w = wares[k];
        const float x = 107 + 48 * static_cast<float>(k);
        // The item is the brew with its tag: the gold frame goes round both.
        qm::GameObject* ware = r.At(w.name, x, 74, 42, 38);
        auto* hit = ware->AddComponent<qm::UIImage>();
        hit->color = {1, 1, 1, 0};
        r.Picture(ware, "Brew", Frame(w.potion, "1"), 13, 2);
        qm::GameObject* tag = r.At(ware, "Tag", 0, 20, 42, 17);
        r.Framed(tag, parchment);
        qm::UIImage* icon = r.Picture(tag, "Icon", Frame("UI/hud_icons", w.icon), 3, 1);
        icon->gameObject()->GetComponent<qm::UIRect>()->sizeDelta = {7 * r.px, 7 * r.px};
        TextAt(tag, "Gives", w.words, 32, pal::kInk, {0, 1}, {32 * r.px, 8 * r.px},
               {23 * r.px, -4.5f * r.px});
        qm::UIImage* coin = r.Picture(tag, "Coin", Frame("UI/hud_icons", "coin"), 3, 9);
        coin->gameObject()->GetComponent<qm::UIRect>()->sizeDelta = {7 * r.px, 7 * r.px};
        TextAt(tag, "Price", std::to_string(ShopUIController::UpgradeCost), 40, pal::kInk, {0, 1},
               {32 * r.px, 8 * r.px}, {23 * r.px, -12.5f * r.px});
        auto* button = ware->AddComponent<qm::UIButton>();
        button->target = tag;
        Item item = MakeItem(look, shop.Items, ware);
        (k == 0 ? health : power) = item;
    }
}

// The wizard at the counter breathes as he does standing in a level: his costume's idle
// frames, 1 to 4 at 6 a second, in place of the still picture.
class IdleFigure : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(IdleFigure)
    void Update() override {
        auto* image = gameObject()->GetComponent<qm::UIImage>();
        WizardManager* roster = WizardManager::Instance.get();
        if (!image || !roster) return;
        const int frame = 1 + static_cast<int>(world().clock().unscaledTime * 6) % 4;
        const std::string sheet = "WizardSprites/" + roster->GetCostumeSpriteName();
        if (const qm::Sprite* s = Frame(sheet.c_str(), std::to_string(frame).c_str())) image->sprite = *s;
    }
};

// The wizard before the counter, and over his head his health and power.
void BuildWizard(const Room& r, ShopUIController& shop) {
    const qm::Sprite plate = qm::MakePanelSprite(Plate());
    qm::UIImage* figure = r.Picture("CurrentCostume", Frame("WizardSprites/wizard1", "1"), 40, 81);
    figure->gameObject()->AddComponent<IdleFigure>();
    shop.CurrentCostume = figure;
    qm::GameObject* stats = r.At("WizardStats", 36, 61, 36, 22);
    r.Framed(stats, plate);
    const char* icons[2] = {"heart_full", "power_orb"};
    for (int k = 0; k < 2; ++k) {
        const float y = 3 + 8 * static_cast<float>(k);
        qm::UIImage* icon = r.Picture(stats, "Icon", Frame("UI/hud_icons", icons[k]), 4, y);
        icon->gameObject()->GetComponent<qm::UIRect>()->sizeDelta = {8 * r.px, 8 * r.px};
        qm::UIText* t =
            TextAt(stats, k == 0 ? "LivesAmountText" : "DamageAmountText", "", 40,
                   k == 0 ? pal::Hex(0xd95763) : pal::Hex(0x5fcde4), {0, 1}, {20 * r.px, 8 * r.px},
                   {24 * r.px, -(y + 4) * r.px}, qm::TextAlignment::MiddleLeft);
        (k == 0 ? shop.LivesAmountText : shop.DamageAmountText) = t;
    }
}

// The coin purse in the top-right corner.
void BuildPurse(const Room& r, ShopUIController& shop) {
    qm::GameObject* purse = r.At("CoinPurse", 186, 8, 46, 15);
    r.Framed(purse, qm::MakePanelSprite(Plate()));
    r.Picture(purse, "Coin", Frame("UI/hud_icons", "coin"), 3, -0.5f);
    shop.CoinsAmountText =
        TextAt(purse, "CoinsAmountText", "", 48, pal::kGold, {0, 1}, {26 * r.px, 13 * r.px},
               {32 * r.px, -7.5f * r.px}, qm::TextAlignment::MiddleCenter);
}

// The wardrobe: every costume on a card of its own, the worn one marked, and a way back.
void BuildWardrobe(qm::GameObject& ui, const Look& look, float canvasScale, ShopUIController& shop) {
    qm::GameObject* panel = Stretch(&ui, "CostumesPanel");
    auto* dim = panel->AddComponent<qm::UIImage>();
    dim->color = {pal::kInk.r, pal::kInk.g, pal::kInk.b, 0.85f};
    shop.CostumesPanel = panel;
    qm::GameObject* page = Panel(look, panel, "Wardrobe", {1640, 1000});
    TextAt(page, "Title", "COSTUMES", 64, pal::kGold, {0.5f, 1}, {800, 90}, {0, -70});
    TextAt(page, "Hint", "Each costume adds to health and power while it is worn", 32, pal::kIce, {0.5f, 1},
           {1400, 50}, {0, -135});
    // The coins, at the title's right, so the prices can be weighed against them.
    qm::GameObject* purse = Rect(page, "WardrobePurse", {1, 1}, {260, 90}, {-190, -80});
    look.Frame(*purse->AddComponent<qm::UIImage>(), qm::MakePanelSprite(Plate()));
    const float icon = 16 * WholePixels(4, canvasScale);
    qm::GameObject* coin = Rect(purse, "Coin", {0, 0.5f}, {icon, icon}, {50, 0});
    if (const qm::Sprite* c = Frame("UI/hud_icons", "coin")) coin->AddComponent<qm::UIImage>()->sprite = *c;
    shop.WardrobeCoinsText =
        TextAt(purse, "WardrobeCoinsText", "", 48, pal::kGold, {1, 0.5f}, {160, 80}, {-95, 0});

    WizardManager* roster = WizardManager::Instance.get();
    const std::vector<WizardCostume> costumes =
        roster ? roster->wizardCostumes : WizardManager::DefaultCostumes();
    const float fig = WholePixels(kFigurePixel, canvasScale);
    const qm::Sprite cardFrame = qm::WellSprite();
    const qm::Sprite plate = qm::MakePanelSprite(Plate());
    const int perRow = 5;
    const float cardW = 290, cardH = 320, gap = 20;
    std::vector<Item> cards;
    for (size_t i = 0; i < costumes.size(); ++i) {
        const int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
        const int inRow = std::min<int>(perRow, static_cast<int>(costumes.size()) - row * perRow);
        const float x = (static_cast<float>(col) - (static_cast<float>(inRow) - 1) / 2) * (cardW + gap);
        const float y = -345 - static_cast<float>(row) * (cardH + gap);
        const std::string name = "CostumeCard" + std::to_string(i);
        qm::GameObject* card = Rect(page, name.c_str(), {0.5f, 1}, {cardW, cardH}, {x, y});
        card->AddComponent<WizardListItem>();
        look.Frame(*card->AddComponent<qm::UIImage>(), cardFrame);
        auto* button = card->AddComponent<qm::UIButton>();
        auto* costume = card->AddComponent<WizardCostumeButtonController>();
        costume->Index = static_cast<int>(i);
        costume->Cost = costumes[i].Cost;
        // The figure, feet on the card's floor.
        qm::GameObject* figure = Rect(card, "Figure", {0.5f, 1}, {32 * fig, 32 * fig}, {8, -24 - 16 * fig});
        auto* picture = figure->AddComponent<qm::UIImage>();
        if (const qm::Sprite* s = Frame(costumes[i].ShopSprite.c_str(), "1")) {
            picture->sprite = *s;
            shop.WizardPictures.push_back(*s);
        } else {
            shop.WizardPictures.emplace_back();
        }
        picture->raycastTarget = false;
        // The bonuses after the costume stands' marks: a heart for health, an orb for power.
        const char* marks[2] = {"heart", "orb"};
        for (int k = 0; k < 2; ++k) {
            const float bx = (k == 0 ? -70.f : 60.f);
            qm::GameObject* mark = Rect(card, "Mark", {0.5f, 0}, {8 * fig, 8 * fig}, {bx - 30, 114});
            auto* m = mark->AddComponent<qm::UIImage>();
            if (const qm::Sprite* s = Frame("Items/costume_bonus", marks[k])) m->sprite = *s;
            m->raycastTarget = false;
            const int bonus = k == 0 ? costumes[i].Health : costumes[i].Damage;
            TextAt(card, k == 0 ? "HealthBonus" : "PowerBonus", "+" + std::to_string(bonus), 40,
                   k == 0 ? pal::Hex(0xd95763) : pal::Hex(0x5fcde4), {0.5f, 0}, {80, 50}, {bx + 20, 114},
                   qm::TextAlignment::MiddleLeft);
        }
        // What pressing it does: buy it, or put it on.
        qm::GameObject* label = Rect(card, "Label", {0.5f, 0}, {250, 72}, {0, 52});
        look.Frame(*label->AddComponent<qm::UIImage>(), look.button);
        label->GetComponent<qm::UIImage>()->raycastTarget = false;
        costume->ButtonText = Label(Stretch(label, "Text"), "", 36, pal::kInk);
        button->target = label;
        button->pressedSprite = look.buttonPressed;
        qm::Ref<WizardCostumeButtonController> c(costume);
        Item item = MakeItem(look, shop.Items, card);
        OnChoose(item, [c] {
            if (c) c->Clicked();
        });
        shop.CostumeButtons.push_back(costume);
        cards.push_back(item);
    }
    // The worn one's ribbon, moved to its card.
    qm::GameObject* worn = Rect(page, "WornMark", {0.5f, 1}, {150, 52}, {0, 0});
    look.Frame(*worn->AddComponent<qm::UIImage>(), plate);
    worn->GetComponent<qm::UIImage>()->raycastTarget = false;
    Label(Stretch(worn, "Text"), "Worn", 36, pal::kGold);
    shop.WornMark = worn;

    ShopUIController* s = &shop;
    Item back = Button(look, shop.Items, page, "BackButton", "Back", {0.5f, 0}, {360, 96}, {0, 70});
    OnChoose(back, [s] { s->HideCostumesPanel(); });

    // Left and right along a row (wrapping), up and down between the rows, the last row
    // down to the way back.
    const int n = static_cast<int>(cards.size());
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow, first = row * perRow, last = std::min(n, first + perRow) - 1;
        cards[static_cast<size_t>(i)].menu->Right = cards[static_cast<size_t>(i == last ? first : i + 1)].gp;
        cards[static_cast<size_t>(i)].menu->Left = cards[static_cast<size_t>(i == first ? last : i - 1)].gp;
        const int below = i + perRow;
        if (below < n)
            cards[static_cast<size_t>(i)].menu->Down = cards[static_cast<size_t>(below)].gp;
        else if (row == (n - 1) / perRow)
            cards[static_cast<size_t>(i)].menu->Down = back.gp;
        else
            cards[static_cast<size_t>(i)].menu->Down = cards[static_cast<size_t>(n - 1)].gp;
    }
    // Rows shorter than the one above sit centred under it: up goes to the nearest card.
    for (int i = perRow; i < n; ++i) {
        const int row = i / perRow, col = i % perRow;
        const int inRow = std::min(perRow, n - row * perRow);
        const float offset = static_cast<float>(perRow - inRow) / 2;
        const int above =
            (row - 1) * perRow + std::min(perRow - 1, static_cast<int>(std::lround(col + offset)));
        cards[static_cast<size_t>(i)].menu->Up = cards[static_cast<size_t>(above)].gp;
    }
    // The way back goes up to the middle of the last row.
    if (n > 0) {
        const int lastRow = (n - 1) / perRow, first = lastRow * perRow;
        back.menu->Up = cards[static_cast<size_t>(first + (n - 1 - first) / 2)].gp;
    }
    panel->SetActive(false);
}

void BuildShop(qm::GameObject& go) {
    auto* canvas = go.AddComponent<qm::Canvas>();
    canvas->FitToScreen();
    go.AddComponent<qm::UIRect>()->SetStretch();
    auto* shop = go.AddComponent<ShopUIController>();
    const float k = canvas->scaleFactor;
    Look look(k);

    // Behind the room, its wall's darkest tone, for screens wider or taller than it.
    qm::GameObject* back = Stretch(&go, "Backdrop");
    back->AddComponent<qm::UIImage>()->color = pal::Hex(0x45283c);
    const float px = WholePixels(kRoomPixel, k);
    qm::GameObject* roomRoot = Rect(&go, "Room", {0.5f, 0.5f}, {kRoomW * px, kRoomH * px});
    Room room{roomRoot, px};
    BuildRoom(room);
    Item health{}, power{};
    BuildCounter(room, look, *shop, health, power);
    BuildWizard(room, *shop);

    ShopUIController* s = shop;
    OnChoose(health, [s] { s->UpgradeLivesClicked(); });
    OnChoose(power, [s] { s->UpgradeDamageClicked(); });

    // The way out on the left of the floor, the wardrobe on the right.
    qm::GameObject* floor = room.At("FloorButtons", 0, 116, kRoomW, 16);
    Item leave =
        Button(look, shop->Items, floor, "LeaveButton", "Leave", {0, 0.5f}, {300, 96}, {14 * px + 150, 0});
    Item wardrobe = Button(look, shop->Items, floor, "CostumesButton", "Costumes", {1, 0.5f}, {360, 96},
                           {-(8 * px + 180), 0});
    OnChoose(leave, [s] { s->ExitShop(); });
    OnChoose(wardrobe, [s] { s->ShowCostumesPanel(); });

    Row({&health, &power});
    Row({&leave, &wardrobe});
    Link(health, leave, false);
    Link(power, wardrobe, false);
    health.menu->Up = leave.gp;
    power.menu->Up = wardrobe.gp;
    leave.menu->Down = health.gp;
    wardrobe.menu->Down = power.gp;
    shop->FirstItem = health.gp;
    shop->CostumesItem = wardrobe.gp;

    BuildPurse(room, *shop);
    BuildWardrobe(go, look, k, *shop);
}

} // namespace

void RegisterShopPrefabs() {
    // The shop's whole screen: the room with its counter, the wizard and the wardrobe. The
    // scene's camera gives it its transitions.
    qm::Prefab::Register("ShopUI", [](qm::GameObject& go) { BuildShop(go); });
}
