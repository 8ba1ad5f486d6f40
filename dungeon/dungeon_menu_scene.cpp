/*
 * Builds the mission board's scene in code: the map, the board component, and the buttons, dialogs
 * and overlays that component works with. Build adds the board first and then fills its fields, so
 * the parts made afterwards can bind their clicks straight to its handlers. The helpers either
 * return a Template, whose lambda makes objects only when it is instantiated, or create objects at
 * once under a given parent. Callbacks that fire later, such as the ends of the doors, hold a Ref
 * to the board and test it before calling. Register ties Build to the scene's name.
 */
#include "dungeon/dungeon_menu_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "accounts/avatar_profile.h"
#include "accounts/profile_templates.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/box_text_layout.h"
#include "core/form_message_box.h"
#include "core/loading_closing.h"
#include "core/scene_parts.h"
#include "core/screen_templates.h"
#include "dungeon/dungeon_ambient.h"
#include "dungeon/dungeon_cameras.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/form_message_box_dungeon.h"
#include "dungeon/model/dungeon_mission_objects.h"
#include "foundation/camera_blur.h"
#include "foundation/texts.h"
#include "foundation/tween_move.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/sorting_layers.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/check_challenge.h"

using Menu = KOTRIL_DungeonMenu;
using Type = DungeonMissionType;
using ScenePart::AddPicture;
using ScenePart::Label;

