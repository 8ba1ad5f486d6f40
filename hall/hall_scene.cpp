#include "hall/hall_scene.h"

#include <algorithm>
#include <vector>

#include "accounts/account_templates.h"
#include "accounts/avatar_enemy_profile.h"
#include "accounts/favorite_star.h"
#include "accounts/profile_templates.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/loading_closing.h"
#include "core/model/italian.h"
#include "core/screen_templates.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/pieces/button_dungeon_nuovo.h"
#include "foundation/label.h"
#include "foundation/texts.h"
#include "foundation/tween_move.h"
#include "hall/hall_figures_stage.h"
#include "hall/hall_lists.h"
#include "hall/hall_panels.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "hall/pieces/scroll.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/sorting_layers.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/check_new_challenge.h"
#include "server/dungeon_game_data_loader.h"
#include "server/menu_update_wifi.h"
#include "server/message_alert_changed_version.h"

namespace {

// The template with its object tagged (and renamed when a name is given).
Template Tagged(Template inner, std::string tag, std::string name = "") {
    return Template(inner.Name(), [inner, tag, name](GameObject* parent) {
        GameObject* g = inner.GetBuilder()(parent);
        if (g) {
            g->SetTag(tag);
            if (!name.empty()) g->SetName(name);
        }
        return g;
    });
}

TextMesh* FromTable(TextMesh* text, int code) {
    return Util_Label::Caption(text, code);
}

// Stands in for the opening overlay where the account side is built alone: the hall opens at its start.
class OpenAtStart : public Component {
public:
    Ref<KOTRIL_MainMenuController> hall;
    void Start() override {
        if (hall) hall->OnLoadingOpened();
    }
};

// Where a layer's drawings go: its drawing layer and the band of orders the hall keeps for it. A part whose
// drawings lie outside the band is moved into it from `start`, its drawings keeping their distances.
struct Band {
    const char* drawLayer;
    int low, high, start;
};

Band BandOf(HallScene::Layer layer) {
    using L = HallScene::Layer;
    switch (layer) {
        case L::kHall:
            return {"Default", -100, 100, 50};
        case L::kForm:
            return {"Default", 100, 200, 100};
        case L::kBox:
            return {"FormMessageBox", -1000, 1000, 0};
        case L::kDoors:
            break;
    }
    return {"Doors", -1000, 1000, 0};
}

// An invisible picture over the whole screen at the bottom of a form: the touches meant for what lies under
// the form end on it.
void AddTouchBlocker(GameObject* form, int order) {
    auto* g = GameObject::Create("TouchBlocker", form);
    g->transform.SetLocalPosition({0, 0, 0.5f});
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", "TouchBlocker");
    s->size = {40, 20};
    s->color = {0, 0, 0, 0};
    s->showLabel = false;
    s->sortingOrder = order;
    g->AddComponent<BoxCollider>()->size = {40, 20, 0};
    g->AddComponent<TouchItem>();
}

}  // namespace

