/*
 * Builds the scenes between the program's start and the hall in code and registers each builder
 * under its scene name. "First" makes the edition switch and the mode choice; "Boot" makes the
 * objects that outlive scene loads and gives the manager "Logos" to load next; the logos and the
 * intro run on a timed message and a door event. Transitions feeds both Names and Register, and
 * Names decides which scenes count as part of the road. Road scenes rely on the kept objects, so
 * PrepareStartAt makes them when "Boot" was passed over.
 */
#include "app/boot_scenes.h"

#include <algorithm>

#include "accounts/bad_words.h"
#include "core/admob_manager.h"
#include "core/fake_main_menu.h"
#include "core/feeding.h"
#include "core/game_manager.h"
#include "core/intro.h"
#include "core/loading_closing.h"
#include "core/logos.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "core/music_manager.h"
#include "core/screen_templates.h"
#include "core/select_mode.h"
#include "dungeon/dungeon_arena_scene.h"
#include "dungeon/dungeon_game_scene.h"
#include "dungeon/dungeon_menu_scene.h"
#include "foundation/audio_manager.h"
#include "foundation/controller.h"
#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "foundation/label.h"
#include "foundation/texts.h"
#include "hall/administrator_message.h"
#include "hall/hall_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/check_challenge.h"
#include "server/game_version.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"
#include "server/server_download_cards.h"
#include "server/server_ping_www.h"
#include "server/server_update_cards.h"
#include "server/skip_update.h"
#include "server/update_message.h"

void TimedMessage::Start() {
    StartRoutine(Send(Ref<TimedMessage>(this)));
}

// Start calls this with a live component, so self can be read before the wait; afterwards the
// object may be gone with its scene, hence the test.
Routine TimedMessage::Send(Ref<TimedMessage> self) {
    co_await WaitForSeconds(self->seconds);
    if (self) self->GetGameObject()->SendMessage(self->message);
}

// The event belongs to the class and can outlast this object, so the handler is held just while
// the component is enabled and taken back in OnDisable.
void HallPictureRoad::OnEnable() {
    KOTRIL_ServerDownloadCards::OnImagesDownloaded.Add(this, &HallPictureRoad::Downloaded);
}

void HallPictureRoad::OnDisable() {
    KOTRIL_ServerDownloadCards::OnImagesDownloaded.Remove(this, &HallPictureRoad::Downloaded);
}

void HallPictureRoad::Start() {
    // Pictures come from the server: offline the built-in ones are all there is.
    if (KOTRIL_GameData::OFFLINE) return;
    GameObject::Create("DownloadCards")->AddComponent<KOTRIL_ServerDownloadCards>();
}

void HallPictureRoad::Downloaded(int /*count*/) {
    GameObject::Create("UpdateCards")->AddComponent<KOTRIL_ServerUpdateCards>();
}

namespace {

constexpr int kTextMaker = 27400;  // the logos' line
constexpr int kTextStory = 27401;  // the Italian intro's opening line

void Camera2D() {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
}

GameObject* Label(const std::string& name, const std::string& text, Vector3 at, float size,
                  GameObject* parent = nullptr) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* mesh = g->AddComponent<TextMesh>();
    mesh->text = text;
    mesh->characterSize = size;
    mesh->sortingOrder = 5;
    return g;
}

// A caption from the text table under `parent`.
GameObject* Label(const std::string& name, int code, Vector3 at, float size, GameObject* parent) {
    GameObject* g = Label(name, "", at, size, parent);
    Util_Label::Caption(g->GetComponent<TextMesh>(), code);
    return g;
}

