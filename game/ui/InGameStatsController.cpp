/*
 * Keeps the HUD's coins, health and power rows in step with the managers, mostly through their
 * events, and flies the icon of a new upgrade to its row. DoPowerup creates the icon over the
 * wizard and UiPowerup::Update moves it. On arrival Finish raises the level in WizardManager,
 * whose event comes back to the listeners added in Start; these light and flash the new section.
 * The caption follows, and the icon shrinks away. So the stored upgrade changes when the icon
 * lands, not when it sets off.
 */
#include "game/ui/InGameStatsController.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"
#include "game/ui/CoinLossLabel.h"

qm::Ref<InGameStatsController> InGameStatsController::Instance;

namespace {
// Screen pixels per world unit, and the canvas's reference pixels per screen pixel.
float ScreenPixelsPerUnit(qm::World& w) {
    // Without a render system a pixel scale of 4 is assumed.
    qm::RenderSystem* r = qm::RenderSystem::Of(w);
    return qm::kPixelsPerUnit * static_cast<float>(r ? r->pixelScale() : 4);
}

// A screen point (pixels, top-left origin) as an anchored position from the
// bottom-left corner of the canvas, in the canvas's reference pixels.
qm::Vec2 ScreenToCanvas(const qm::Canvas& c, qm::Vec2 screen) {
    // With a scale factor of 2 and a screen 720 pixels high, the point (100, 700) becomes (50,
    // 10): y is flipped, then both are divided. A factor of 0 or less counts as 1.
    float k = c.scaleFactor > 0 ? c.scaleFactor : 1;
    return {screen.x / k, (c.screenSize().y - screen.y) / k};
}
} // namespace

void InGameStatsController::Start() {
    // The manager raises its level before it fires, so GetHealth already gives the new value here.
    WizardManager::OnHealthIncrease.Add(this, [this] {
        if (WizardManager* m = WizardManager::Instance.get()) UpdateHealth(m->GetHealth(), true);
    });
    WizardManager::OnDamageIncrease.Add(this, [this] {
        if (WizardManager* m = WizardManager::Instance.get()) UpdatePower(m->GetDamage(), true);
    });
    _coinsListener = GameDatamanager::DataUpdateEvent.Add(this, [this] { UpdateCoins(); });
    UpdateCoins();
    // No flash: this is the value at the start, not a gain.
    if (WizardManager* m = WizardManager::Instance.get()) UpdatePower(m->GetDamage(), false);
    // UpdatePower fits the plate as well, but it runs only when there is a manager.
    FitStatsPlate();
    if (qm::GameObject* c = Caption.get()) c->SetActive(false);
}

void InGameStatsController::Update() {
    // A negative time means that no caption is up.
    if (_captionShown < 0) return;
    // Real time: a death's slow motion does not keep it up longer.
    _captionShown += world().clock().unscaledDeltaTime;
    if (_captionShown >= CaptionSeconds) {
        _captionShown = -1;
        if (qm::GameObject* c = Caption.get()) c->SetActive(false);
    }
}

void InGameStatsController::ShowCaption(bool health) {
    qm::GameObject* c = Caption.get();
    qm::UIText* t = CaptionText.get();
    if (!c || !t) return;
    t->text = health ? "A heart more: your health, the hits you can take"
                     : "An orb more: your power, how hard your bolts hit";
    c->SetActive(true);
    // Starting from 0 also gives a caption that replaces another its full time.
    _captionShown = 0;
}

std::string InGameStatsController::CaptionShown() const {
    const qm::GameObject* c = Caption.get();
    const qm::UIText* t = CaptionText.get();
    return c && t && c->activeInHierarchy() ? t->text : std::string();
}