namespace HallScene {

void PutOnLayer(GameObject* part, Layer layer) {
    if (!part) return;
    if (layer == Layer::kDoors) SortingLayers::Add("Doors");
    const Band band = BandOf(layer);
    const std::vector<Drawable*> drawings = part->GetComponentsInChildren<Drawable>(true);
    int low = band.high, high = band.low;
    bool outside = false;
    for (Drawable* d : drawings) {
        low = std::min(low, d->sortingOrder);
        high = std::max(high, d->sortingOrder);
        outside = outside || d->sortingOrder < band.low || d->sortingOrder >= band.high;
    }
    for (Drawable* d : drawings) {
        d->sortingLayerName = band.drawLayer;
        if (outside) d->sortingOrder = std::min(band.start + d->sortingOrder - low, band.high - 1);
    }
    if (layer == Layer::kForm) AddTouchBlocker(part, drawings.empty() || outside ? band.start : low);
}

Template OnLayer(Template source, Layer layer) {
    return Template(source.Name(), [source, layer](GameObject* parent) {
        GameObject* g = source.GetBuilder()(parent);
        PutOnLayer(g, layer);
        return g;
    });
}

KOTRIL_MainMenuController* BuildAccountSide(GameObject* root) {
    KOTRIL_MainMenuController* hall = BuildAccountObjects(root);
    root->AddComponent<OpenAtStart>()->hall = Ref<KOTRIL_MainMenuController>(hall);
    return hall;
}

KOTRIL_MainMenuController* BuildAccountObjects(GameObject* root) {
    KOTRIL_AccountTemplates::BuildKeyboard(root);  // drawn in the form band, over the form it types into

    auto* logout = GameObject::Create("buttonLogout", root);
    logout->transform.SetLocalPosition({6.2f, 4.2f, 0});
    auto* sprite = logout->AddComponent<Sprite>();
    sprite->SetSprite("ui", "ButtonLogout");
    sprite->size = {2.2f, 0.7f};
    sprite->sortingOrder = 20;
    auto* label = GameObject::Create("Text", logout)->AddComponent<TextMesh>();
    FromTable(label, 20026);
    label->characterSize = 0.3f;
    label->sortingOrder = 21;
    logout->AddComponent<BoxCollider>()->size = {2.2f, 0.7f, 0};
    auto* button = logout->AddComponent<TouchItem>();
    logout->SetActive(false);  // shown once logged on

    auto* hall = root->AddComponent<KOTRIL_MainMenuController>();
    hall->_mainMenuTemplate = OnLayer(KOTRIL_AccountTemplates::FirstMenu(), Layer::kForm);
    hall->_dialogLoginTemplate = OnLayer(KOTRIL_AccountTemplates::DialogLogin(), Layer::kForm);
    hall->_messageBoxTemplate =
        OnLayer(Tagged(KOTRIL_AccountTemplates::MessageBox(), "MessageBox"), Layer::kBox);
    hall->_messageQuestionTemplate =
        OnLayer(Tagged(KOTRIL_AccountTemplates::QuestionBox(), "MessageBox"), Layer::kBox);
    hall->_attendereTemplate = OnLayer(KOTRIL_AccountTemplates::Attendere(), Layer::kBox);
    hall->_recoverPasswordTemplate = OnLayer(KOTRIL_AccountTemplates::RecoverPassword(), Layer::kForm);
    hall->_tutorialTemplate = OnLayer(Tagged(ScreenTemplates::Tutorial(), "Tutorial"), Layer::kForm);
    GameObject* registerForm = KOTRIL_AccountTemplates::BuildRegisterForm(root);
    PutOnLayer(registerForm, Layer::kForm);
    hall->_formRegister = Ref<GameObject>(registerForm);
    hall->_buttonLogout = Ref<GameObject>(logout);
    button->OnClick.Add(hall, &KOTRIL_MainMenuController::HandleButtons_OnButtonLogout);
    HallLists::BuildTemplates(root);
    return hall;
}

}  // namespace HallScene

namespace {

Sprite* Art(GameObject* g, const std::string& name, Vector2 size, int order) {
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->sortingOrder = order;
    return s;
}

TextMesh* Text(GameObject* parent, const std::string& name, const std::string& text, Vector3 at, float size,
               int order) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->sortingOrder = order;
    return t;
}

// A bar button: picture, label, collider; its click runs the bar's call.
TouchItem* BarButton(GameObject* parent, const std::string& name, const std::string& label, Vector3 at,
                     KOTRIL_MainMenuButtons* bar, void (KOTRIL_MainMenuButtons::*call)(),
                     Vector2 size = {1.9f, 0.7f}) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    Art(g, "Button" + name, size, 10)->showLabel = false;
    Text(g, "Text", label, {0, 0, -0.01f}, 0.26f, 11);
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    auto* item = g->AddComponent<TouchItem>();
    item->OnClick.Add(bar, call);
    return item;
}

// A placeholder dialog: a panel with a caption and one button, tagged as given.
GameObject* Dialog(GameObject* parent, const std::string& name, const std::string& caption,
                   const std::string& tag) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition({0, 0, -2});
    Art(g, "Panel", {7, 4}, 101)->showLabel = false;
    Text(g, "caption", caption, {0, 1.2f, -0.01f}, 0.35f, 102);
    g->AddComponent<BoxCollider>()->size = {7, 4, 0};  // swallows touches meant for the hall
    g->AddComponent<TouchItem>();
    if (!tag.empty()) g->SetTag(tag);
    return g;
}

