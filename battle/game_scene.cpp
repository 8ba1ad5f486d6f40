/*
 * Builds the two match scenes entirely in code, from the camera and score plates to the controller
 * and its overlays. Build creates the object tree and fills the controller's fields with live
 * objects, such as markers and banner, and with templates, such as cards and result panel, whose
 * builders run later. Listeners then tie the end of the loading screen and of the exit overlay
 * back to the controller. The end-of-match objects come last, because they look up the controller
 * under the root and reuse the exit overlay. Register binds both scene names to the same Build,
 * with a flag for the cerbero variant.
 */
#include "battle/game_scene.h"

#include <string>

#include "battle/beat_manager.h"
#include "battle/game_arcade.h"
#include "battle/game_end_objects.h"
#include "battle/game_hud_parts.h"
#include "battle/game_result.h"
#include "battle/game_ui.h"
#include "battle/vibration_camera.h"
#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "cards/card_wrapper_entity.h"
#include "core/game_loading.h"
#include "core/loading_closing.h"
#include "core/screen_templates.h"
#include "foundation/delay.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Heights in world units: the camera sees from -5 to 5.
constexpr float kRowPlayer = -3.3f;
constexpr float kRowOpponent = 1.95f;  // clear under the plates' names
constexpr float kSlotSpacing = 2.1f;
// Five slots in the row and four in the stack beside it.
constexpr int kSlots = 9;
constexpr int kCerberoLooks = 3;

// No sorting layer is set here, so the order number decides what covers what: plates and their
// flash use 19 to 22, the veil 60, the ready sign 70, the beat banner 110 and 111, the result
// panel 130 to 132 and the exit doors 150 and 151. A new piece has to fit into this ladder.
Sprite* AddSprite(GameObject* o, const std::string& name, Vector2 size, Color color, int order) {
    auto* s = o->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->color = color;
    s->sortingOrder = order;
    return s;
}

TextMesh* AddText(GameObject* o, const std::string& text, float size, Color color, int order) {
    auto* t = o->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->color = color;
    t->sortingOrder = order;
    return t;
}

GameObject* Child(GameObject* parent, const std::string& name, Vector3 at) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    return g;
}

// Slots 1 to 5 in a row, 6 to 9 stacked beside it: the player's to the right, the opponent's to the left.
// A stack climbs towards the middle of the table, so the opponent's stays clear of the plates' names.
GameObject* Markers(GameObject* root, const char* name, float y, bool player) {
    GameObject* markers = Child(root, name, {0, 0, 0});
    for (int i = 1; i <= kSlots; ++i) {
        // Centred on slot 3: slot 1 stands at -4.2, slot 3 at 0 and slot 5 at 4.2.
        Vector3 at{(static_cast<float>(i) - 3) * kSlotSpacing, y, 0};
        if (i > 5) {
            const float side = player ? 1.0f : -1.0f;
            // One sign flips both the side and the climb. Slot 6 starts at 6.7 on the row's own
            // height; slot 9 reaches 7.75 and 0.45 higher for the player (-2.85), or -7.75 and
            // 0.45 lower for the opponent (1.5).
            at = {side * (6.7f + 0.35f * static_cast<float>(i - 6)),
                  y + side * 0.15f * static_cast<float>(i - 6), 0};
        }
        Child(markers, "Loc" + std::to_string(i), at);
    }
    return markers;
}

// A score plate: the portrait "Avatar", the points "Value" and the player's name under it.
GameObject* Plate(GameObject* parent, const char* name, float x, bool local) {
    GameObject* plate = Child(parent, name, {x, 4.25f, 0});
    AddSprite(plate, local ? "PlateLocal" : "PlateRemote", {3.4f, 1.1f}, {0.2f, 0.25f, 0.35f, 1}, 20)
        ->showLabel = false;
    // The plates mirror each other, with the portrait on the outer side and the points on the
    // inner one: the portraits end up at -6.9 and 6.9, the points at -4.9 and 4.9.
    GameObject* face = Child(plate, "Avatar", {local ? -1.1f : 1.1f, 0, 0});
    // AddSprite looks in the "ui" set, so the portrait is pointed at "avatars" straight
    // afterwards.
    AddSprite(face, "character_00", {0.9f, 0.9f}, Color::White(), 21)->SetSprite("avatars", "character_00");
    AddText(Child(plate, "Value", {local ? 0.9f : -0.9f, 0, 0}), "0", 0.55f, Color::White(), 22);
    GameObject* label = Child(plate, "Name", {0, -0.8f, 0});
    // Starts empty; the name component added below writes the player's name once the game data
    // exists.
    AddText(label, "", 0.3f, Color::White(), 22);
    if (local)
        label->AddComponent<KOTRIL_UpdateGameLocalName>();
    else
        label->AddComponent<KOTRIL_UpdateGameRemoteName>();
    return plate;
}

