#include "dungeon/dungeon_game_scene.h"

#include <string>
#include <utility>

#include "accounts/avatar_templates.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/loading_closing.h"
#include "core/scene_parts.h"
#include "core/screen_templates.h"
#include "dungeon/dungeon_ambient.h"
#include "dungeon/dungeon_cameras.h"
#include "dungeon/dungeon_door.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_mission_object.h"
#include "dungeon/dungeon_radar.h"
#include "dungeon/dungeon_room.h"
#include "dungeon/dungeon_screen_info.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/forziere.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_mission_objects.h"
#include "foundation/camera_blur.h"
#include "foundation/camera_save_scroll.h"
#include "foundation/texts.h"
#include "foundation/tween_alpha.h"
#include "foundation/tween_scale.h"
#include "hall/pieces/scroll.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/sorting_layers.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/timeline.h"
#include "platform/toolkit/touch_item.h"
#include "server/check_challenge.h"

namespace {

using ScenePart::AddPicture;
using ScenePart::Label;
using M = KOTRIL_DungeonMain;

// The room is larger than the screen: the drag-pan shows the rest of it.
constexpr Vector2 kRoomSize = {21.8f, 15.8f};
constexpr float kRoomCentreY = -0.9f;

// A touch control: picture, caption child "Text", collider and touch item.
TouchItem* Control(GameObject* parent, const std::string& name, Vector3 at, const std::string& caption,
                   Vector2 size, int order) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    AddPicture(g, name, size, order, caption.empty());
    if (!caption.empty()) Label(g, "Text", {0, 0, -0.05f}, 0.22f, caption, order + 1)->color = Color::Black();
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    return g->AddComponent<TouchItem>();
}

template <class C>
void OnClick(TouchItem* item, C* target, void (C::*method)()) {
    item->OnClick.Add(target, method);
}

// The opening effect of a door: a flash that grows and fades, then removes itself.
Template DoorEffect() {
    return Template("DoorOpenFX", [](GameObject* parent) {
        auto* g = GameObject::Create("DoorOpenFX", parent);
        g->SetActive(false);
        AddPicture(g, "DoorOpenFX", {2.2f, 2.6f}, 4, false)->color = {1, 0.9f, 0.5f, 0.8f};
        auto* timeline = g->AddComponent<Timeline>();
        TimelineClip clip;
        clip.name = "Open";
        clip.scale.Add(0, {0.6f, 0.6f, 1});
        clip.scale.Add(0.8f, {1.4f, 1.4f, 1});
        clip.alpha.Add(0, 0.9f);
        clip.alpha.Add(0.8f, 0);
        timeline->AddClip(std::move(clip));
        timeline->defaultClip = "Open";
        static const int kEndKey = 0;
        timeline->OnFinished.Add(g, &kEndKey, [g](std::string) { Object::Destroy(g); });
        return g;
    });
}

void Door(GameObject* view, KOTRIL_DungeonRoom* room, const char* name, Vector3 at,
          Ref<KOTRIL_DungeonDoor> KOTRIL_DungeonRoom::*field) {
    auto* g = GameObject::Create(name, view);
    g->transform.SetLocalPosition(at);
    auto* door = g->AddComponent<KOTRIL_DungeonDoor>();
    door->_openFX = DoorEffect();
    auto* icons = GameObject::Create("IconDoorOpenClose", g);
    TouchItem* close = Control(icons, "Close", {0, 0, -0.1f}, "", {1.4f, 1.8f}, 3);
    close->GetComponent<Sprite>()->color = {0.45f, 0.3f, 0.2f, 1};
    OnClick(close, door, &KOTRIL_DungeonDoor::ClosePressed);
    // The open doorway is painted dark with footsteps through it.
    TouchItem* open = Control(icons, "Open", {0, 0, -0.1f}, "", {1.4f, 1.8f}, 3);
    OnClick(open, door, &KOTRIL_DungeonDoor::OpenPressed);
    open->GetGameObject()->SetActive(false);
    g->SetActive(false);
    room->*field = Ref<KOTRIL_DungeonDoor>(door);
}