void InGameStatsController::FitStatsPlate() {
    qm::UIRect* plate = StatsPlate.get();
    if (!plate) return;
    auto shown = [](const std::vector<qm::UIImage*>& row) {
        int n = 0;
        // Counts each section's own switch, so the result holds even while a parent is hidden.
        for (qm::UIImage* s : row)
            n += s->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    // Never narrower than one section, so the plate marks the HUD's place even at no health.
    const int n = std::max({1, shown(HealthSections), shown(PowerSections)});
    // The longer row decides: with 3 hearts and 5 orbs n is 5, which makes one icon, four gaps and
    // two margins.
    plate->sizeDelta.x = kIcon + kGap * static_cast<float>(n - 1) + 2 * kMargin;
}

void InGameStatsController::OnDisable() {
    GameDatamanager::DataUpdateEvent.Remove(_coinsListener);
    _coinsListener = 0;
}

void InGameStatsController::UpdateCoins() {
    if (qm::UIText* t = CoinsText.get()) t->text = std::to_string(GameDatamanager::GetCoins());
}

void InGameStatsController::ShowCoinLoss(int amount) {
    if (CoinLossLabel* l = CoinLoss.get()) l->Show(amount);
}

void InGameStatsController::UpdateHealth(int health, bool flash) {
    UpdateRow(HealthSections, health, flash);
}
void InGameStatsController::UpdatePower(int power, bool flash) {
    UpdateRow(PowerSections, power, flash);
}

// Lights the first `value` sections: 3 lights indices 0 to 2 and flashes index 2, the newest. A
// value above the row's size lights them all and flashes none, and so does 0 with none lit.
void InGameStatsController::UpdateRow(std::vector<qm::UIImage*>& row, int value, bool flash) {
    for (size_t k = 0; k < row.size(); ++k)
        row[k]->gameObject()->SetActive(static_cast<int>(k) < value);
    // Must follow the switching above, as the plate's width comes from the sections that are on.
    FitStatsPlate();
    if (flash && value >= 1 && value <= static_cast<int>(row.size()))
        StartRoutine(FlashSection(row[static_cast<size_t>(value - 1)]));
}

qm::Routine InGameStatsController::FlashSection(qm::UIImage* section) {
    // Held as a Ref and tested after each wait, because the section may be destroyed during the 3
    // seconds (5 rounds of 0.6) that this runs.
    qm::Ref<qm::UIImage> s = section;
    qm::Color remembered = section->color;
    for (int i = 0; i < 5; ++i) {
        if (s) s->color = {1, 1, 1, 1};
        co_await qm::Wait(0.3);
        if (s) s->color = remembered;
        co_await qm::Wait(0.3);
    }
}

void InGameStatsController::DoPowerup(bool health) {
    // Made as a child of the HUD, which lets the icon find its canvas through its parents.
    qm::GameObject* icon = world().Instantiate(UIPowerupPrefab, {0, 0, 0}, 0, &transform());
    if (!icon) return;
    // It starts where the wizard stands on the screen.
    auto* rect = icon->GetComponent<qm::UIRect>();
    qm::Canvas* canvas = gameObject()->GetComponentInParent<qm::Canvas>();
    if (rect && canvas)
        if (qm::Camera* cam = qm::Camera::Main())
            rect->anchoredPosition =
                ScreenToCanvas(*canvas, cam->WorldToScreen(WizardController::Position()));
    if (auto* p = icon->GetComponent<UiPowerup>()) p->Send(health);
}

void UiPowerup::Send(bool health) {
    _health = health;
    if (qm::UIImage* img = Image.get()) img->sprite = health ? HealthSprite : PowerSprite;
    _move = true;
}

void UiPowerup::Update() {
    // Once finished, the icon stays where it is while it shrinks, and the upgrade cannot be given
    // twice.
    if (_finished || !_move) return;
    InGameStatsController* hud = InGameStatsController::Instance.get();
    auto* rect = gameObject()->GetComponent<qm::UIRect>();
    qm::Canvas* canvas = gameObject()->GetComponentInParent<qm::Canvas>();
    // With something missing the icon just waits in place and tries again next frame.
    if (!hud || !rect || !canvas) return;
    qm::UIRect* target = _health ? hud->HealthFlyPoint.get() : hud->PowerFlyPoin.get();
    if (!target) return;
    SDL_FRect r = target->ScreenRect();
    qm::Vec2 to = ScreenToCanvas(*canvas, {r.x + r.w / 2, r.y + r.h / 2});
    // The flight keeps the world's pace: 15 units a second as the view shows them.
    float unit = ScreenPixelsPerUnit(world()) / (canvas->scaleFactor > 0 ? canvas->scaleFactor : 1);
    qm::Vec2 d = to - rect->anchoredPosition;
    float step = kSpeed * unit * world().clock().deltaTime;
    // The last step lands exactly on the target instead of passing it. This also covers a distance
    // of 0, which has no direction to normalize.
    rect->anchoredPosition = d.Length() <= step ? to : rect->anchoredPosition + d.Normalized() * step;
    if ((to - rect->anchoredPosition).Length() < kArriveDistance * unit) Finish();
}

void UiPowerup::Finish() {
    _finished = true;
    if (WizardManager* m = WizardManager::Instance.get()) {
        // At level 10 the manager changes nothing and fires no event, so no section flashes, but
        // the caption below still appears.
        if (_health)
            m->IncreaseHealth();
        else
            m->IncreaseDamage();
    }
    if (InGameStatsController* hud = InGameStatsController::Instance.get()) hud->ShowCaption(_health);
    Shrink();
}

void UiPowerup::Shrink() {
    qm::GameObject* go = gameObject();
    // The object is destroyed only when the 0.2 second tween completes; until then it must live,
    // since the tween works on its transform.
    qm::Tween::Scale(transform(), {0, 0, 0}, 0.2f).OnComplete([go] { go->world().Destroy(go); });
}