Template AlertChangedVersion() {
    return Template("AlertChangedVersion", [](GameObject* parent) {
        GameObject* g = Dialog(parent, "AlertChangedVersion", Util_Texts::getText(27021), "MessageBox");
        Text(g, "text", Util_Texts::getText(27022), {0, 0.2f, -0.01f}, 0.28f, 102);
        auto* alert = g->AddComponent<KOTRIL_MessageAlertChangedVersion>();
        auto* exit = GameObject::Create("buttonExit", g);
        exit->transform.SetLocalPosition({0, -1.2f, -0.02f});
        Art(exit, "Button", {2.2f, 0.6f}, 103);
        Text(exit, "text", Util_Texts::getText(KOTRIL_FormMessageBox::kTextOK), {0, 0, -0.01f}, 0.28f, 104);
        exit->AddComponent<BoxCollider>()->size = {2.2f, 0.6f, 0};
        exit->AddComponent<TouchItem>()->OnClick.Add(alert, &KOTRIL_MessageAlertChangedVersion::Exit);
        return g;
    });
}

// The same overlay with its figure and hand on the other side.
Template RightOverlay(const std::string& name) {
    Template left = ScreenTemplates::Tutorial();
    return Template(name, [left, name](GameObject* parent) {
        GameObject* g = left.GetBuilder()(parent);
        g->SetName(name);
        g->SetTag("Tutorial");
        for (const char* part : {"skin/Figure", "skin/Hand"})
            if (GameObject* p = g->Find(part))
                p->transform.SetLocalPosition({-p->transform.LocalPosition().x,
                                               p->transform.LocalPosition().y,
                                               p->transform.LocalPosition().z});
        return g;
    });
}

// The profile a pressed figure opens: the player's look and results with the star, Challenge and Exit, over
// a veil that dims the inert hall. Nothing in the hall erases another player, so that button is not
// offered; the profile's boxes and the star's question draw over it.
Template FigureProfile() {
    const Template profile = KOTRIL_ProfileTemplates::ServerProfile();
    return Template(profile.Name(), [profile](GameObject* parent) {
        GameObject* g = profile.GetBuilder()(parent);
        if (!g) return g;
        auto* veil = GameObject::Create("Veil", g);
        veil->transform.SetLocalPosition({0, 0, 0.6f});
        Sprite* dim = Art(veil, "Background", {40, 20}, 0);
        dim->color = {0, 0, 0, 0.5f};
        dim->showLabel = false;
        if (GameObject* erase = g->Find("Buttons/Erase")) erase->SetActive(false);
        if (auto* dialog = g->GetComponent<KOTRIL_AvatarEnemyProfile>())
            dialog->_templatesDialogMessageBox =
                HallScene::OnLayer(dialog->_templatesDialogMessageBox, HallScene::Layer::kBox);
        if (GameObject* favourite = g->Find("favourite"))
            if (auto* star = favourite->GetComponent<KOTRIL_FavoriteStar>())
                star->_questionTemplate = HallScene::OnLayer(star->_questionTemplate, HallScene::Layer::kBox);
        return g;
    });
}

// Slides its object off to one side over half a second, then tells its object it has finished.
class HalfSlide : public Component {
public:
    float toX = 0;
    void Start() override { StartRoutine(Slide(Ref<HalfSlide>(this))); }

private:
    static Routine Slide(Ref<HalfSlide> self) {
        const float from = self->GetTransform().LocalPosition().x;
        for (float t = 0; self && t < 1;) {
            t = std::min(1.0f, t + Time::deltaTime * 2);
            self->GetTransform().SetLocalPosition({from + (self->toX - from) * t,
                                                   self->GetTransform().LocalPosition().y,
                                                   self->GetTransform().LocalPosition().z});
            co_await NextFrame();
        }
        if (self) self->GetGameObject()->SendMessage("AnimationFinished");
    }
};

// The overlay that opens the hall: two halves slide apart, then the hall is told it is open.
void OpeningOverlay(GameObject* root, KOTRIL_MainMenuController* hall) {
    auto* g = GameObject::Create("LoadingOpening", root);
    auto* opening = g->AddComponent<KOTRIL_LoadingOpening>();
    for (const char* side : {"Left", "Right"}) {
        auto* half = GameObject::Create(side, g);
        const bool left = side[0] == 'L';
        half->transform.SetLocalPosition({left ? -4.5f : 4.5f, 0, -5});
        Art(half, std::string("Door") + side, {9, 10}, 60);
        half->AddComponent<HalfSlide>()->toX = left ? -14.0f : 14.0f;
        if (left) {
            half->AddComponent<KOTRIL_LoadingLeftOpen>();
            opening->_animatorLeft = half;
        } else {
            half->AddComponent<KOTRIL_LoadingRightOpen>();
            opening->_animatorRight = half;
        }
    }
    HallScene::PutOnLayer(g, HallScene::Layer::kDoors);
    Ref<KOTRIL_MainMenuController> target(hall);
    opening->_finishedEvent.AddListener(
        [target] {
            if (target) target->OnLoadingOpened();
        },
        hall);
}