// The figure: the stage figure reporting taps at once, with a shrink for a just-beaten opponent. Its
// strength bars and the arrow over them sit just above the maze's looks, which are shorter than a figure.
Template Figure() {
    return Template("DungeonAvatar", [](GameObject* parent) {
        GameObject* g = Instantiate(KOTRIL_AvatarTemplates::StageFigure(true), parent);
        if (!g) return g;
        // Each look is a square picture standing on the figure's shadow; the bars sit right on it, the arrow
        // over them.
        for (const char* looks : {"Dungeons", "Totems"})
            if (GameObject* holder = g->Find(looks)) {
                holder->transform.SetLocalPosition({0, -0.35f, 0});
                for (Sprite* look : holder->GetComponentsInChildren<Sprite>(true))
                    look->size = {look->size.x, look->size.x};
            }
        if (GameObject* bars = g->Find("Values")) bars->transform.SetLocalPosition({0, 0.8f, 0});
        if (GameObject* arrow = g->Find("selector/arrow")) arrow->transform.SetLocalPosition({0, 2.7f, 0});
        DungeonAmbient::BlinkTotems(g);
        auto* tween = g->AddComponent<Util_TweenScale>();
        tween->_nodes = {{{1, 1, 1}, {1.2f, 1.2f, 1}, 0.3f, 0}, {{1.2f, 1.2f, 1}, {0, 0, 1}, 0.6f, 0}};
        tween->SetEnabled(false);
        return g;
    });
}

Template Chest() {
    return Template("Forziere", [](GameObject* parent) {
        auto* g = GameObject::Create("Forziere", parent);
        g->SetActive(false);
        const std::pair<const char*, Color> icons[] = {{"Closed", {0.55f, 0.35f, 0.15f, 1}},
                                                       {"Opened", {0.9f, 0.75f, 0.2f, 1}},
                                                       {"OpenedWithAnimation", {1, 0.85f, 0.3f, 1}},
                                                       {"Used", {0.4f, 0.4f, 0.4f, 1}}};
        for (const auto& [name, colour] : icons) {
            auto* icon = GameObject::Create(name, g);
            AddPicture(icon, std::string("Forziere") + name, {1.4f, 1.1f}, 5, false)->color = colour;
            icon->SetActive(false);
        }
        auto* chest = g->AddComponent<KOTRIL_Forziere>();
        g->AddComponent<BoxCollider>()->size = {1.4f, 1.1f, 0};
        OnClick(g->AddComponent<TouchItem>(), chest, &KOTRIL_Forziere::OnPressed);
        return g;
    });
}

// A box with OK alone (the information, the empty chest and the notice).
Template OkBox(const std::string& name, bool withObject, bool penguin) {
    return Template(name, [withObject, penguin](GameObject* parent) {
        GameObject* g = Instantiate(ScreenTemplates::MessageBox(), parent);
        auto* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
        if (!box) return g;
        if (box->_buttonNo) box->_buttonNo->GetGameObject()->SetActive(false);
        if (box->_button)
            box->_button->GetGameObject()->transform.SetLocalPosition(
                {0, box->_button->GetGameObject()->transform.LocalPosition().y,
                 box->_button->GetGameObject()->transform.LocalPosition().z});
        if (penguin)
            box->ChangeAvatar("Penguin", 1);
        else
            box->DisableAvatar();
        if (withObject) {
            auto* object = GameObject::Create("Object", g);
            object->transform.SetLocalPosition({2.6f, 0.4f, -0.2f});
            auto* sprite = object->AddComponent<Sprite>();
            sprite->collection = "Dungeon";
            sprite->size = {1.2f, 1.2f};
            sprite->sortingOrder = 5;
            Label(object, "Count", {0.5f, -0.6f, -0.05f}, 0.25f, "", 6);
        }
        return g;
    });
}