GameObject* Banner(GameObject* parent) {
    GameObject* banner = Child(parent, "AnimalsBeat", {0, 0, 0});
    // The animals come at the card picture's size: the banner shows them at less than half of it.
    banner->transform.SetLocalScale({0.45f, 0.45f, 1});
    auto* manager = banner->AddComponent<KOTRIL_BeatManager>();
    GameObject* lines = Child(banner, "Lines", {0, 0, 0});
    // Sized before the banner's scale: 39.5 * 0.45 is about 17.8, the width of the view. Its alpha
    // starts at 0, so the lines are there but unseen.
    auto* linesSprite = AddSprite(lines, "BeatLinesFill", {39.5f, 4.4f}, {1, 0.85f, 0.3f, 0}, 110);
    linesSprite->showLabel = false;
    lines->AddComponent<KOTRIL_BeatFX>();
    manager->_lines = lines;
    for (bool local : {true, false}) {
        GameObject* animal = Child(banner, local ? "LocalAnimal" : "RemoteAnimal", {0, 0, 0});
        auto* renderer = animal->AddComponent<SpriteRenderer>();
        renderer->sortingOrder = 111;
        // Disabled as well as transparent, so an animal shows only after both have been changed.
        renderer->rendererEnabled = false;
        renderer->color = {1, 1, 1, 0};
        auto* beat = animal->AddComponent<KOTRIL_Beat>();
        // The two animals get mirrored values, the local one from -9 to -2.6 and the remote one
        // from 9 to 2.6, so they stop on either side of the middle.
        beat->_moveFrom = local ? -9.0f : 9.0f;
        beat->_moveTo = local ? -2.6f : 2.6f;
        (local ? manager->_localAnimal : manager->_remoteAnimal) = animal;
    }
    return banner;
}

KOTRIL_LoadingClosing* ExitOverlay(GameObject* parent) {
    GameObject* loading = Child(parent, "LoadingToMainMenu", {0, 0, -1});
    auto* backdrop = AddSprite(loading, "Background", {40, 12}, {0, 0, 0, 1}, 150);
    backdrop->showLabel = false;
    auto* doors = loading->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Background = backdrop;
    // It stays up until the way out has left the scene: the match must not step again meanwhile.
    doors->_destroyWhenFinished = false;
    for (const char* side : {"Left", "Right"}) {
        GameObject* half = Child(loading, side, {0, 0, 0});
        auto* s = AddSprite(half, std::string("Door") + side, {4.5f, 10}, Color::White(), 151);
        // The pivots sit on the inner edges: with both halves at x 0, the left door covers -4.5 to
        // 0 and the right one 0 to 4.5, and they meet in the middle.
        s->pivot = {side[0] == 'L' ? 1.0f : 0.0f, 0.5f};
        (side[0] == 'L' ? doors->_Left : doors->_Right) = half;
    }
    loading->SetActive(false);
    return doors;
}

Template WithWrapper(const char* name, Template base, bool cerbero, int look) {
    // The base template and settings are captured by value, because the builder runs long after
    // this call has returned, once for each card made.
    return Template(name, [base, cerbero, look](GameObject* parent) {
        GameObject* card = Instantiate(base, parent);
        card->transform.SetLocalScale({0.3f, 0.3f, 1});
        card->AddComponent<KOTRIL_CardWrapperEntity>();
        // The look counts only here, which is why the other cards pass 0. Look 2, for example,
        // gives the picture "cerbero_2".
        if (cerbero) {
            auto* view = card->GetComponent<KOTRIL_CardEntity>();
            if (view) view->_isCerbero = true;
            // The cerbero's own picture: the record's picture is never loaded on these cards.
            if (GameObject* animal = card->Find("skin/animal"))
                if (auto* r = animal->GetComponent<SpriteRenderer>())
                    r->sprite = SpriteFrame::Placeholder("cerbero_" + std::to_string(look), {4.4f, 4.4f});
        }
        return card;
    });
}

