// The level UI's menus, banners and editor, drawn in the game's pixel style (the pieces
// are in MenuParts).
#include "game/prefabs/MenuPrefabs.h"

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UITextField.h"
#include "engine/ui/UIToggle.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraSettingsPanel.h"
#include "game/player/ChangeButtonSizeController.h"
#include "game/player/GamepadUiButton.h"
#include "game/prefabs/ControlsPage.h"
#include "game/prefabs/MenuPages.h"
#include "game/prefabs/MenuParts.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"
#include "game/ui/PausePanelController.h"
#include "game/ui/SoundSettingsPanel.h"

namespace {

using namespace menu;

// ---------------------------------------------------------------- the pause menu

void BuildMainPage(const Look& look, MainUIController& c, qm::GameObject* panel, std::vector<Item>& items) {
    // The page hangs nearly everything from its top edge, so the y offsets below run downward:
    // -200 for the first row of buttons, -330 for the openers, -470 for the volume, -640 for the
    // last two buttons. Only the hint is measured up from the bottom.
    qm::GameObject* page = Panel(look, panel, "MainPausePanel", {1120, 900});
    c.MainPausePanel = page->GetComponent<qm::UIRect>();
    const qm::Vec2 top{0.5f, 1};
    TextAt(page, "Title", "PAUSED", 64, pal::kGold, top, {800, 90}, {0, -80});

    // The references taken below (resume, camera, exit and the rest) point into this vector, and
    // BuildPauseMenu hands out more of them later. A push past the reserved size would move the
    // items and leave those references dangling. Twelve are pushed here, so 16 leaves room for
    // four more; raise it before adding a fifth.
    items.reserve(16);
    const qm::Vec2 wide{240, 96};
    items.push_back(Button(look, c, page, "ResumeButton", "Resume", top, wide, {-390, -200}));
    items.push_back(Button(look, c, page, "PhotoButton", "Photo", top, wide, {-130, -200}));
    items.push_back(Button(look, c, page, "TownButton", "Town", top, wide, {130, -200}));
    items.push_back(Button(look, c, page, "ShopButton", "Shop", top, wide, {390, -200}));
    // Counted back from the end, once all four are in, so this holds even if the vector had items
    // before the call.
    Item& resume = items[items.size() - 4];
    Item& photo = items[items.size() - 3];
    Item& town = items[items.size() - 2];
    Item& shop = items.back();
    MainUIController* ui = &c;
    // Two ways lead to the same action: onClick serves the pointer, Press the pad and the keys.
    // Each is set by hand here, so a change to what a button does has to be made in both.
    resume.button->onClick.Add(page, [ui] { ui->TogglePause(); });
    resume.menu->Press = [ui] { ui->TogglePause(); };
    // A picture of the level as it stands, without the menu or any other UI.
    photo.button->onClick.Add(page, [ui] { ui->TakePhoto(); });
    photo.menu->Press = [ui] { ui->TakePhoto(); };
    town.button->onClick.Add(page, [ui] { ui->LoadTown(); });
    town.menu->Press = [ui] { ui->LoadTown(); };
    shop.button->onClick.Add(page, [ui] { ui->LoadStore(); });
    shop.menu->Press = [ui] { ui->LoadStore(); };
    // The shop is reached from the menu once it is built.
    shop.button->interactable = page->world().HasScene("Shop");
    // A button that is not interactable still has its Press, which would go on calling LoadStore
    // from the pad or the keys, so it is emptied too. This must come after the line that sets
    // Press.
    if (!shop.button->interactable) shop.menu->Press = nullptr;

    // Options for phones, and for the web (always hidden here).
    qm::GameObject* mobile = Stretch(page, "MobileOptionalPanel");
    // This panel fills the page with no inset, so the Touch button inside it can use the same
    // anchor and offsets as its neighbours, and yet be hidden apart from them with the panel.
    c.MobileOptionalPanel = mobile;
    qm::GameObject* web = Stretch(page, "WebOptionalPanel");
    c.WebOptionalPanel = web;
    web->SetActive(false);
    // The settings pages' openers, each hooked to its page as the page is built.
    const qm::Vec2 opener{168, 96};
    // Six openers 168 wide, set 178 apart, leave gaps of 10 and span 6 * 168 + 5 * 10 = 1058 of
    // the panel's 1120. The words are smaller than the default 44 to suit the narrow buttons.
    const int openerText = 36;
    items.push_back(Button(look, c, page, "CameraButton", "Camera", top, opener, {-445, -330}, openerText));
    Item& camera = items.back();
    items.push_back(Button(look, c, page, "SoundButton", "Sound", top, opener, {-267, -330}, openerText));
    Item& sound = items.back();
    items.push_back(Button(look, c, mobile, "TouchButton", "Touch", top, opener, {-89, -330}, openerText));
    Item& touch = items.back();
    items.push_back(Button(look, c, page, "AssistsButton", "Assists", top, opener, {89, -330}, openerText));
    Item& assists = items.back();
    items.push_back(
        Button(look, c, page, "PrivacyPageButton", "Privacy", top, opener, {267, -330}, openerText));
    Item& privacy = items.back();
    items.push_back(
        Button(look, c, page, "ControlsButton", "Controls", top, opener, {445, -330}, openerText));
    Item& controls = items.back();

    // The master volume: its row is the item, the slider its value.
    qm::GameObject* volumeRow = Rect(page, "VolumeRow", top, {1020, 110}, {0, -470});
    TextAt(volumeRow, "VolumeLabel", "Volume", 44, pal::kIce, {0, 0.5f}, {260, 90}, {150, 0},
           qm::TextAlignment::MiddleLeft);
    qm::UISlider* slider = Slider(look, volumeRow, "MasterVolumeSlider", {0, 0.5f}, {660, 64}, {630, 0});
    c.MasterVolumeSlider = slider;
    // The new value is dropped, since VolumeChanged takes no argument; the controller has the
    // slider itself from the line above.
    slider->onValueChanged.Add(page, [ui](const float&) { ui->VolumeChanged(); });
    // The row has no button, so it is made an item by hand: a highlight, a MenuItem for its links,
    // and a place in the controller's list, which Button sees to for the others.
    auto* volumeGP = volumeRow->AddComponent<GamepadUiButton>();
    AddHighlight(look, volumeRow, volumeGP);
    auto* volumeItem = volumeRow->AddComponent<MenuItem>();
    c.VolumeGPSlider = volumeGP;
    c.AllGPButtons.push_back(volumeGP);
    // Its button is null, so this item must not go through code that hooks a click without a
    // check. It stays out of `items`, where no page looks for it.
    Item volume{volumeRow, nullptr, volumeGP, volumeItem};

    items.push_back(Button(look, c, page, "ExitGameButton", "Exit game", top, {500, 104}, {-265, -640}));
    Item& exit = items.back();
    items.push_back(
        Button(look, c, page, "ResetProgressButton", "Reset progress", top, {500, 104}, {265, -640}));
    Item& reset = items.back();
    // These two get a click handler but neither links nor a Press of their own in this function;
    // the controller is given their highlights instead, along with the volume row's.
    c.ExitGameGPButton = exit.gp;
    c.ResetProgressGPButton = reset.gp;
    exit.button->onClick.Add(page, [ui] { ui->QuitGame(); });
    reset.button->onClick.Add(page, [ui] { ui->ResetEverything(); });

    TextAt(page, "Hint", "Esc or the pad's B button goes back", 32, pal::kSlate, {0.5f, 0}, {1000, 60},
           {0, 70});

    // Row sets only the left and right moves, which leaves Up and Down free for the links below.
    Row({&resume, &photo, &town, &shop});
    Row({&camera, &sound, &touch, &assists, &privacy, &controls});
    // Straight up and down between the two rows; the last opener goes up to the shop too.
    for (auto [a, b] : {std::pair{&resume, &camera}, std::pair{&photo, &sound}, std::pair{&town, &touch},
                        std::pair{&shop, &assists}}) {
        // The rows are paired by their order, not by what stands nearest: four buttons over six
        // openers. Up from Privacy goes to Shop, but Down from Shop goes to Assists, not back to
        // Privacy.
        a->menu->Down = b->gp;
        b->menu->Up = a->gp;
    }
    privacy.menu->Up = shop.gp;
    controls.menu->Up = shop.gp;
    // Volume sits between the settings and the bottom row; the bottom row's moves are the menu's own.
    for (Item* i : {&camera, &sound, &touch, &assists, &privacy, &controls})
        i->menu->Down = volumeGP;
    // One fixed way up, whichever opener the player came from: Down from Controls reaches the
    // volume, and Up from there lands on Sound.
    volume.menu->Up = sound.gp;
}

// One dialog serves more than one question: its text starts empty and is handed to the controller
// with the two highlights, and Yes and No only report the answer to it. What is being confirmed is
// not known here.
void BuildDialog(const Look& look, MainUIController& c, qm::GameObject* panel) {
    qm::GameObject* dialog = Panel(look, panel, "AreYouSurePanel", {1000, 480});
    c.AreYouSurePanel = dialog->GetComponent<qm::UIRect>();
    qm::UIText* q = TextAt(dialog, "AreYouSureText", "", 48, pal::kIce, {0.5f, 1}, {860, 230}, {0, -150});
    // The question's length is not known here, so it wraps within its 860 by 230 box.
    q->wordWrap = true;
    q->lineSpacing = 1.4f;
    c.AreYouSureText = q;
    MainUIController* ui = &c;
    Item yes = Button(look, c, dialog, "ConfirmButton", "Yes", {0.5f, 0}, {360, 104}, {-220, 110});
    Item no = Button(look, c, dialog, "CancelButton", "No", {0.5f, 0}, {360, 104}, {220, 110});
    yes.button->onClick.Add(dialog, [ui] { ui->ConfirmAreYouSure(); });
    no.button->onClick.Add(dialog, [ui] { ui->CancelAreYouSure(); });
    c.AreYouSureConfirmGPButton = yes.gp;
    c.AreYouSureCancelGPButton = no.gp;
    dialog->SetActive(false);
}

// Pages are built in a fixed order: the panel, its settings component, the rows, the Back button,
// then Column and AddPage, which need the items to exist. The Items are locals, but the objects
// and components they point to live on with the page.
void BuildCameraPage(const Look& look, MainUIController& c, qm::GameObject* panel, Item& opener) {
    qm::GameObject* page = SettingsPanel(look, panel, "CameraSettingsPanel", "CAMERA");
    auto* settings = page->AddComponent<CameraSettingsPanel>();
    // The callbacks below keep this handle rather than the bare pointer and test it on each call,
    // so once it is empty they return false or do nothing.
    qm::Ref<CameraSettingsPanel> cam(settings);

    Item zoom = SettingRow(look, c, page, "ZoomRow", "Zoom", -220);
    settings->ZoomAmountText =
        Stepper(look, zoom.go, [cam](bool up) { return cam && cam->AdjustCameraZoom(up); });
    // The same change as the stepper's buttons, for the pad and the keys. The step's sign becomes
    // a direction: 1 gives true (up), -1 gives false (down), and 0 would count as down.
    zoom.menu->Adjust = [cam](int d) { return cam && cam->AdjustCameraZoom(d > 0); };

    Item offset = SettingRow(look, c, page, "OffsetRow", "View height", -370);
    settings->OffsetAmountText =
        Stepper(look, offset.go, [cam](bool up) { return cam && cam->AdjustCameraOffset(up); });
    offset.menu->Adjust = [cam](int d) { return cam && cam->AdjustCameraOffset(d > 0); };

    Item focus = SettingRow(look, c, page, "ForwardFocusRow", "Look ahead", -520);
    qm::UIToggle* toggle = ToggleOnRow(look, focus, "ForwardFocusToggle");
    settings->ForwardFocusToggle = toggle;
    toggle->onValueChanged.Add(page, [cam](const bool& on) {
        if (cam) cam->AdjustForwardFocus(on);
    });

    Item back = BackButton(look, c, page);
    // The order here is the order of the up and down moves, so it must follow the rows' y offsets
    // from top to bottom.
    Column({&zoom, &offset, &focus, &back});
    AddPage(c, page, opener, zoom);
}

void BuildSoundPage(const Look& look, MainUIController& c, qm::GameObject* panel, Item& opener) {
    qm::GameObject* page = SettingsPanel(look, panel, "SoundSettingsPanel", "SOUND");
    auto* settings = page->AddComponent<SoundSettingsPanel>();
    Item music = SettingRow(look, c, page, "MusicRow", "Music", -240);
    Item effects = SettingRow(look, c, page, "EffectsRow", "Effects", -400);
    qm::UISlider* sliders[2] = {};
    // Slot 0 is music and slot 1 effects. `row` is a reference to the item chosen, and the name,
    // the array slot and the listeners below all depend on this same numbering.
    for (int k = 0; k < 2; ++k) {
        Item& row = k == 0 ? music : effects;
        qm::UISlider* s =
            Slider(look, row.go, k == 0 ? "MusicSlider" : "EffectsSlider", {1, 0.5f}, {520, 64}, {-300, 0});
        sliders[k] = s;
        qm::Ref<qm::UISlider> ref(s);
        // The direction goes on as the number it is, not as a bool as on the camera page, because
        // StepSlider takes the step itself.
        row.menu->Adjust = [ref](int d) { return SoundSettingsPanel::StepSlider(ref.get(), d); };
    }
    settings->MusicSlider = sliders[0];
    settings->EffectsSlider = sliders[1];
    // Slider values go straight to SFXController's static functions, so these listeners capture
    // nothing and do not pass through the settings component.
    sliders[0]->onValueChanged.Add(page, [](const float& v) { SFXController::ChangeMusicVolume(v); });
    sliders[1]->onValueChanged.Add(page, [](const float& v) { SFXController::ChangeEffectsVolume(v); });
    Item back = BackButton(look, c, page);
    Column({&music, &effects, &back});
    AddPage(c, page, opener, music);
}

// Builds everything under one full-screen panel, so that a single SetActive shows or hides the
// whole menu. BuildMainPage comes first, because each settings page is hooked to an opener made
// there.
void BuildPauseMenu(const Look& look, MainUIController& c, qm::GameObject& ui) {
    qm::GameObject* panel = Stretch(&ui, "PausePanel");
    panel->AddComponent<PausePanelController>();
    c.PausePanel = panel->GetComponent<qm::UIRect>();
    qm::GameObject* bg = Stretch(panel, "PausePanelBG");
    auto* bgImage = bg->AddComponent<qm::UIImage>();
    // The dim over the game: the night's ink, most of the way opaque.
    bgImage->color = {pal::kInk.r, pal::kInk.g, pal::kInk.b, 0.8f};
    c.PausePanelBGImage = bgImage;
    // Both backgrounds are the same plain fill, so the dim comes from the image's colour alone.
    c.MobilePauseBG = look.solid;
    c.OtherPauseBG = look.solid;
    // Lives only until this function returns. A page may keep an item's object or components, but
    // not a reference to the Item.
    std::vector<Item> items;
    BuildMainPage(look, c, panel, items);
    // Finds an opener by its object's name, so the strings below must match those in BuildMainPage
    // exactly.
    auto opener = [&](const char* name) -> Item& {
        for (Item& i : items)
            if (i.go->name() == name) return i;
        // A name that matches nothing yields the first item, Resume, and the page would then be
        // hooked to that button without any error.
        return items.front();
    };
    // Page 0 the camera's, page 1 the sound's, then the touch buttons', the assists', the controls' and
    // the privacy page.
    BuildCameraPage(look, c, panel, opener("CameraButton"));
    BuildSoundPage(look, c, panel, opener("SoundButton"));
    BuildTouchButtonsPage(look, c, panel, opener("TouchButton"));
    BuildAssistsPage(look, c, panel, opener("AssistsButton"));
    BuildControlsPage(look, c, panel, opener("ControlsButton"));
    BuildPrivacyPage(look, c, panel, opener("PrivacyPageButton"));
    BuildDialog(look, c, panel);
    panel->SetActive(false);
}

// ---------------------------------------------------------------- banners and panels

void BuildOverlays(const Look& look, MainUIController& c, qm::GameObject& ui) {
    qm::GameObject* flash = Stretch(&ui, "DamageFlash");
    auto* f = flash->AddComponent<qm::UIImage>();
    f->color = {pal::Hex(0xac3232).r, pal::Hex(0xac3232).g, pal::Hex(0xac3232).b, 0};
    // The flash covers the whole screen even while its alpha is 0, so it must not catch the
    // presses meant for what lies under it.
    f->raycastTarget = false;
    c.DamageFlashImage = f;

    // The banner waits above the top edge and drops in.
    qm::GameObject* banner = Rect(&ui, "SecretFoundPanel", {0.5f, 1}, {760, 112}, {0, 120});
    look.Frame(*banner->AddComponent<qm::UIImage>(), look.panel);
    banner->GetComponent<qm::UIImage>()->raycastTarget = false;
    c.SecretFoundPanel = banner->GetComponent<qm::UIRect>();
    c.SecretFoundText =
        TextAt(banner, "SecretFoundText", "", 48, pal::kGold, {0.5f, 0.5f}, {720, 100}, {0, 0});

    c.SpeedRunTimeText =
        TextAt(&ui, "SpeedRunTimeText", "00:00:00", 56, pal::kWhite, {0.5f, 1}, {400, 80}, {0, -56});
    qm::GameObject* fps = Rect(&ui, "FPSCounter", {0.5f, 1}, {300, 50}, {0, -120});
    c.FPSCounter = fps;
    c.FPSText = Label(fps, "FPS", 32, pal::kGold);

    MainUIController* controller = &c;
    // The key instructions; no scene shows them yet.
    qm::GameObject* keys = Panel(look, &ui, "WebKeysInstructions", {900, 420});
    qm::UIText* kt = TextAt(keys, "Keys", "A D or arrows walk\nW jumps, Space shoots, E opens doors", 40,
                            pal::kIce, {0.5f, 1}, {820, 220}, {0, -140});
    kt->wordWrap = true;
    Item close = Button(look, c, keys, "CloseButton", "Close", {0.5f, 0}, {300, 96}, {0, 90});
    close.button->onClick.Add(keys, [controller] { controller->CloseWebKeys(); });
    c.WebKeysInstructions = keys;
    keys->SetActive(false);

    // The secret word: a field and its button, faded in over the paused game.
    qm::GameObject* word = Panel(look, &ui, "SecretWordEntryPanel", {960, 460});
    // The group gives the panel and all its children one shared alpha to fade by.
    c.SecretWordEntryPanel = word->AddComponent<qm::CanvasGroup>();
    TextAt(word, "Title", "Speak the secret word", 48, pal::kGold, {0.5f, 1}, {860, 80}, {0, -80});
    qm::GameObject* field = Rect(word, "SecretEntryField", {0.5f, 0.5f}, {640, 100}, {0, 10});
    look.Frame(*field->AddComponent<qm::UIImage>(), look.well);
    auto* tf = field->AddComponent<qm::UITextField>();
    tf->characterLimit = 32; // the phrase and room to spare
    qm::GameObject* typed = Stretch(field, "Text", 20);
    Label(typed, "", 48, pal::kWhite, qm::TextAlignment::MiddleLeft);
    // The field draws through two child objects. Both have the same inset, size and alignment, so
    // the hint stands just where the typed words will appear.
    tf->textObject = typed;
    qm::GameObject* placeholder = Stretch(field, "Placeholder", 20);
    Label(placeholder, "Type here", 48, pal::kSlate, qm::TextAlignment::MiddleLeft);
    tf->placeholder = placeholder;
    // Submitting from the field and pressing Enter below both end in CheckSecret. The typed text
    // is not passed along; the controller holds the field.
    tf->onSubmit.Add(word, [controller](const std::string&) { controller->CheckSecret(); });
    c.SecretEntryField = tf;
    Item enter = Button(look, c, word, "SubmitButton", "Enter", {0.5f, 0}, {300, 96}, {0, 80});
    enter.button->onClick.Add(word, [controller] { controller->CheckSecret(); });
    word->SetActive(false);
}

// ---------------------------------------------------------------- the layout editor

void BuildLayoutEditor(const Look& look, MainUIController& c, qm::GameObject& ui, const TouchButtonSet& b) {
    // Without a touch panel there is nothing to edit: no editor or instructions are made, and the
    // controller's two pointers to them are left as they were.
    if (!b.panel) return;
    auto* editor = b.panel->AddComponent<ChangeButtonSizeController>();
    c.ButtonPositionsManager = editor;
    c.MobileButtonsPanel = b.panel;
    // A missing button gives a null rect, so the editor's fields may be null.
    auto rect = [](qm::GameObject* go) { return go ? go->GetComponent<qm::UIRect>() : nullptr; };
    editor->OpenButton = rect(b.door);
    editor->LeftButton = rect(b.left);
    editor->RightButton = rect(b.right);
    editor->ShootButton = rect(b.shoot);
    editor->JumpButton = rect(b.jump);
    // Must come after the five rects are set, as it asks the editor for their positions, and
    // before a player can drag a button, so that the defaults are the HUD's own layout.
    editor->DefaultButtonPositions = editor->CurrentPositions();
    for (qm::GameObject* button : {b.door, b.left, b.right, b.shoot, b.jump}) {
        if (!button) continue;
        // The background child is optional. Only buttons that have one add to ButtonBGs, so its
        // indices need not match the order of the buttons.
        if (qm::GameObject* bg = button->transform().Find("EditBG")
                                     ? button->transform().Find("EditBG")->gameObject()
                                     : nullptr) {
            auto* img = bg->GetComponent<qm::UIImage>();
            look.Frame(*img, look.editBackground);
            editor->ButtonBGs.push_back(img);
        }
        auto* mb = button->AddComponent<MoveableButton>();
        mb->ChangeButtonSizeController = editor;
        mb->Button = rect(button);
        qm::Ref<MoveableButton> m(mb);
        // Each button given must already carry a UIButton, as its press and release events drive
        // the dragging.
        auto* ub = button->GetComponent<qm::UIButton>();
        ub->onPointerDown.Add(button, [m] {
            if (m) m->OnDown();
        });
        ub->onPointerUp.Add(button, [m] {
            if (m) m->OnUp();
        });
    }

    qm::GameObject* panel = Rect(&ui, "TouchLayoutInstructions", {0.5f, 1}, {1160, 330}, {0, -240});
    look.Frame(*panel->AddComponent<qm::UIImage>(), look.panel);
    qm::UIText* t = TextAt(panel, "Text", "Drag each button to where your thumb rests.", 44, pal::kIce,
                           {0.5f, 1}, {1060, 130}, {0, -90});
    t->wordWrap = true;
    ChangeButtonSizeController* ed = editor;
    Item defaults = Button(look, c, panel, "DefaultsButton", "Defaults", {0.5f, 0}, {400, 100}, {-230, 80});
    Item done = Button(look, c, panel, "DoneButton", "Done", {0.5f, 0}, {400, 100}, {230, 80});
    defaults.button->onClick.Add(panel, [ed] { ed->ApplyDefaults(); });
    done.button->onClick.Add(panel, [ed] { ed->ExitEditMode(); });
    // The instructions hang from the level UI, not from the touch panel, so the editor needs this
    // pointer to reach them.
    editor->Instructions = panel;
    panel->SetActive(false);
}

} // namespace

// The Look comes first, as every part built below takes its frames from it. It is a local shared
// by reference, so no handler may capture it.
void BuildInGameMenus(qm::GameObject& ui, MainUIController& c, const TouchButtonSet& buttons) {
    qm::Canvas* canvas = ui.GetComponent<qm::Canvas>();
    // With no canvas on the object the scale falls back to 1, and the controller's two canvas
    // pointers are null.
    Look look(canvas ? canvas->scaleFactor : 1);
    c.TheCanvas = canvas;
    c.CanvasScaler = canvas;
    BuildOverlays(look, c, ui);
    BuildLayoutEditor(look, c, ui, buttons);
    BuildPauseMenu(look, c, ui);
}