Template Question() {
    return Template("DungeonExit", [](GameObject* parent) {
        GameObject* g = Instantiate(ScreenTemplates::MessageBox(), parent);
        if (auto* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr) box->DisableAvatar();
        return g;
    });
}

// The chest's prize: always a special card, and its end hands the kind to the maze.
Template ChestPrize(Ref<M> maze) {
    const Template popup = KOTRIL_DungeonWinSpecialCardGame::Popup();
    return Template("ChestPrize", [popup, maze](GameObject* parent) {
        GameObject* g = Instantiate(popup, parent);
        auto* prize = g ? g->GetComponent<KOTRIL_DungeonWinSpecialCardGame>() : nullptr;
        if (!prize) return g;
        prize->_isScrigno = true;
        prize->_count = 1;
        prize->_finishedEvent.Add(g, &prize->_finishedEvent, [maze](SpecialCardInsideTreasure kind) {
            if (maze) maze->OnSpecialCardWon(static_cast<int>(kind));
        });
        return g;
    });
}

Template TaggedTutorial() {
    return Template("DungeonTutorial", [](GameObject* parent) {
        GameObject* overlay = Instantiate(ScreenTemplates::Tutorial(), parent);
        if (overlay) overlay->SetTag("Tutorial");
        return overlay;
    });
}

Ref<GameObject> Overlay(GameObject* ui, const std::string& name, M* maze, void (M::*handler)()) {
    Ref<M> target(maze);
    return ScenePart::ClosingDoors(ui, name, [target, handler] {
        if (target) (target.Get()->*handler)();
    });
}

void Cameras(GameObject* root, M* maze) {
    Camera* camera = DungeonCameras::Behind(root, "GameCamera");
    GameObject* game = camera->GetGameObject();
    game->GetComponent<Util_CameraBlur>()->_startBlur = 0;
    auto* scroll = game->AddComponent<KOTRIL_Scroll>();
    scroll->SetEnabled(false);
    // The camera moves against the finger, so the room follows it.
    scroll->_invertX = scroll->_invertY = true;
    scroll->_camera = Ref<Camera>(camera);
    game->AddComponent<Util_CameraSaveScroll>()->fileName = M::kCameraFile;
    maze->_camera = Ref<KOTRIL_Scroll>(scroll);
    maze->_cameraGame = Ref<GameObject>(game);

    DungeonCameras::Windows(root, "ScreenCamera");
}

void Controls(GameObject* ui, M* maze) {
    TouchItem* exit = Control(ui, "ButtonExit", {-7.6f, 4.3f, 0},
                              Util_Texts::getText(KOTRIL_FormMessageBox::kTextExit), {1.6f, 0.6f}, 20);
    OnClick(exit, maze, &M::OnExit);
    maze->_buttonExit = Ref<GameObject>(exit->GetGameObject());
    // Beside the exit, clear of the back row's marks.
    TouchItem* info = Control(ui, "ButtonInfo", {-6.4f, 4.3f, 0}, "?", {0.6f, 0.6f}, 20);
    OnClick(info, maze, &M::OnInfo);
    maze->_buttonInfo = Ref<GameObject>(info->GetGameObject());
    TouchItem* shop =
        Control(ui, "ButtonShop", {7.4f, -4.3f, 0}, Util_Texts::getText(27006), {1.6f, 0.6f}, 20);
    OnClick(shop, maze, &M::OnBazarButton);
    maze->_buttons.emplace_back(shop->GetComponent<BoxCollider>());

    auto* title = GameObject::Create("Title", ui);
    title->transform.SetLocalPosition({0, 4.55f, 0});
    auto* text = title->AddComponent<TextMesh>();
    text->characterSize = 0.5f;
    text->sortingOrder = 31;
    text->color = {1, 0.85f, 0.3f, 1};
    Label(title, "Shadow", {0.04f, -0.04f, 0.01f}, 0.5f, "", 30)->color = Color::Black();
    auto* fade = title->AddComponent<Util_TweenAlpha>();
    fade->_children = true;
    fade->_nodes = {{1, 1, 3, 0, false}, {1, 0, 1, 0, false}};
    title->SetActive(false);
    maze->_title = Ref<GameObject>(title);
}

}  // namespace