// Door halves over a black backdrop; sliding apart raises the finished event.
KOTRIL_LoadingClosing* Doors(GameObject* parent, bool active) {
    auto* loading = GameObject::Create("Loading", parent);
    auto* backdrop = loading->AddComponent<Sprite>();
    backdrop->SetSprite("ui", "Background");
    backdrop->size = {40, 12};
    backdrop->color = {0, 0, 0, 1};
    backdrop->showLabel = false;
    backdrop->sortingOrder = 50;
    auto* doors = loading->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Background = backdrop;
    // Both halves meet at the parent's x 0: the left one has its pivot at its right edge and
    // covers -4.5 to 0, the right one has it at its left edge and covers 0 to 4.5. Order 51 puts
    // them over the backdrop's 50, and both lie over the labels' 5.
    for (const char* side : {"Left", "Right"}) {
        auto* half = GameObject::Create(side, loading);
        auto* s = half->AddComponent<Sprite>();
        s->SetSprite("ui", std::string("Door") + side);
        s->size = {4.5f, 10};
        s->pivot = {side[0] == 'L' ? 1.0f : 0.0f, 0.5f};
        s->sortingOrder = 51;
        (side[0] == 'L' ? doors->_Left : doors->_Right) = half;
    }
    loading->SetActive(active);
    return doors;
}

Template ServerControlTemplate() {
    // The builder runs for each instance made from the template, so each gets its own object with
    // the three server components together.
    return Template("ServerControl", [](GameObject* parent) {
        auto* g = GameObject::Create("ServerControl", parent);
        g->AddComponent<KOTRIL_ServerControl>();
        g->AddComponent<KOTRIL_ServerCommands>();
        g->AddComponent<KOTRIL_ServerCommandsNull>();
        return g;
    });
}

void BuildBoot() {
    Camera2D();
    BootScenes::MakeKeptObjects("Logos");
    Label("Title", "KOTRIL", {0, 0.5f, 0}, 1.2f);
}

// An object of its own for T, unless one (active or not) exists already: a second pass leaves one.
// Kept from the start, so that a scene loaded before the first frame does not take it away.
template <class T>
T* MakeKept(const char* name) {
    // Null tells the caller that the object was there already, so its settings are left as they
    // are.
    if (GameObject::FindObjectOfType<T>(true)) return nullptr;
    GameObject* object = GameObject::Create(name);
    SceneManager::DontDestroyOnLoad(object);
    return object->AddComponent<T>();
}

// Two signals drive the scene: a ToGame message 2 seconds after the start, and the doors' finished
// event, which calls ToMainMenu.
void BuildLogos() {
    Camera2D();
    auto* logos = GameObject::Create("Logos");
    Label("Maker", kTextMaker, {0, 0, 0}, 0.6f, logos);
    auto* component = logos->AddComponent<KOTRIL_Logos>();
    KOTRIL_LoadingClosing* doors = Doors(logos, false);
    // The listener tests a Ref instead of using the bare pointer, so an event raised after the
    // component is gone does nothing.
    Ref<KOTRIL_Logos> target(component);
    doors->_finishedEvent.AddListener(
        [target] {
            if (target) target->ToMainMenu();
        },
        component);
    component->_loadingToMainMenu = doors->GetGameObject();
    auto* animation = logos->AddComponent<TimedMessage>();
    animation->message = "ToGame";
    animation->seconds = 2;
}

// The same arrangement as BuildLogos: OnFinished is sent after 4 seconds, and the doors' finished
// event calls OnToMainMenu.
void BuildIntro() {
    Camera2D();
    auto* intro = GameObject::Create("Intro");
    Label("Story", kTextStory, {0, 0, 0}, 0.6f, intro);
    auto* component = intro->AddComponent<KOTRIL_Intro>();
    KOTRIL_LoadingClosing* doors = Doors(intro, false);
    Ref<KOTRIL_Intro> target(component);
    doors->_finishedEvent.AddListener(
        [target] {
            if (target) target->OnToMainMenu();
        },
        component);
    component->_loading = doors->GetGameObject();
    auto* animation = intro->AddComponent<TimedMessage>();
    animation->message = "OnFinished";
    animation->seconds = 4;
    auto* sound = intro->AddComponent<KOTRIL_PlaySoundAtStart>();
    sound->_id = "Intro";
}