namespace {

// Where the nodes stand on the map; 5 to 7 lie on the lava at the right, 7 is the arena's.
const Vector3 kLocators[] = {{-6, 1.8f, 0},   {-3.2f, 2.4f, 0}, {-5.2f, -1.2f, 0}, {-2, -0.2f, 0},
                             {0.6f, 2.2f, 0}, {3.4f, 1.2f, 0},  {5.8f, 2.4f, 0},   {4.6f, -1.4f, 0}};
// Kept out of kLocators because the board receives it through a field of its own, so the numbered
// locators stay 0 to 7.
const Vector3 kLocatorCerbero = {0.8f, -1.8f, 0};

// Returns the touch item so that a caller can add its click handler in the same expression; a
// caller that adds none gets an area that can be touched but does nothing.
TouchItem* Touchable(GameObject* g, Vector2 size) {
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    return g->AddComponent<TouchItem>();
}

// A mission node of one type: its sprite (bouncing) with label, used mark and button, and its shadow.
Template Node(Ref<Menu> board, Type type, const std::string& picture) {
    // The captures are copies and a Ref, because the template is kept on the board and its lambda
    // runs long after Node has returned.
    return Template("MissionNode", [board, type, picture](GameObject* parent) {
        auto* root = GameObject::Create("MissionNode", parent);
        auto* node = root->AddComponent<KOTRIL_DungeonMapNodeMission>();
        node->_type = type;
        auto* shadow = GameObject::Create("Shadow", root);
        // The shadow is a child of the root, not of the sprite, so moving the sprite does not
        // carry it along. Order 19 draws it just under the sprite's 20.
        shadow->transform.SetLocalPosition({0, -0.55f, 0.1f});
        AddPicture(shadow, "Shadow", {1.1f, 0.3f}, 19, false)->color = {0, 0, 0, 0.4f};
        auto* shadowPart = shadow->AddComponent<KOTRIL_DungeonMapNodeMissionShadow>();
        auto* sprite = GameObject::Create("Sprite", root);
        AddPicture(sprite, picture, {1, 1}, 20);
        shadowPart->_reference = Ref<GameObject>(sprite);
        Label(sprite, "Label", {0, -0.8f, -0.01f}, 0.24f, "", 22);
        auto* used = GameObject::Create("Used", sprite);
        // The sprite is 1 by 1, so its corner lies at 0.5, 0.5; the mark's centre at 0.45 sits
        // just inside the upper right corner. As a child of the sprite the mark follows its
        // movement.
        used->transform.SetLocalPosition({0.45f, 0.45f, -0.02f});
        AddPicture(used, "MissionUsed", {0.35f, 0.35f}, 23);
        used->AddComponent<KOTRIL_DungeonMapNodeIconUsed>();
        used->SetActive(false);
        auto* button = GameObject::Create("Button", sprite);
        // The touch area reaches 0.1 beyond the 1 by 1 picture on each side. The click goes to the
        // node, and the board listens to the node's own event instead of to the touch item.
        Touchable(button, {1.2f, 1.2f})->OnClick.Add(node, &KOTRIL_DungeonMapNodeMission::OnPressed);
        // The Ref is tested when the node is made, not when the template is: with no board the
        // node still appears, but nothing listens to its event.
        if (board) node->OnPressedButton.Add(board.Get(), &Menu::OnPressedMission);
        node->VerticalBounce();
        // Build only stores the node templates, so its own PutBehind calls cannot cover nodes made
        // later; each node has to do it for itself.
        DungeonCameras::PutBehind(root);
        return root;
    });
}

// The answers a board's box offers: a question's, a notice's, or OK beside the close button.
enum class Answers { kOkAndNo, kOk, kOkAndClose };

// The board's box: the shared one, with the objects' picture as its first child and the exit button
// answering NO, so that a mission that cannot be taken still closes.
Template BoardBox(const std::string& name, Answers answers = Answers::kOkAndNo) {
    Template shared = ScreenTemplates::MessageBox();
    return Template(name, [shared, name, answers](GameObject* parent) {
        GameObject* g = shared.GetBuilder()(parent);
        // A failed build is passed on as null before any component is looked up on it.
        if (!g) return g;
        g->SetName(name);
        g->SetTag("MessageBox");
        auto* box = g->GetComponent<KOTRIL_FormMessageBox>();
        if (GameObject* exit = g->Find("Esci"))
            if (auto* item = exit->GetComponent<TouchItem>()) {
                // Clearing comes first, since a handler already set by the shared template would
                // otherwise run together with NO.
                item->OnClick.Clear();
                item->OnClick.Add(box, &KOTRIL_FormMessageBox::NO);
            }
        // Both one-answer kinds lose NO here, and kOkAndClose then also gets the close button if
        // the box has one. With kOkAndNo neither line acts and the shared box keeps its two
        // answers.
        if (answers != Answers::kOkAndNo) box->HideNO();
        if (answers == Answers::kOkAndClose && box->_buttonChiudi) box->_buttonChiudi->SetActive(true);
        auto* objects = GameObject::Create("Objects", g);
        // A new child would come after those the shared box already has, so it is moved to the
        // front to keep the objects' picture first.
        objects->SetSiblingIndex(0);
        objects->transform.SetLocalPosition({2.8f, 0.6f, -0.2f});
        AddPicture(objects, "Object", {0.9f, 0.9f}, 6)->sortingLayerName = "FormMessageBox";
        Label(objects, "Count", {0, -0.65f, -0.01f}, 0.28f, "", 7, "FormMessageBox");
        // Hidden at first, so a box that concerns no objects shows neither an empty picture nor a
        // blank count.
        objects->SetActive(false);
        // The text runs between the master's face on the left and the objects' picture on the right.
        if (auto* layout = g->GetComponent<BoxTextLayout>()) layout->right.emplace_back(objects);
        box->Priority(0);
        return g;
    });
}

// The begun mission's dialog: continue, leave or erase.
Template ContinueBox() {
    return Template("MessageBoxContinue", [](GameObject* parent) {
        auto* root = GameObject::Create("MessageBoxContinue", parent);
        root->SetTag("MessageBox");
        // Created before the other children, so it is the first child here as well, without the
        // SetSiblingIndex that BoardBox needs.
        auto* objects = GameObject::Create("Objects", root);
        objects->transform.SetLocalPosition({2.8f, 0.6f, -0.2f});
        AddPicture(objects, "Object", {0.9f, 0.9f}, 6)->sortingLayerName = "FormMessageBox";
        Label(objects, "Count", {0, -0.65f, -0.01f}, 0.28f, "", 7, "FormMessageBox");
        objects->SetActive(false);
        auto* box = root->AddComponent<KOTRIL_FormMessageBoxDungeonEraseMission>();
        auto* background = GameObject::Create("Background", root);
        background->transform.SetLocalPosition({0, 0, 1});
        // At 40 by 20 the veil is far larger than the 17.8 by 10 map, and order -1 keeps it under
        // the box's skin at 0. Its touch item has no handler, so a click landing on it answers
        // nothing.
        Sprite* veil = AddPicture(background, "Background", {40, 20}, -1, false);
        veil->color = {0, 0, 0, 0.6f};
        veil->sortingLayerName = "FormMessageBox";
        Touchable(background, {40, 20});
        auto* skin = GameObject::Create("skin", root);
        box->_skin = AddPicture(skin, "MessageBox", {8, 5}, 0, false);
        box->_skin->sortingLayerName = "FormMessageBox";
        box->_caption = Label(root, "Caption", {0, 1.8f, -0.1f}, 0.4f, "", 1, "FormMessageBox");
        box->_text = Label(root, "Text", {0, 0.5f, -0.1f}, 0.3f, "", 2, "FormMessageBox");
        using B = KOTRIL_FormMessageBoxDungeonEraseMission;
        // Makes one answer button and returns its picture and its label, because the box keeps
        // both for OK. The picture's name is derived from the button's: "ERASE" uses
        // "ButtonERASE".
        const auto button = [root, box](const char* name, float x, int text, void (B::*press)()) {
            auto* g = GameObject::Create(name, root);
            g->transform.SetLocalPosition({x, -1.6f, -0.1f});
            Sprite* s = AddPicture(g, std::string("Button") + name, {2.2f, 0.8f}, 2, false);
            s->sortingLayerName = "FormMessageBox";
            Touchable(g, {2.2f, 0.8f})->OnClick.Add(box, press);
            TextMesh* label =
                Label(g, "Text", {0, 0, -0.1f}, 0.3f, Util_Texts::getText(text), 3, "FormMessageBox");
            label->color = Color::Black();
            label->maxWidth = 2.0f;  // a long caption wraps inside its button
            return std::pair{s, label};
        };
        // The three answers stand 2.4 apart and are 2.2 wide, which leaves a gap of 0.2 between
        // neighbours.
        auto [ok, okText] = button("OK", -2.4f, KOTRIL_FormMessageBox::kTextOK, &B::OK);
        box->_button = ok;
        box->_buttonText = okText;
        box->_buttonNo = button("NO", 0, KOTRIL_FormMessageBox::kTextNo, &B::NO).first;
        button("ERASE", 2.4f, 20230, &B::ERASE);
        // Shares its place at x = 0 with NO and gives the same answer, so the two must not be
        // shown together; this one starts hidden.
        auto exit = button("Esci", 0, KOTRIL_FormMessageBox::kTextExit, &B::NO);
        box->_buttonEsci = Ref<GameObject>(exit.first->GetGameObject());
        box->_buttonEsci->SetActive(false);
        auto* avatar = GameObject::Create("Avatar", root);
        avatar->transform.SetLocalPosition({-3, 0.5f, -0.1f});
        box->_avatar = AddPicture(avatar, "Avatar", {1.5f, 1.5f}, 4);
        box->_avatar->sortingLayerName = "FormMessageBox";
        // Comes after the parts it arranges: it dereferences _skin and _text, so both must be set
        // by now.
        ScreenTemplates::SideBySide(root, *box->_skin, *box->_text, {avatar}, {objects});
        box->Priority(0);
        return root;
    });
}

// The erase confirmation, with its own texts.
Template EraseBox() {
    // The inner template is made once and captured; each box built from it then gets the two
    // texts, read at the moment the box is created. The caption uses the same text id as the ERASE
    // button in ContinueBox.
    Template board = BoardBox("MessageBoxErase");
    return Template("MessageBoxErase", [board](GameObject* parent) {
        GameObject* g = board.GetBuilder()(parent);
        auto* box = g->GetComponent<KOTRIL_FormMessageBox>();
        box->setCaption(Util_Texts::getText(20230));
        box->setText(Util_Texts::getText(20231));
        return g;
    });
}

// Wraps a template so that what it builds carries another name and tag, leaving the inner template
// as it was. This lets one source serve several uses, as with the two tutorials. A null result is
// passed through.
Template Tagged(Template inner, const std::string& name, const std::string& tag) {
    return Template(name, [inner, name, tag](GameObject* parent) {
        GameObject* g = inner.GetBuilder()(parent);
        if (g) {
            g->SetName(name);
            g->SetTag(tag);
        }
        return g;
    });
}

// Halves that slide off when the overlay shows; then the board is told it is open.
void Opening(GameObject* root, Menu* board) {
    auto* g = GameObject::Create("LoadingOpening", root);
    auto* opening = g->AddComponent<KOTRIL_LoadingOpening>();
    for (const bool left : {true, false}) {
        auto* half = GameObject::Create(left ? "Left" : "Right", g);
        // Each half is 9 wide and centred 4.5 from the middle, so the left one covers -9 to 0, the
        // right one 0 to 9, and they meet without a gap.
        half->transform.SetLocalPosition({left ? -4.5f : 4.5f, 0, -5});
        Sprite* s = AddPicture(half, left ? "DoorLeft" : "DoorRight", {9, 10}, 60, false);
        s->sortingLayerName = "Doors";
        auto* slide = half->AddComponent<Util_TweenMoveX>();
        // Moving the centre from 4.5 to 14 puts the inner edge at 9.5, beyond the map's edge at
        // 8.9, so the half ends fully off the map.
        slide->_nodes = {{left ? -4.5f : 4.5f, left ? -14.0f : 14.0f, 0.5f, 0}};
        Ref<GameObject> self(half);
        // The message is sent by name to the half itself, so the tween needs no link to the
        // LeftOpen or RightOpen component added below.
        slide->_onFinished.AddListener(
            [self] {
                if (self) self->SendMessage("AnimationFinished");
            },
            half);
        if (left) {
            half->AddComponent<KOTRIL_LoadingLeftOpen>();
            opening->_animatorLeft = Ref<GameObject>(half);
        } else {
            half->AddComponent<KOTRIL_LoadingRightOpen>();
            opening->_animatorRight = Ref<GameObject>(half);
        }
    }
    Ref<Menu> target(board);
    // The board is told first and the overlay is destroyed after that, so no spent doors stay in
    // the scene.
    opening->_finishedEvent.AddListener(
        [target, g] {
            if (!target) return;
            target->OnLoadingOpened();
            Object::Destroy(g);
        },
        board);
}

// A closing overlay, hidden; shown, its doors close and their end runs the board's load handler.
Ref<GameObject> Closing(GameObject* root, const std::string& name, Menu* board, void (Menu::*load)()) {
    // The doors finish some time after this call, so the board is held by Ref and tested before
    // the handler runs. The member pointer lets one helper serve every destination.
    Ref<Menu> target(board);
    return ScenePart::ClosingDoors(root, name, [target, load] {
        if (target) (target.Get()->*load)();
    });
}

// A board button: the collider on the button, its picture and caption under "ButtonGraphic".
GameObject* Button(GameObject* parent, const std::string& name, int caption, Vector3 at, Menu* board,
                   void (Menu::*press)(), const char* labelName = "Text") {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    TouchItem* item = Touchable(g, {2, 0.7f});
    // A null handler is allowed and leaves the button without an action, as for ButtonInfo. In the
    // same way a caption of 0 gives an empty label below instead of looking up a text.
    if (press) item->OnClick.Add(board, press);
    auto* graphic = GameObject::Create("ButtonGraphic", g);
    AddPicture(graphic, name, {2, 0.7f}, 30, false);
    Label(graphic, labelName, {0, 0, -0.01f}, 0.26f, caption ? Util_Texts::getText(caption) : "", 31)->color =
        Color::Black();
    return g;
}

}  // namespace