// A closing overlay, hidden; shown, its doors run and their end loads the scene.
Ref<GameObject> ClosingOverlay(GameObject* root, const std::string& name, KOTRIL_MainMenuController* hall,
                               void (KOTRIL_MainMenuController::*load)()) {
    auto* g = GameObject::Create(name, root);
    g->transform.SetLocalPosition({0, 0, -6});
    auto* backdrop = Art(g, "Background", {40, 12}, 70);
    backdrop->color = {0, 0, 0, 1};
    backdrop->showLabel = false;
    auto* doors = g->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Background = backdrop;
    for (const char* side : {"Left", "Right"}) {
        auto* half = GameObject::Create(side, g);
        Art(half, std::string("Door") + side, {4.5f, 10}, 71)->pivot = {side[0] == 'L' ? 1.0f : 0.0f, 0.5f};
        (side[0] == 'L' ? doors->_Left : doors->_Right) = half;
    }
    HallScene::PutOnLayer(g, HallScene::Layer::kDoors);
    Ref<KOTRIL_MainMenuController> target(hall);
    doors->_finishedEvent.AddListener(
        [target, load] {
            if (target) (target.Get()->*load)();
        },
        hall);
    g->SetActive(false);
    return Ref<GameObject>(g);
}

}  // namespace

namespace HallScene {

KOTRIL_MainMenuController* Build(GameObject* root) {
    using B = KOTRIL_MainMenuButtons;
    using C = KOTRIL_MainMenuController;
    const bool italian = KOTRIL_ITALIAN::IsItalian();

    auto* background = GameObject::Create("Background", root);
    background->transform.SetLocalPosition({0, 0, 5});
    Art(background, italian ? "HallBackground.IT" : "HallBackground", {17.8f, 10}, -10)->color = {0.18f, 0.3f,
                                                                                                  0.22f, 1};
    FromTable(Text(root, "Title", "", {0, 4.4f, 0}, 0.45f, 5), 27004);

    KOTRIL_MainMenuController* hall = BuildAccountObjects(root);
    KOTRIL_DungeonGameDataLoader::Install();
    GameObject::Create("DungeonGameData")->AddComponent<KOTRIL_DungeonGameData>();  // kept across scenes

    // The view the drag-pan would move; it stays off (the view fits the screen).
    auto* view = GameObject::Create("HallView", root);
    auto* scroll = view->AddComponent<KOTRIL_Scroll>();
    scroll->SetEnabled(false);
    hall->_hallScroll = Ref<KOTRIL_Scroll>(scroll);

    auto* stage = GameObject::Create("Stage", view);
    // The figure places, the figure template and the daily dialog.
    HallFiguresStage::Build(stage, hall);

    // The bar: its own buttons are its children; the rest lie elsewhere and are listed as external.
    auto* barObject = GameObject::Create("Buttons", root);
    auto* bar = barObject->AddComponent<KOTRIL_MainMenuButtons>();
    const float y = -4.3f;
    // The bar's captions, by text number.
    const auto captioned = [](TouchItem* item, int code) {
        FromTable(item->GetGameObject()->Find("Text")->GetComponent<TextMesh>(), code);
        return item;
    };
    captioned(BarButton(barObject, "Deck", "", {-7.6f, y, 0}, bar, &B::CallButtonDeck), 27005);
    captioned(BarButton(barObject, "Shop", "", {-5.6f, y, 0}, bar, &B::CallButtonShop), 27006);
    captioned(BarButton(barObject, "Battle", "", {-3.6f, y, 0}, bar, &B::CallButtonBattle), 27007);
    TouchItem* training =
        captioned(BarButton(barObject, "Training", "", {-1.6f, y, 0}, bar, &B::CallButtonTraining), 27008);
    {
        // The dungeon's "new" badge, until the dungeon has been opened once.
        auto* badge = GameObject::Create("Nuovo", training->GetGameObject());
        badge->transform.SetLocalPosition({0.8f, 0.35f, -0.02f});
        Art(badge, "BadgeNew", {0.4f, 0.4f}, 12);
        training->GetGameObject()->AddComponent<KOTRIL_ButtonDungeonNuovo>()->_nuovoAlert =
            Ref<GameObject>(badge);
    }
    captioned(BarButton(barObject, "Profile", "", {0.4f, y, 0}, bar, &B::CallButtonProfile), 27009);
    captioned(BarButton(barObject, "VS", "", {2.4f, y, 0}, bar, &B::CallButtonVS), 27010);
    captioned(BarButton(barObject, "Reload", "", {4.4f, y, 0}, bar, &B::CallButtonReload), 27011);
    captioned(BarButton(barObject, "NewCard", "", {6.4f, y, 0}, bar, &B::CallButtonNewCard), 27012);
    BarButton(barObject, "BackHall", "<", {-7.9f, -0.8f, 0}, bar, &B::CallButtonBackHall, {0.8f, 1.2f});
    BarButton(barObject, "ForwardHall", ">", {7.9f, -0.8f, 0}, bar, &B::CallButtonForwardHall, {0.8f, 1.2f});
    captioned(BarButton(barObject, "BlackCounter", "", {7.4f, 3.2f, 0}, bar, &B::CallButtonBlackCounter),
              27013);

    auto* bottom = GameObject::Create("BottomButtons", root);
    for (auto [name, text, x, call] : {std::tuple{"More", 27014, -3.0f, &B::CallButtonMore},
                                       std::tuple{"Notice", 27015, -1.0f, &B::CallButtonNotice},
                                       std::tuple{"Leaderboard", 27016, 1.0f, &B::CallButtonLeaderboard},
                                       std::tuple{"Favorites", 27017, 3.0f, &B::CallButtonFavorite}})
        bar->_externalButtons.emplace_back(
            captioned(BarButton(bottom, name, "", {x, -3.4f, 0}, bar, call), text));
    hall->_bottomButtons = Ref<GameObject>(bottom);
    if (TouchItem* logout = hall->_buttonLogout ? hall->_buttonLogout->GetComponent<TouchItem>() : nullptr)
        bar->_externalButtons.emplace_back(logout);
    // Social-network login is not offered: its buttons stay hidden.
    hall->_buttonFacebookLogin = Ref<GameObject>(GameObject::Create("buttonFacebookLogin", root));
    hall->_buttonFacebookLogout = Ref<GameObject>(GameObject::Create("buttonFacebookLogout", root));
    hall->_buttonFacebookLogin->SetActive(false);
    hall->_buttonFacebookLogout->SetActive(false);
    hall->_buttons = Ref<GameObject>(barObject);

    // The side view: VS opens it over the stage, its back button closes it.
    auto* side = GameObject::Create("SideView", root);
    Art(side, "SideView", {12, 5.5f}, 8)->showLabel = false;
    FromTable(Text(side, "Text", "", {0, 1.5f, -0.01f}, 0.32f, 9), 27018);
    bar->_externalButtons.emplace_back(
        captioned(BarButton(side, "Back", "", {0, -1.6f, -0.01f}, bar, &B::CallButtonBack), 27019));
    PutOnLayer(side, Layer::kForm);
    side->SetActive(false);
    hall->_sideViewHide = {Ref<GameObject>(stage), Ref<GameObject>(barObject->Find("BackHall")),
                           Ref<GameObject>(barObject->Find("ForwardHall"))};
    hall->_sideViewShow = {Ref<GameObject>(side)};

    // The black-card counter (hidden until it slides in), the prize screen (inactive), the challenge badge.
    // The counter slides between x 1 (hidden) and -1.87 (shown) of its holder: hidden past the right edge,
    // shown whole inside it, under the black cards button.
    auto* counterHolder = GameObject::Create("BlackCardCounter", root);
    counterHolder->transform.SetLocalPosition({9.4f, 2.3f, -0.5f});
    if (GameObject* counter = Instantiate(KOTRIL_CardBlackProgressBar::BarTemplate(), counterHolder)) {
        hall->_blackCardCounter =
            Ref<KOTRIL_CardBlackProgressBar>(counter->GetComponent<KOTRIL_CardBlackProgressBar>());
        // The timed slide's two halves, off until used.
        auto* in = counter->AddComponent<Util_TweenMoveX>();
        in->SetEnabled(false);
        in->_nodes = {{1, -1.87f, 1, 0}};
        auto* out = counter->AddComponent<Util_TweenMoveX2>();
        out->SetEnabled(false);
        out->_nodes = {{-1.87f, 1, 1, 0}};
        // Shown by the logon: it reads the player's counter when it starts.
        counter->SetActive(false);
    }
    KOTRIL_WinBlackCard* win = KOTRIL_WinBlackCard::Build(root);
    PutOnLayer(win->GetGameObject(), Layer::kForm);
    win->GetGameObject()->SetActive(false);
    hall->_blackCardsWin = Ref<KOTRIL_WinBlackCard>(win);
    auto* badge = GameObject::Create("NewChallenge", root);
    badge->transform.SetLocalPosition({-3.6f, -3.8f, -0.1f});
    badge->AddComponent<KOTRIL_CheckNewChallenge>();
    hall->_newChallengeController = Ref<GameObject>(badge);
    hall->_newsObject = Ref<GameObject>(HallPanels::NewsMark(root));
    // The connectivity icon: whether the server answers; offline it takes itself away.
    auto* wifi = GameObject::Create("Wifi", root);
    wifi->transform.SetLocalPosition({-8.3f, 4.4f, -0.1f});
    auto* icon = wifi->AddComponent<KOTRIL_MenuUpdateWifi>();
    for (auto [name, field] : {std::pair{"WifiOn", &icon->_on}, std::pair{"WifiOff", &icon->_off}}) {
        auto* state = GameObject::Create(name, wifi);
        Art(state, name, {0.5f, 0.5f}, 12);
        *field = Ref<GameObject>(state);
    }
    PutOnLayer(wifi, Layer::kHall);
    if (GameObject* coins = Instantiate(ScreenTemplates::CoinCounter(), root)) {
        coins->transform.SetLocalPosition({3.4f, 4.3f, 0});  // clear of the logout button
        PutOnLayer(coins, Layer::kHall);
        // Its store window opens over the whole hall.
        PutOnLayer(coins->Find("CoinStore"), Layer::kBox);
    }

    // The settings, credits, news and chooser templates, the banner, the marks and the bar's small panels.
    HallPanels::Build(root, hall);

    // Templates.
    // The new cards' box: OK and its close, both heard by the hall.
    hall->_messageBoxLargeTemplate =
        OnLayer(Tagged(ScreenTemplates::NoticeBox(), "MessageBox", "MessageBoxLarge"), Layer::kBox);
    hall->_messageBoxStoreErrorTemplate =
        OnLayer(Tagged(KOTRIL_AccountTemplates::MessageBox(), "MessageBox", "StoreError"), Layer::kBox);
    hall->_messageExitTemplate =
        OnLayer(Tagged(KOTRIL_AccountTemplates::QuestionBox(), "MessageBox", "MessageExit"), Layer::kBox);
    hall->_alertChangedVersionTemplate = OnLayer(AlertChangedVersion(), Layer::kBox);
    hall->_updateCardsTemplate =
        OnLayer(Template("UpdateCards",
                         [](GameObject* parent) {
                             return Dialog(parent, "UpdateCards", Util_Texts::getText(27023), "Download");
                         }),
                Layer::kBox);
    hall->_avatarProfileTemplate = OnLayer(KOTRIL_ProfileTemplates::OwnProfile(), Layer::kForm);
    hall->_avatarEnemyProfileTemplate = OnLayer(FigureProfile(), Layer::kForm);
    hall->_dailyTemplate = OnLayer(hall->_dailyTemplate, Layer::kForm);
    auto* overlays = GameObject::Create("Overlays", root);
    overlays->transform.SetLocalPosition({0, 0, -4});
    hall->_tutorialLeftParent = Ref<GameObject>(overlays);
    hall->_tutorialLeftTemplate =
        OnLayer(Tagged(ScreenTemplates::Tutorial(), "Tutorial", "TutorialLeft"), Layer::kForm);
    hall->_tutorialRightTemplate = OnLayer(RightOverlay("TutorialRight"), Layer::kForm);
    hall->_tutorialDungeonTemplate =
        OnLayer(Tagged(ScreenTemplates::Tutorial(), "Tutorial", "TutorialDungeon"), Layer::kForm);

    // The loading overlays; the opening one comes last so that it draws over everything.
    // The doors draw over everything, on a layer of their own.
    hall->_loadingToDeck = ClosingOverlay(root, "LoadingToDeck", hall, &C::OnLoadDeck);
    hall->_loadingToDeckGame = ClosingOverlay(root, "LoadingToDeckGame", hall, &C::OnLoadDeckGame);
    hall->_loadingToGame = ClosingOverlay(root, "LoadingToGame", hall, &C::OnLoadGame);
    hall->_loadingToShop = ClosingOverlay(root, "LoadingToShop", hall, &C::OnLoadShop);
    hall->_loadingToDungeon = ClosingOverlay(root, "LoadingToDungeon", hall, &C::OnLoadDungeon);
    OpeningOverlay(root, hall);
    return hall;
}

}  // namespace HallScene
