/*
 * Builds the arena screen in code and gives the arena component references to the pieces it works
 * with. Control comes back through events: the slots, the exit button, the prize popup and the
 * closing overlays call the arena's methods. The arena component has to be added before the slots
 * and the chest, because they are given its pointer while they are built. The pieces that lie
 * behind the windows are put on their layer once they are complete, since that step reaches only
 * objects that already exist.
 */
#include "dungeon/dungeon_arena_scene.h"

#include <string>

#include "accounts/avatar.h"
#include "accounts/avatar_templates.h"
#include "accounts/profile_templates.h"
#include "core/form_message_box.h"
#include "core/loading_closing.h"
#include "core/scene_parts.h"
#include "core/screen_templates.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_arena_master.h"
#include "dungeon/dungeon_cameras.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/forziere.h"
#include "foundation/camera_blur.h"
#include "foundation/texts.h"
#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/sorting_layers.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

using Arena = KOTRIL_DungeonArena;
using ScenePart::AddPicture;
using ScenePart::Label;

namespace {

constexpr int kLooks = 18;

// Two rows of four masters, the first at the bottom left.
Vector3 SlotPosition(int m) {
    // Slot 0 stands at (-5.4, -1.6). Slot 5 has 5 % 4 = 1, which gives x = -5.4 + 3.6 = -1.8, and
    // as 5 is not below 4 it stands in the upper row at y = 1.9.
    return {-5.4f + 3.6f * static_cast<float>(m % 4), m < 4 ? -1.6f : 1.9f, 0};
}

BoxCollider* Collider(GameObject* g, Vector2 size) {
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {size.x, size.y, 0};
    return box;
}

// A slot: its collider and "Ghost", then the figure "Master", hidden until unlocked, whose pulse waits
// disabled and removes itself when it has played.
void MasterSlot(GameObject* masters, int m, Arena* arena) {
    auto* slot = GameObject::Create("Master" + std::to_string(m), masters);
    slot->transform.SetLocalPosition(SlotPosition(m));
    Collider(slot, {2.2f, 3});
    auto* press = slot->AddComponent<KOTRIL_DungeonArenaMaster>();
    press->_OnPressed.Add(arena, &Arena::OnPressedAvatar);
    // The ghost must be created before the figure: the slot's component takes the child at index 1
    // as its master, so swapping the two would make it watch the ghost.
    auto* ghost = GameObject::Create("Ghost", slot);
    AddPicture(ghost, "MasterGhost", {1.8f, 2.6f}, 10, false)->color = {0.6f, 0.6f, 0.7f, 0.5f};
    GameObject* figure = Instantiate(KOTRIL_AvatarTemplates::StageFigure(true), slot);
    figure->SetName("Master");
    figure->transform.SetLocalPosition({0, -0.6f, -0.1f});
    // The masters' looks go past the stage figure's own three graphics.
    if (auto* avatar = figure->GetComponent<KOTRIL_Avatar>())
        if (GameObject* graphics = figure->Find("Dungeons"))
            for (int d = static_cast<int>(avatar->_dungeons.size()); d < kLooks; ++d) {
                // The loop begins at the current size of the list, so the index of each added look
                // matches the number in its name: with three looks present, the first one added is
                // "dungeon3" at index 3 and the last is "dungeon17".
                auto* gfx = GameObject::Create("dungeon" + std::to_string(d), graphics);
                auto* sprite = gfx->AddComponent<Sprite>();
                sprite->SetSprite("Dungeons", "dungeon" + std::to_string(d));
                sprite->size = {1.6f, 2.8f};
                sprite->sortingOrder = 19;
                gfx->SetActive(false);
                avatar->_dungeons.emplace_back(gfx);
            }
    auto* pulse = figure->AddComponent<Util_TweenScale>();
    // The second step begins at 1.25, where the first one ends, so the size does not jump between
    // them. It ends at zero in x and y, which leaves nothing of the figure to see.
    pulse->_nodes = {{{1, 1, 1}, {1.25f, 1.25f, 1}, 0.4f, 0}, {{1.25f, 1.25f, 1}, {0, 0, 1}, 0.4f, 0}};
    pulse->_autoDestroyScript = true;
    pulse->SetEnabled(false);
    // Hiding the figure also turns off presses on the slot, because the slot's Update returns
    // while its master is not active in the hierarchy.
    figure->SetActive(false);
}

void Chest(GameObject* root, Arena* arena) {
    auto* g = GameObject::Create("Treasure", root);
    g->transform.SetLocalPosition({5.6f, -3.4f, 0});
    Collider(g, {1.6f, 1.4f});
    // The icons come first: the chest looks them up when it is enabled.
    for (const char* icon : {"Closed", "Opened", "OpenedWithAnimation", "Used"})
        AddPicture(GameObject::Create(icon, g), std::string("Chest") + icon, {1.5f, 1.3f}, 20, false);
    auto* chest = g->AddComponent<KOTRIL_Forziere>();
    g->AddComponent<TouchItem>()->OnClick.Add(chest, &KOTRIL_Forziere::OnPressed);
    chest->CloseNow();
    arena->_treasure = Ref<KOTRIL_Forziere>(chest);
}

// The profile window, drawn over the masters' figures.
Template Profile() {
    // The builder keeps its own copy of this template, as it runs after Profile has returned.
    const Template profile = KOTRIL_ProfileTemplates::DungeonProfile();
    return Template("ArenaProfile", [profile](GameObject* parent) {
        GameObject* g = profile.GetBuilder()(parent);
        // The layer is changed on the window just built, so the shared profile template stays as
        // it is for its other users.
        for (Drawable* d : g->GetComponentsInChildren<Drawable>(true)) d->sortingLayerName = "FormMessageBox";
        return g;
    });
}

// The eighth master's prize: one prize, chosen as for a master.
Template Prize(Ref<Arena> arena) {
    const Template popup = KOTRIL_DungeonWinSpecialCardGame::Popup();
    return Template("ArenaPrize", [popup, arena](GameObject* parent) {
        GameObject* g = popup.GetBuilder()(parent);
        auto* prize = g->GetComponent<KOTRIL_DungeonWinSpecialCardGame>();
        prize->_isMaster = true;
        prize->_count = 1;
        // The kind of card is not passed on: the arena is only told that the prize has ended. The
        // reference is tested in case the arena is gone by then.
        prize->_finishedEvent.Add(g, &prize->_finishedEvent, [arena](SpecialCardInsideTreasure) {
            if (arena) arena->SpecialCardsEarned();
        });
        return g;
    });
}

}  // namespace