namespace DungeonGameScene {

Template RoomView(const std::string& picture) {
    return Template(picture, [picture](GameObject* parent) {
        auto* g = GameObject::Create(picture, parent);
        g->SetActive(false);
        auto* room = g->AddComponent<KOTRIL_DungeonRoom>();
        auto* back = GameObject::Create("Background", g);
        back->transform.SetLocalPosition({0, kRoomCentreY, 2});
        const bool lava = picture.find("lava") != std::string::npos;
        // A flat floor in the environment's colour: a painted picture this large costs a frame's budget.
        AddPicture(back, "Background", kRoomSize, -10, false)->color =
            lava ? Color{0.35f, 0.15f, 0.1f, 1} : Color{0.3f, 0.3f, 0.25f, 1};
        // The doors stand within the screen at rest; the drag-pan shows the walls beyond them.
        Door(g, room, "DoorLeft", {-8, -0.4f, 0}, &KOTRIL_DungeonRoom::_doorLeft);
        Door(g, room, "DoorRight", {8, -0.4f, 0}, &KOTRIL_DungeonRoom::_doorRight);
        Door(g, room, "DoorUp", {0, 3.4f, 0}, &KOTRIL_DungeonRoom::_doorUp);
        Door(g, room, "DoorDown", {0, -4.0f, 0}, &KOTRIL_DungeonRoom::_doorDown);
        // Two rows across the floor, within the screen when the camera rests at the centre; the middle of the
        // front row stands clear above the lower door.
        static constexpr Vector3 kPlaces[kLocators] = {{-5.5f, 0.4f, 0}, {-2, 0.9f, 0},     {2, 0.9f, 0},
                                                       {5.5f, 0.4f, 0},  {-3.8f, -2.6f, 0}, {0, -1.7f, 0},
                                                       {3.8f, -2.6f, 0}};
        for (int i = 0; i < kLocators; ++i) {
            auto* locator = GameObject::Create("Locator" + std::to_string(i), g);
            locator->transform.SetLocalPosition(kPlaces[i]);
            room->_locators.emplace_back(locator);
        }
        return g;
    });
}

void InstallRoomViews() {
    KOTRIL_DungeonGameData* content = KOTRIL_DungeonGameData::GetInstance();
    if (!content) return;
    for (auto& view : content->_roomViews)
        if (!view._template) view._template = RoomView(view.Name);
}

KOTRIL_DungeonMain* Build() {
    InstallRoomViews();
    SortingLayers::Add("FormMessageBox");
    SortingLayers::Add("Doors");
    auto* root = GameObject::Create("DungeonGame");
    auto* maze = root->AddComponent<KOTRIL_DungeonMain>();
    maze->_layerRoom = kRoomLayer;
    Cameras(root, maze);
    auto* room = GameObject::Create("Room", root);
    // The room view comes first among the room's children: the fog and the dragonflies, made after it,
    // are meant to pass over its floor and its figures.
    maze->_roomParent = Ref<GameObject>(GameObject::Create("View", room));
    DungeonAmbient::BuildRoom(room, kRoomLayer);

    auto* ui = GameObject::Create("UI", root);
    Controls(ui, maze);
    // The minimap and the progress text are built into these places.
    auto* miniMap = GameObject::Create("MiniMap", ui);
    miniMap->transform.SetLocalPosition({6.4f, 2.6f, 0});
    KOTRIL_DungeonRadar::Build(miniMap);
    auto* screenInfo = GameObject::Create("ScreenInfo", ui);
    // From the left edge of the bottom row: clear of the lower door in the middle of the room.
    screenInfo->transform.SetLocalPosition({-8.5f, -4.3f, 0});
    KOTRIL_DungeonScreenInfo::Build(screenInfo);
    if (GameObject* coins = Instantiate(ScreenTemplates::CoinCounter(), ui))
        coins->transform.SetLocalPosition(
            {4.4f, 4.3f, 0});  // between the back row's figures, clear of their marks

    // In the bottom row, right of the lower door and left of the shop: the room's figures come in clear of
    // the screen's rows.
    auto* counter = GameObject::Create("BlackCardCounter", ui);
    counter->transform.SetLocalPosition({4.2f, -4.55f, -0.5f});
    if (GameObject* bar = Instantiate(KOTRIL_CardBlackProgressBar::BarTemplate(), counter)) {
        maze->_blackCardBar =
            Ref<KOTRIL_CardBlackProgressBar>(bar->GetComponent<KOTRIL_CardBlackProgressBar>());
        bar->SetActive(false);  // shown by the start: it reads the counter then
    }
    KOTRIL_WinBlackCard* win = KOTRIL_WinBlackCard::Build(ui);
    for (Drawable* d : win->GetGameObject()->GetComponentsInChildren<Drawable>(true))
        d->sortingLayerName = "FormMessageBox";
    win->GetGameObject()->SetActive(false);
    maze->_blackCardsWin = Ref<KOTRIL_WinBlackCard>(win);

    for (const auto& files : KOTRIL_DungeonMissionObjects::Pictures()) maze->_objectsGfx.push_back({files});
    maze->_templateAvatar = Figure();
    maze->_templateForziere = Chest();
    maze->_templateMessageBox = Question();
    maze->_templateMessageBoxNotice = OkBox("DungeonNotice", false, true);
    maze->_templateMessageBoxInfo = OkBox("DungeonInfo", true, false);
    maze->_templateMessageBoxChest = OkBox("DungeonChest", false, false);
    maze->_templateObjectFound = KOTRIL_DungeonMissionObject::PopupTemplate();
    maze->_templateWinSpecialCard = ChestPrize(Ref<M>(maze));
    maze->_templateTutorial = TaggedTutorial();
    for (auto [name, field] :
         {std::pair{"Boxes", &M::_boxParent}, std::pair{"Tutorials", &M::_tutorialParent},
          std::pair{"Popups", &M::_popupParent}}) {
        auto* holder = GameObject::Create(name, ui);
        holder->transform.SetLocalPosition({0, 0, -4});
        maze->*field = Ref<GameObject>(holder);
    }

    // The opening waits for the start's call; the closing overlays wait to be shown.
    Ref<M> target(maze);
    maze->_loadingClose = ScenePart::ClosingDoors(ui, "LoadingClose", [target] {
        if (target) target->ActivateGameAndInteraction();
    });
    maze->_loadingClose->GetComponent<KOTRIL_LoadingClosing>()->_enable = false;
    maze->_loadingClose->SetActive(true);
    maze->_loadingOpenedToDungeon = Overlay(ui, "LoadingToDungeonMenu", maze, &M::OnLoadMenuDungeon);
    maze->_loadingOpenedToGame = Overlay(ui, "LoadingToGame", maze, &M::OnLoadGame);
    maze->_loadingOpenedToNextRoom = Overlay(ui, "LoadingToNextRoom", maze, &M::OnOpenCloseToNextRoom);
    maze->_loadingOpenedToBazar = Overlay(ui, "LoadingToBazar", maze, &M::OnLoadBazar);

    if (auto* poller = GameObject::FindObjectOfType<KOTRIL_CheckChallenge>(true))
        poller->_onNewChallenge.AddListener(
            [target] {
                if (target) target->OnMessageNewChallenge();
            },
            maze);
    return maze;
}

void Register() {
    SceneManager::Register("DungeonGame", [] { Build(); });
}

}  // namespace DungeonGameScene