template <class Loader>
void BuildTransition(const std::string& name, const std::string& toScene) {
    Camera2D();
    auto* g = GameObject::Create(name);
    auto* loader = g->AddComponent<Loader>();
    // Loaders without a _toScene member compile as well; for them the name passed in is ignored,
    // so a target has an effect just for those that have the member.
    if constexpr (requires { loader->_toScene; }) loader->_toScene = toScene;
}

void BuildHall() {
    // The hall keeps its records under the empty tag; the applied update tags are read under it.
    Util_File::UseTag("");
    // Objects are made from here on, after the switch of tag, so no hall component starts under
    // the tag of another scene.
    Camera2D();
    HallScene::Build(GameObject::Create("MainMenu"));
    GameObject::Create("SkipUpdate")->AddComponent<KOTRIL_SkipUpdate>();
    GameObject::Create("PictureRoad")->AddComponent<HallPictureRoad>();
}

}  // namespace

namespace BootScenes {

// Can be called again: existing objects are skipped one by one. A manager that exists also keeps
// its first next scene, so a later call with another name does not redirect it.
void MakeKeptObjects(const std::string& managerNextScene) {
    if (auto* manager = MakeKept<KOTRIL_GameManager>("GameManager")) {
        manager->_serverControl = ServerControlTemplate();
        manager->_nextLevel = managerNextScene;
        manager->_loadMainMenu = !managerNextScene.empty();
    }
    MakeKept<KOTRIL_GameData>("GameData");
    MakeKept<KOTRIL_GameProperties>("GameProperties");
    MakeKept<KOTRIL_GameVersion>("GameVersion");
    MakeKept<Util_Texts>("Texts");
    if (auto* audio = MakeKept<Util_AudioManager>("AudioManager"))
        audio->_sounds = Util_AudioManager::BuiltInSounds();
    MakeKept<KOTRIL_MusicManager>("MusicManager");
    MakeKept<DebugConsole>("DebugConsole");
    MakeKept<KOTRIL_BadWords>("BadWords");
    MakeKept<KOTRIL_ServerPingWWW>("ServerPing");
    MakeKept<Util_Controller>("Controller");
    MakeKept<KOTRIL_Feeding>("Feeding");
    // The message is fetched once, after the mode is chosen.
    MakeKept<KOTRIL_AdministratorMessage>("AdministratorMessage");
    MakeKept<KOTRIL_UpdateMessage>("UpdateMessage");
    // Polls for the whole run; screens bind to its lists while they show.
    MakeKept<KOTRIL_CheckChallenge>("CheckChallenge");
    // Offline it removes itself when it starts: there are no adverts to show.
    MakeKept<AdmobManager>("AdmobManager");
}

// For example "FakeBazar.IT" and "MainMenu" are on it, while "TestLogin" is not, being absent from
// Names; "First" and "Boot" are listed there but come before the road.
bool OnTheRoad(const std::string& scene) {
    const auto& names = Names();
    return scene != "First" && scene != "Boot" && std::find(names.begin(), names.end(), scene) != names.end();
}

bool StartsOnlyFromTheRoad(const std::string& scene) {
    return scene == "Boot" || OnTheRoad(scene);
}

// Does nothing for "First" and "Boot", which make their own objects, or for a developer scene. An
// edition switch that exists already wins over italian.
void PrepareStartAt(const std::string& scene, bool italian) {
    if (!OnTheRoad(scene)) return;
    // What the first scene and "Boot" would have made; the manager loads nothing of its own.
    if (!GameObject::FindObjectOfType<KOTRIL_ITALIAN>(true))
        GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>()->_isItalian = italian;
    MakeKeptObjects("");
}

// Built on the first call and kept for the whole run, so the references handed out stay valid. A
// scene with ".IT" leads to the same target as its plain twin.
const std::vector<Transition>& Transitions() {
    static const std::vector<Transition> list = {
        {"FakeMainMenu", "MainMenu"},
        {"FakeMainMenuDeck", "MainMenuDeck"},
        {"FakeMainMenuDeckManagement", "MainMenuDeckManagement"},
        {"FakeGame", "Game"},
        {"FakeGameCerbero", "GameCerbero"},
        {"FakeBazar", "Bazar"},
        {"FakeDungeonMenu", "DungeonMenu"},
        {"FakeDungeonGame", "DungeonGame"},
        {"FakeDungeonArena", "DungeonArena"},
        {"FakeMainMenu.IT", "MainMenu"},
        {"FakeMainMenuDeckManagement.IT", "MainMenuDeckManagement"},
        {"FakeBazar.IT", "Bazar"},
        {"FakeDungeonMenu.IT", "DungeonMenu"},
        {"FakeDungeonGame.IT", "DungeonGame"},
        {"FakeDungeonArena.IT", "DungeonArena"},
    };
    return list;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"First",
                                      "Boot",
                                      "Logos",
                                      "Intro.IT",
                                      "MainMenu",
                                      "MainMenuDeck",
                                      "MainMenuDeckManagement",
                                      "Game",
                                      "GameCerbero",
                                      "Bazar",
                                      "DungeonMenu",
                                      "DungeonGame",
                                      "DungeonArena"};
        // Thirteen fixed names and fifteen transitions make 28; taking the latter from the table
        // puts a new transition on the road without a change here.
        for (const auto& t : Transitions()) n.push_back(t.scene);
        return n;
    }();
    return names;
}