// The flash on a plate when it takes a point.
Template PointFlash() {
    return Template("PointFX", [](GameObject* parent) {
        GameObject* fx = GameObject::Create("PointFX", parent);
        // One order below the plate and a little larger, 3.8 by 1.4 against 3.4 by 1.1, so when
        // centred on it the flash shows as a rim around it.
        AddSprite(fx, "PointFX", {3.8f, 1.4f}, {1, 0.9f, 0.3f, 0.6f}, 19)->showLabel = false;
        // Each flash schedules its own removal, so whoever creates it has nothing to clear up.
        Object::Destroy(fx, 0.4f);
        return fx;
    });
}

Template ValueSpot() {
    return Template("ValueSpot", [](GameObject* parent) {
        // KOTRIL_GameResult::Spot finds and replaces the previous count by this object name, so
        // the two must stay the same.
        GameObject* spot = GameObject::Create("ValueSpot", parent);
        AddText(spot, "", 0.6f, {1, 1, 0.4f, 1}, 132);
        spot->SetActive(false);
        return spot;
    });
}

}  // namespace

namespace GameScene {

Template MatchAnimalCard() {
    return WithWrapper("GameCard", KOTRIL_CardViewTemplates::Animal(), false, 0);
}
Template MatchSpecialCard() {
    return WithWrapper("GameSpecialCard", KOTRIL_CardViewTemplates::Special(), false, 0);
}
Template MatchBlackCard() {
    return WithWrapper("GameBlackCard", KOTRIL_CardViewTemplates::Black(), false, 0);
}
Template MatchCerberoCard(int index) {
    return WithWrapper("GameCardCerbero", KOTRIL_CardViewTemplates::Animal(), true, index);
}

Template ResultPanel() {
    return Template("GameResult", [](GameObject* parent) {
        // All parts are made inside the builder, so each panel owns its labels and banners and
        // shares none with another.
        GameObject* panel = Child(parent, "GameResult", {0, 0.3f, -2});
        AddSprite(panel, "ResultPanel", {9, 5}, {0.1f, 0.1f, 0.15f, 0.92f}, 130)->showLabel = false;
        auto* result = panel->AddComponent<KOTRIL_GameResult>();
        result->_templatesValueSpot = ValueSpot();
        GameObject* local = Child(panel, "LocalSkin", {-2.4f, 0.6f, 0});
        GameObject* remote = Child(panel, "RemoteSkin", {2.4f, 0.6f, 0});
        result->_localSkin = local;
        result->_remoteSkin = remote;
        result->_valueLocal = AddText(Child(local, "Value", {0, 0, 0}), "0", 1.1f, Color::White(), 131);
        result->_valueRemote = AddText(Child(remote, "Value", {0, 0, 0}), "0", 1.1f, Color::White(), 131);
        // Each pair joins the address of a result field to the name of its banner, so one loop
        // body builds and assigns all three.
        for (auto [field, name] : {std::pair{&result->_vittoria, "Vittoria"},
                                   {&result->_sconfitta, "Sconfitta"},
                                   {&result->_pareggio, "Pareggio"}}) {
            GameObject* banner = Child(panel, name, {0, -1.3f, 0});
            // Has to remain the first child: the victory branch of the count places its words
            // under child 0.
            Child(banner, "Spot", {0, 0, 0});
            banner->SetActive(false);
            *field = banner;
        }
        return panel;
    });
}

KOTRIL_GameArcade* Build(bool cerbero) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform.SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    // Half the height of the view: ten units from top to bottom and about 17.8 across at 16:9,
    // which the rows, plates and veil are laid out for.
    camera->orthographicSize = 5;
    camera->backgroundColor = {0.1f, 0.3f, 0.17f, 1};  // the table
    cameraObject->AddComponent<KOTRIL_VibrationCamera>()->_camera = cameraObject;

    GameObject* root = GameObject::Create(cerbero ? "GameCerbero" : "Game");

    GameObject* hud = Child(root, "GameUI", {0, 0, 0});
    auto* ui = hud->AddComponent<KOTRIL_GameUI>();
    ui->_skinLocal = Plate(hud, "Local", -5.8f, true);
    ui->_skinRemote = Plate(hud, "Remote", 5.8f, false);
    ui->_templatesFX = PointFlash();