namespace DungeonMenuScene {

// Creates the scene in dependency order: layers and cameras, map, board, then whatever binds to
// the board, and the opening doors near the end. The caller gets the board with its fields filled.
KOTRIL_DungeonMenu* Build(GameObject* root) {
    // The layers are added before any picture is made that refers to them by name: the boxes use
    // the first, the door halves the second.
    SortingLayers::Add("FormMessageBox");
    SortingLayers::Add("Doors");
    // The map camera, which blurs the board behind the windows; its zoom follows the opening's blur
    // (below). The windows and boxes draw sharp through a camera of their own.
    GameObject* camera = DungeonCameras::Behind(nullptr, "MapCamera")->GetGameObject();
    DungeonCameras::Windows(nullptr, "WindowCamera");

    auto* map = GameObject::Create("Map", root);
    map->transform.SetLocalPosition({0, 0, 5});
    AddPicture(map, "DungeonMap", {17.8f, 10}, -10, false)->color = {0.28f, 0.22f, 0.16f, 1};
    auto* lava = GameObject::Create("Lava", map);
    // The patch spans x from 2.25 to 7.75 and y from -2 to 4, which takes in locators 5, 6 and 7
    // but not locator 4 at x = 0.6. Moving it means checking kLocators too.
    lava->transform.SetLocalPosition({5, 1, -0.1f});
    AddPicture(lava, "Lava", {5.5f, 6}, -9, false)->color = {0.55f, 0.16f, 0.06f, 1};

    // Added before the parts that need it as a click target. Its fields are filled step by step
    // below, so it is complete only when Build returns.
    auto* board = root->AddComponent<Menu>();
    Ref<Menu> self(board);
    auto* locators = GameObject::Create("Locators", root);
    // The bound must match the length of kLocators. Positions keep their index, so _locators[7] is
    // the arena's place at 4.6, -1.4.
    for (int i = 0; i < 8; ++i) {
        auto* l = GameObject::Create("Locator" + std::to_string(i), locators);
        l->transform.SetLocalPosition(kLocators[i]);
        board->_locators.emplace_back(l);
    }
    auto* cerbero = GameObject::Create("LocatorCerbero", locators);
    cerbero->transform.SetLocalPosition(kLocatorCerbero);
    board->_locatorCerbero = Ref<GameObject>(cerbero);
    // Runs parallel to slots below, and both are indexed by the numeric value of
    // DungeonMissionType. A new or moved type needs the same change in both arrays and in the
    // loop's bound.
    const char* pictures[] = {"MissionEasy",   "MissionNormal",  "MissionHard",
                              "MissionFilter", "MissionFilter",  "MissionFilter",
                              "MissionMaster", "MissionCerbero", "MissionArena"};
    Template* slots[] = {&board->_templatesMissionNodeEasy,
                         &board->_templatesMissionNodeNormal,
                         &board->_templatesMissionNodeHard,
                         &board->_templatesMissionNodeEasyFilterCard,
                         &board->_templatesMissionNodeNormalFilterCard,
                         &board->_templatesMissionNodeHardFilterCard,
                         &board->_templatesMissionNodeMaster,
                         &board->_templatesMissionNodeCerbero,
                         &board->_templatesMissionNodeArena};
    // For t = 3 the template with "MissionFilter" goes to the easy filter slot. The three filter
    // types share that picture and differ only in the type stored on the node.
    for (int t = 0; t < 9; ++t) *slots[t] = Node(self, static_cast<Type>(t), pictures[t]);
    // One entry per family in the order Pictures() gives, so a family's index there is also its
    // index in _objectsGfx.
    for (const auto& family : KOTRIL_DungeonMissionObjects::Pictures())
        board->_objectsGfx.push_back({family});

    if (GameObject* wait = Instantiate(ScreenTemplates::WaitLabel(), root)) {
        wait->transform.SetLocalPosition({0, 0, -1});
        wait->SetActive(false);
        // Despite the field's name this is a live object, made once and hidden, not a template to
        // instantiate.
        board->_templatesAttendere = Ref<GameObject>(wait);
    }

    auto* buttons = GameObject::Create("Buttons", root);
    using M = Menu;
    // A button is 2 wide, so the outer ones at 7.4 end at 8.4, inside the map's edge at 8.9, and
    // leave 0.2 to their neighbours at 5.2.
    board->_buttonExit =
        Ref<GameObject>(Button(buttons, "ButtonExit", 27003, {-7.4f, -4.3f, 0}, board, &M::OnExit));
    board->_buttonDeck = Ref<GameObject>(
        Button(buttons, "ButtonDeck", 27005, {-5.2f, -4.3f, 0}, board, &M::HandleButtons_OnButtonDeck));
    board->_buttonProfile = Ref<GameObject>(Button(buttons, "ButtonProfile", 27009, {5.2f, -4.3f, 0}, board,
                                                   &M::HandleButtons_OnButtonProfile, "Label"));
    // An empty child without a picture. The lookup relies on the "ButtonGraphic" name that Button
    // gives its picture object.
    GameObject::Create("Exp", board->_buttonProfile->Find("ButtonGraphic"));
    board->_buttonNewCard = Ref<GameObject>(
        Button(buttons, "ButtonNewCard", 27012, {7.4f, -4.3f, 0}, board, &M::HandleButtons_OnButtonNewCard));
    board->_buttonInfo =
        Ref<GameObject>(Button(buttons, "ButtonInfo", 0, {7.9f, 4.3f, 0}, board, nullptr));  // no action
    GameObject::Create("Icon", board->_buttonInfo->Find("ButtonGraphic"));
    board->_buttonInfo->SetActive(false);  // it has no action: a player would find a button that does nothing
    DungeonCameras::PutBehind(buttons);

    // From here the dialogs are stored as templates only; no box exists until one of them is
    // instantiated.
    board->_templatesMessageBox = BoardBox("MessageBox");
    board->_templatesMessageBoxOnlyOK = BoardBox("MessageBoxOnlyOK", Answers::kOk);
    board->_templatesDialogMessageBoxBig = BoardBox("DialogMessageBoxBig", Answers::kOkAndClose);
    board->_templatesMessageBoxContinue = ContinueBox();
    board->_templatesMessageBoxErase = EraseBox();
    // Wraps the OK-only box, since the avatar has to be changed on the finished box each time one
    // is built.
    board->_templatesMessageBoxPinguin = Template("MessageBoxPinguin", [](GameObject* parent) {
        GameObject* g = BoardBox("MessageBoxPinguin", Answers::kOk).GetBuilder()(parent);
        g->GetComponent<KOTRIL_FormMessageBox>()->ChangeAvatar("Penguin", 1);
        return g;
    });
    auto* overlays = GameObject::Create("Overlays", root);
    // At z = -4 the tutorials' parent stands in front of the waiting label at -1 and behind the
    // door halves at -5.
    overlays->transform.SetLocalPosition({0, 0, -4});
    board->_tutorialParent = Ref<GameObject>(overlays);
    board->_templatesTutorialLeft = Tagged(ScreenTemplates::Tutorial(), "TutorialLeft", "Tutorial");
    board->_templatesTutorialCerbero = Tagged(ScreenTemplates::Tutorial(), "TutorialCerbero", "Tutorial");
    board->_templatesAvatarProfile = KOTRIL_ProfileTemplates::OwnProfile();
    auto* intro = GameObject::Create("Intro", root);
    Label(intro, "Title", {0, 4.3f, 0}, 0.45f, Util_Texts::getText(27008), 40);
    intro->SetActive(false);
    board->_intro = Ref<GameObject>(intro);
    DungeonCameras::PutBehind(intro);

    auto* counterHolder = GameObject::Create("BlackCardCounter", root);
    counterHolder->transform.SetLocalPosition({6.5f, 3.2f, -0.5f});
    if (GameObject* counter = Instantiate(KOTRIL_CardBlackProgressBar::BarTemplate(), counterHolder)) {
        // This field too holds a live component. Only the bar is hidden, not its holder, so
        // activating the bar is enough to show it.
        board->_templatesBlackCardsCounter =
            Ref<KOTRIL_CardBlackProgressBar>(counter->GetComponent<KOTRIL_CardBlackProgressBar>());
        counter->SetActive(false);
    }
    KOTRIL_WinBlackCard* win = KOTRIL_WinBlackCard::Build(root);
    // Built right away and hidden, unlike the two special card popups below, which are kept as
    // templates.
    win->GetGameObject()->SetActive(false);
    board->_blackCardsWin = Ref<KOTRIL_WinBlackCard>(win);
    board->_templatesWinSpecialCard = KOTRIL_DungeonWinSpecialCard::Popup();
    board->_templatesWinSpecialCardGame = KOTRIL_DungeonWinSpecialCardGame::Popup();
    if (GameObject* coins = Instantiate(ScreenTemplates::CoinCounter(), root))
        coins->transform.SetLocalPosition({-5.2f, 4.3f, 0});

    // The poller is looked up, not made here, and may be absent; the board then simply gets no
    // challenge messages from it. The listener tests its Ref because the poller does not belong to
    // this scene's root.
    if (auto* poller = GameObject::FindObjectOfType<KOTRIL_CheckChallenge>())
        poller->_onNewChallenge.AddListener(
            [self] {
                if (self) self->OnMessageNewChallenge();
            },
            board);

    // Each overlay is tied to one destination: the board picks where to go by showing the matching
    // one, and the load handler runs once its doors have closed.
    board->_loadingToDungeonToGame = Closing(root, "LoadingToDungeonToGame", board, &M::OnLoadDungeonGame);
    board->_loadingToDungeonToCards = Closing(root, "LoadingToDungeonToCards", board, &M::OnLoadingCards);
    board->_loadingToDungeonToArena = Closing(root, "LoadingToDungeonToArena", board, &M::OnLoadingArena);
    board->_loadingToDungeonToBazar = Closing(root, "LoadingToDungeonToBazar", board, &M::OnLoadingBazar);
    board->_loadingToDungeonToHall = Closing(root, "LoadingToDungeonToHall", board, &M::OnLoadHall);
    board->_loadingToDeck = Closing(root, "LoadingToDeck", board, &M::OnLoadDeck);
    // Placed after the fields are filled, because the end of this overlay calls OnLoadingOpened on
    // the board.
    Opening(root, board);
    // Finds the overlay by the name Opening gave it, so the two strings must stay equal. The
    // ambience receives the same finished event that tells the board it is open.
    if (GameObject* opening = root->Find("LoadingOpening"))
        DungeonAmbient::BuildBoard(map, camera,
                                   opening->GetComponent<KOTRIL_LoadingOpening>()->_finishedEvent);
    // The board behind the windows: its map with the fog, where the nodes stand, its counter.
    for (GameObject* behind : {map, locators, counterHolder}) DungeonCameras::PutBehind(behind);
    return board;
}

void Register() {
    // Only stores the builder; the root and everything under it are made when the scene table runs
    // the lambda.
    SceneManager::Register("DungeonMenu", [] { Build(GameObject::Create("DungeonMenu")); });
}

}  // namespace DungeonMenuScene