// Fills the scene table. The builders run later, when their scene is loaded, so they capture
// offline and italian by value.
void Register(bool offline, bool italian) {
    ScreenTemplates::Register();
    SceneManager::Register("First", [offline, italian] {
        Camera2D();
        GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>()->_isItalian = italian;
        GameObject::Create("SelectMode")->AddComponent<SelectMode>()->Offline = offline;
    });
    SceneManager::Register("Boot", BuildBoot);
    SceneManager::Register("Logos", BuildLogos);
    SceneManager::Register("Intro.IT", BuildIntro);
    SceneManager::Register("MainMenu", BuildHall);
    DungeonMenuScene::Register();
    DungeonArenaScene::Register();
    DungeonGameScene::Register();
    for (const auto& t : Transitions()) {
        std::string scene = t.scene;
        std::string target = t.target;
        // "FakeBazar.IT" gives "FakeBazar", so both editions share a loader. Without a dot, find
        // returns npos and substr keeps the whole name.
        std::string base = scene.substr(0, scene.find('.'));
        // The names are compared whole, so "FakeMainMenuDeck" does not catch
        // "FakeMainMenuDeckManagement". Whatever matches no branch gets KOTRIL_FakeMainMenu and
        // its target, such as "DungeonMenu"; the target "MainMenu" is passed as empty. A new
        // transition with a loader of its own needs a branch here.
        SceneManager::Register(scene, [scene, base, target] {
            if (base == "FakeMainMenuDeck")
                BuildTransition<KOTRIL_FakeMainMenuDeck>(scene, "");
            else if (base == "FakeMainMenuDeckManagement")
                BuildTransition<KOTRIL_FakeMainMenuDeckManagement>(scene, "");
            else if (base == "FakeGame")
                BuildTransition<KOTRIL_FakeGame>(scene, "");
            else if (base == "FakeGameCerbero")
                BuildTransition<KOTRIL_FakeGameCerbero>(scene, "");
            else if (base == "FakeBazar")
                BuildTransition<KOTRIL_FakeShop>(scene, "");
            else
                BuildTransition<KOTRIL_FakeMainMenu>(scene, target == "MainMenu" ? "" : target);
        });
    }
}

}  // namespace BootScenes