    GameObject* veil = Child(root, "GameBlackBackground", {0, 0, 0});
    // The veil begins fully transparent. At order 60 it lies over the plates but under the ready
    // sign and the beat banner.
    veil->SetTag("GameBlackBackground");
    // Just the view (16:9 at five units up): every pixel of it is blended while it shows.
    AddSprite(veil, "Veil", {17.8f, 10}, {0, 0, 0, 0}, 60)->showLabel = false;
    veil->AddComponent<KOTRIL_GameBlackBackground>();

    GameObject* controllerObject = Child(root, "GameArcade", {0, 0, 0});
    // The controller sits on a child of the root, and GameEndObjects::Build finds it by searching
    // downwards from there.
    auto* arcade = controllerObject->AddComponent<KOTRIL_GameArcade>();
    arcade->_checkTutorial = false;
    arcade->_checkBot = true;
    arcade->_testWinSpecialCard = false;
    arcade->_defaultGameCard = MatchAnimalCard();
    arcade->_defaultGameSpecialCard = MatchSpecialCard();
    arcade->_defaultGameBlackCard = MatchBlackCard();
    // The cerbero scene gets three looks, numbered 0 to 2. The ordinary one gets a plain animal
    // card, so the list has an entry in both.
    if (cerbero) {
        for (int i = 0; i < kCerberoLooks; ++i)
            arcade->_defaultGameCardCerbero.push_back(MatchCerberoCard(i));
    } else {
        arcade->_defaultGameCardCerbero.push_back(MatchAnimalCard());
    }
    arcade->_playerLocators = Markers(root, "PlayerLocators", kRowPlayer, true);
    arcade->_opponentLocators = Markers(root, "OpponentLocators", kRowOpponent, false);
    GameObject* actions = Child(root, "ActionsLocators", {0, 0, 0});
    Child(actions, "LocBeginActionPlayer", {0, -1.45f, 0});
    Child(actions, "LocBeginActionOpponent", {0, 1.45f, 0});
    arcade->_actionsLocators = actions;
    // Templates are only recipes: no panel, message box or tutorial exists in the scene until one
    // is instantiated.
    arcade->_templatesResult = ResultPanel();
    arcade->_templatesMessageBox = ScreenTemplates::MessageBox();
    arcade->_templateTutorial = ScreenTemplates::Tutorial();
    arcade->_animalsBeat = Banner(root);

    GameObject* ready = Child(root, "Pronti", {0, 0, 0});
    AddText(ready, Util_Texts::getText(27035), 0.6f, {1, 0.9f, 0.3f, 1}, 70);
    auto* delay = ready->AddComponent<Util_Delay>();
    delay->_time = 1000;
    Ref<GameObject> sign(ready);
    // The sign hides itself when its delay ends. The listener holds a checked reference, so a sign
    // that is already gone is simply skipped.
    delay->_finished.AddListener([sign] {
        if (sign) sign->SetActive(false);
    });
    ready->SetActive(false);
    arcade->_prontMessage = ready;

    KOTRIL_LoadingClosing* exit = ExitOverlay(root);
    // Must be set before GameEndObjects::Build, which makes its own overlay and listener only when
    // it finds no doors here. In the other order there would be two overlays.
    arcade->_loadingToMainMenu = exit->GetGameObject();
    Ref<KOTRIL_GameArcade> self(arcade);
    exit->_finishedEvent.AddListener(
        [self] {
            if (self) self->HandleLoadingToMainMenu_Finished();
        },
        arcade);

    GameObject* loadingObject = Instantiate(ScreenTemplates::GameLoading(), root);
    // The match's EndLoading hangs on this event; if the template yields no loading component,
    // nothing is hooked up here.
    if (auto* loading = loadingObject ? loadingObject->GetComponent<KOTRIL_GameLoading>() : nullptr) {
        loading->_finishedEvent.AddListener(
            [self] {
                if (self) self->EndLoading();
            },
            arcade);
    }

    // Comes after the controller and exit overlay are in place, since it reads both; without a
    // controller under the root it logs an error and adds nothing.
    GameEndObjects::Build(root);
    return arcade;
}

void Register() {
    // The flag changes just two things in Build: the root's name, which matches the scene's, and
    // the list of cerbero cards.
    SceneManager::Register("Game", [] { Build(false); });
    SceneManager::Register("GameCerbero", [] { Build(true); });
}

}  // namespace GameScene