namespace DungeonArenaScene {

KOTRIL_DungeonArena* Build(GameObject* root) {
    SortingLayers::Add("FormMessageBox");
    SortingLayers::Add("Doors");
    // The arena behind the windows: clear until a window or a box blurs it; the windows draw sharp through
    // a camera of their own.
    DungeonCameras::Behind(nullptr, "ArenaCamera")->GetComponent<BlurEffect>()->SetEnabled(false);
    // Both cameras are made with a null parent, so they are roots of their own and do not move
    // with the arena's root.
    DungeonCameras::Windows(nullptr, "WindowCamera");

    auto* background = GameObject::Create("Background", root);
    // The cameras stand at z = -10, so z = 5 puts the background farther away than the slots at z
    // = 0, while the windows at z = -3 are nearer.
    background->transform.SetLocalPosition({0, 0, 5});
    AddPicture(background, "DungeonArena", {17.8f, 10}, -10, false)->color = {0.22f, 0.18f, 0.2f, 1};

    auto* arena = root->AddComponent<Arena>();
    // The callbacks below keep this reference instead of the bare pointer and test it before each
    // call, so a callback that comes after the arena is destroyed does nothing.
    Ref<Arena> self(arena);
    auto* masters = GameObject::Create("Masters", root);
    for (int m = 0; m < Arena::kMasters; ++m) MasterSlot(masters, m, arena);
    Chest(root, arena);

    auto* exit = GameObject::Create("ButtonExit", root);
    exit->transform.SetLocalPosition({-7.4f, -4.3f, 0});
    arena->_buttonExit = Ref<BoxCollider>(Collider(exit, {2, 0.7f}));
    exit->AddComponent<TouchItem>()->OnClick.Add(arena, &Arena::OnExit);
    AddPicture(exit, "ButtonExit", {2, 0.7f}, 30, false);
    // The caption sorts at 31, one above the button's picture at 30, so the picture cannot cover
    // it.
    Label(exit, "Text", {0, 0, -0.01f}, 0.26f, Util_Texts::getText(27003), 31)->color = Color::Black();

    arena->_counterChallenge = Ref<TextMesh>(Label(root, "Counter", {7.2f, 4.3f, 0}, 0.4f, "", 40));
    TextMesh* title = Label(root, "Title", {0, 4.1f, 0}, 0.4f, "", 40);
    title->GetGameObject()->SetActive(false);
    arena->_title = Ref<TextMesh>(title);

    // This has to come after the slots, chest, button and labels are built: a child added to one
    // of them later would not be moved by this pass. Anything not listed, such as the windows'
    // parent, keeps the layer it was made with.
    for (GameObject* behind : {background, masters, exit, arena->_treasure->GetGameObject(),
                               arena->_counterChallenge->GetGameObject(), title->GetGameObject()})
        DungeonCameras::PutBehind(behind);

    auto* windows = GameObject::Create("Windows", root);
    windows->transform.SetLocalPosition({0, 0, -3});
    arena->_templatesAvatarSkin = Profile();
    arena->_avatarSkinParent = Ref<GameObject>(windows);
    arena->_templatesMessageBox = ScreenTemplates::NoticeBox();  // OK alone, in the middle
    arena->_messageBoxParent = Ref<GameObject>(windows);
    arena->_templatesPrize = Prize(self);
    arena->_prizeParent = Ref<GameObject>(windows);

    if (GameObject* coins = Instantiate(ScreenTemplates::CoinCounter(), root))
        coins->transform.SetLocalPosition({-5.2f, 4.3f, 0});

    // The two overlays differ only in their name and in the arena method they lead to,
    // OnLoadingGame here and OnLoadingDungeonMenu below.
    arena->_loadingToGame = ScenePart::ClosingDoors(root, "LoadingToGame", [self] {
        if (self) self->OnLoadingGame();
    });
    arena->_loadingToDungeonMenu = ScenePart::ClosingDoors(root, "LoadingToDungeonMenu", [self] {
        if (self) self->OnLoadingDungeonMenu();
    });
    // The arena listens to its own event: raising _startFinished is what leads to
    // ShowCurrentMaster.
    arena->_startFinished.AddListener(
        [self] {
            if (self) self->ShowCurrentMaster();
        },
        arena);
    return arena;
}

void Register() {
    // Nothing is built at registration. Each call of the builder creates a new root and a complete
    // arena under it.
    SceneManager::Register("DungeonArena", [] { Build(GameObject::Create("DungeonArena")); });
}

}  // namespace DungeonArenaScene
