/*
 * Runs one visit to a maze room: it loads or builds the maze, puts up the room view with
 * opponents, doors and chest, and keeps input locked until the opening checks are done. The order
 * of the build matters, since CreateAvatars fills _avatars and the doors and the chest then open
 * or stay shut by whether that list is empty. Going to another room stores it as the map's current
 * room and loads the scene again, so progress travels through the saved map. Tutorials, a full
 * card bar, the shop and scene changes take the interaction lock.
 */
#include "dungeon/dungeon_main.h"

#include <algorithm>
#include <cmath>

#include "accounts/avatar.h"
#include "accounts/avatar_skins.h"
#include "cards/card_black_progress_bar.h"
#include "core/loading_closing.h"
#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/music_manager.h"
#include "dungeon/dungeon_door.h"
#include "dungeon/dungeon_game_scene.h"
#include "dungeon/dungeon_room.h"
#include "dungeon/forziere.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/audio_manager.h"
#include "foundation/camera_blur.h"
#include "foundation/camera_save_scroll.h"
#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "foundation/tween_scale.h"
#include "hall/pieces/scroll.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/render/camera.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/hall_request.h"
#include "shop/pieces/purchaser.h"

namespace {

using Opponent = KOTRIL_DungeonMapNodeAvatar;
using Totem = KOTRIL_DungeonTotemType;

// The comparison is strict so that one locator is left over for the chest: with 7 locators a room
// may hold at most 6 opponents.
static_assert(KOTRIL_DungeonGameData::Dungeon::kMaxAvatarsPerRoom < DungeonGameScene::kLocators,
              "every opponent a room may hold, and its chest, stand at a locator of their own");

// The pointer is borrowed from the map, which must outlive its use; null means no map or a map
// without content.
KOTRIL_DungeonGameData::Dungeon* Kind(KOTRIL_DungeonMap* map) {
    return map && map->DungeonGameData() ? map->DungeonGameData().get() : nullptr;
}

void SetCollider(GameObject* g, bool enabled) {
    if (!g) return;
    if (auto* box = g->GetComponent<BoxCollider>()) box->SetEnabled(enabled);
}

}  // namespace

// ---- lifecycle

void KOTRIL_DungeonMain::Awake() {
    _instance = this;
    // The name must match the text given to InvokeRepeating in Start.
    RegisterMessage("ShowBaloon", [this] { ShowBaloon(); });
}

void KOTRIL_DungeonMain::OnDestroy() {
    // A newer instance may already have registered itself in Awake; only the one still registered
    // may clear the reference.
    if (_instance.Get() == this) _instance.Reset();
}

void KOTRIL_DungeonMain::OnEnable() {
    KOTRIL_Purchaser::OnOpen.Add(this, &KOTRIL_DungeonMain::HandlePurchaserOpen);
    KOTRIL_Purchaser::OnClose.Add(this, &KOTRIL_DungeonMain::HandlePurchaserClose);
    // False until Start has built the room, so the first enabling adds no room events. After a
    // later disabling the flag is still true and the handlers come back here.
    if (_subscribed) Subscribe();
}

void KOTRIL_DungeonMain::OnDisable() {
    CancelInvoke();
    KOTRIL_Purchaser::OnOpen.Remove(this, &KOTRIL_DungeonMain::HandlePurchaserOpen);
    KOTRIL_Purchaser::OnClose.Remove(this, &KOTRIL_DungeonMain::HandlePurchaserClose);
    Unsubscribe();
}

void KOTRIL_DungeonMain::Subscribe() {
    _subscribed = true;
    // Removing first keeps each handler registered once, however often Start and OnEnable come
    // through here.
    Unsubscribe();
    KOTRIL_Avatar::OnAvatarPressed.Add(this, &KOTRIL_DungeonMain::HandleAvatarPressed);
    KOTRIL_DungeonDoor::OnOpenRoom.Add(this, &KOTRIL_DungeonMain::HandleDoorOpen);
    KOTRIL_DungeonDoor::OnClosedRoom.Add(this, &KOTRIL_DungeonMain::HandleDoorClosed);
    KOTRIL_Forziere::OnEventPressed.Add(this, &KOTRIL_DungeonMain::HandleForziere_OnEventPressed);
    KOTRIL_Forziere::OnEventClosedPressed.Add(this, &KOTRIL_DungeonMain::HandleForziere_OnEventClosedPressed);
    KOTRIL_DungeonMapNode::OnRoomUnLocked.Add(this, &KOTRIL_DungeonMain::HandleRoomUnLocked);
    KOTRIL_DungeonMapNode::OnRoomUnLockedWithAnimation.Add(this, &KOTRIL_DungeonMain::HandleRoomUnLocked);
}

void KOTRIL_DungeonMain::Unsubscribe() {
    KOTRIL_Avatar::OnAvatarPressed.Remove(this, &KOTRIL_DungeonMain::HandleAvatarPressed);
    KOTRIL_DungeonDoor::OnOpenRoom.Remove(this, &KOTRIL_DungeonMain::HandleDoorOpen);
    KOTRIL_DungeonDoor::OnClosedRoom.Remove(this, &KOTRIL_DungeonMain::HandleDoorClosed);
    KOTRIL_Forziere::OnEventPressed.Remove(this, &KOTRIL_DungeonMain::HandleForziere_OnEventPressed);
    KOTRIL_Forziere::OnEventClosedPressed.Remove(this,
                                                 &KOTRIL_DungeonMain::HandleForziere_OnEventClosedPressed);
    KOTRIL_DungeonMapNode::OnRoomUnLocked.Remove(this, &KOTRIL_DungeonMain::HandleRoomUnLocked);
    KOTRIL_DungeonMapNode::OnRoomUnLockedWithAnimation.Remove(this, &KOTRIL_DungeonMain::HandleRoomUnLocked);
}

// ---- the interaction lock

void KOTRIL_DungeonMain::Enable(bool value) {
    // The flag serves handlers that test it themselves, such as OnBazarButton, while the calls
    // below stop presses and dragging at their source. Only the figures in _avatars at the time of
    // the call are switched, so beaten ones are not touched.
    _enable = value;
    SetCollider(_buttonExit.Get(), value);
    SetCollider(_buttonInfo.Get(), value);
    for (const auto& button : _buttons)
        if (button) button->SetEnabled(value);
    if (_camera) _camera->Enabled(value);
    for (const auto& figure : _avatars) SetCollider(figure.Get(), value);
}

// Null while no view stands, and also when the view carries no room component; callers have to
// test it.
KOTRIL_DungeonRoom* KOTRIL_DungeonMain::Room() const {
    return _currentRoom ? _currentRoom->GetComponent<KOTRIL_DungeonRoom>() : nullptr;
}

// ---- the start

int KOTRIL_DungeonMain::RoomsFor(DungeonMissionType type) {
    // The filter-card types share the range of their plain type, and any type not listed gets the
    // smallest maze.
    switch (type) {
        case DungeonMissionType::kNormal:
        case DungeonMissionType::kNormalFilterCard:
            return Random::Range(6, 8);
        case DungeonMissionType::kHard:
        case DungeonMissionType::kHardFilterCard:
            return Random::Range(10, 14);
        default:
            return Random::Range(3, 5);
    }
}

void KOTRIL_DungeonMain::LoadMaze() {
    const std::string record = _currentMission->MazeFileName();
    const bool stored = Util_File::Exists(record, true);
    // Without a maze record the saved camera position belongs to an earlier maze and would pull
    // the view to a place that means nothing in the new one.
    if (!stored) Util_File::RemoveFile(kCameraFile, true);
    // A stored maze reads its own room target; a new one, also after a damaged record, has the mission's.
    const DungeonMissionType type = _currentMission->_type;
    // Handed over uncalled, so that the number is drawn for a stored maze only if its record has
    // to be replaced. The type is captured by value and the function needs nothing else of this
    // object.
    const auto roomsOfANewMaze = [type] { return RoomsFor(type); };
    const int rooms = stored ? 10 : roomsOfANewMaze();
    KOTRIL_DungeonMap& map = KOTRIL_DungeonMap::CreateOrRebuild(_currentMission->_file, _cards, rooms, 10, 10,
                                                                !stored, &_rebuilt, roomsOfANewMaze);
    _map = &map;
    _map->Update();
    if (stored) Log::Info(_map->ToString());
    if (_rebuilt) {
        Log::Warning("**** ERRORE labirinto ****");
        Util_File::RemoveFile(kCameraFile, true);
        // This does not end Start, which goes on with the rebuilt map and saves it; the code after
        // LoadMaze must therefore cope with a rebuilt maze too.
        LoadScene("FakeDungeonGame");
    }
}

void KOTRIL_DungeonMain::Start() {
    _instance = this;
    Enable(false);
    _currentMission = KOTRIL_DungeonMenu::CurrentMission();
    // With no mission there is no maze to show, yet the opening still runs so that the loading
    // overlay and the blur go away. Everything below may rely on _currentMission.
    if (!_currentMission) {
        StartRoutine(__openDoor(Ref<KOTRIL_DungeonMain>(this)));
        return;
    }
    LoadMaze();
    KOTRIL_DungeonGameData::Dungeon* kind = Kind(_map);
    // The mission's target is copied into the kind before the first save, because the kind's text
    // form carries these values. The mission's first name goes to the type and its second to the
    // name.
    if (_currentMission->_mode == DungeonMissionMode::kFindObjects && kind) {
        kind->_objectToFindType = _currentMission->_findObjectName1;
        kind->_objectToFindName = _currentMission->_findObjectName2;
        kind->_objectsCountToFind = _currentMission->_findObjectsCount;
        kind->_missionType = KOTRIL_DungeonGameData::Dungeon::MissionType::kFindObjects;
    }
    KOTRIL_DungeonMapNode* room = _map->GetCurrentRoom();
    _map->Save();

    // The room view of the room's picture.
    const std::string picture = kind && room ? kind->GetBackgroundNameByIndex(room->_indexGfxRoom) : "";
    // The room stores only an index: it leads to a picture name, and the name to the view
    // template. If the map has no content or no current room, the name stays empty, the template
    // is empty, and the missing view is logged.
    const Template view = kind ? kind->GetBackgroundByName(picture) : Template();
    GameObject* roomView = Instantiate(view, _roomParent ? _roomParent.Get() : GetGameObject());
    if (!roomView) {
        Log::Error("*** dungeon: no room view for \"" + picture + "\"");
    } else {
        roomView->SetActive(true);
        _currentRoom = Ref<GameObject>(roomView);
    }

    Enable(false);
    // CreateAvatars comes first because SetDoors and CreateTesoro both read _avatars to tell
    // whether the room is cleared. The layer is set last, so that it also reaches the figures and
    // the chest hung into the view.
    if (room && Room()) {
        CreateAvatars();
        SetDoors();
        CreateTesoro();
        PutOnRoomLayer(roomView);
    }

    StartRoutine(__openDoor(Ref<KOTRIL_DungeonMain>(this)));
    InvokeRepeating("ShowBaloon", 5, 5);
    Subscribe();

    // Centred on the door the player came through; a saved position wins below. Either way the room opens
    // with its figures and its chest whole on the screen.
    if (KOTRIL_DungeonDoor* door = EntryDoor()) PanTo(door->GetTransform().Position());
    if (auto* saved = _cameraGame ? _cameraGame->GetComponent<Util_CameraSaveScroll>() : nullptr)
        saved->Load();
    KeepFiguresInView();

    // Saved again because building the room changes the map: opponents and chest get their
    // locators, and a chest may have been marked as opened.
    _map->Save();
    // Only reported: a maze that cannot yield enough objects is still played.
    if (_currentMission->_mode == DungeonMissionMode::kFindObjects &&
        !_map->ValidateDungeon(_currentMission->_findObjectsCount))
        Log::Error("**** IL dungeon corrente non puo' tornare il numero di oggetti pari a : " +
                   std::to_string(_currentMission->_findObjectsCount));

    if (!KOTRIL_GameData::OFFLINE) StartRoutine(KOTRIL_HallRequest::PresencePing(Ref<Component>(this), 7));
    if (_blackCardBar) _blackCardBar->GetGameObject()->SetActive(true);
}

void KOTRIL_DungeonMain::PanTo(Vector3 at) {
    // Through the drag-pan, so that the view stays inside the room's rectangle.
    if (KOTRIL_Scroll* scroll = _camera.Get()) {
        scroll->ForseCameraToThisPosition(at.x, at.y);
        return;
    }
    if (!_cameraGame) return;
    Transform& camera = _cameraGame->transform;
    camera.SetLocalPosition({at.x, at.y, camera.LocalPosition().z});
}

// Gathers one rectangle around everything drawn at the locators, then moves the camera by the
// least that brings it into view. It must run after the figures are placed and after any saved
// position is loaded, since it corrects the place the camera has by then.
void KOTRIL_DungeonMain::KeepFiguresInView() {
    const Camera* camera = _cameraGame ? _cameraGame->GetComponent<Camera>() : nullptr;
    const KOTRIL_DungeonRoom* view = Room();
    if (!camera || !view) return;
    // What stands at the locators: the figures with their marks and labels, the chest.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Ref<GameObject>& locator : view->_locators) {
        if (!locator) continue;
        for (Sprite* s : locator->GetComponentsInChildren<Sprite>()) {
            if (!s->IsDrawn()) continue;
            const Vector3 scale = s->GetTransform().LossyScale();
            // Absolute values, because a mirrored sprite has a negative scale and would otherwise
            // swap its left and right edges.
            const float w = std::fabs(s->size.x * s->scale.x * scale.x),
                        h = std::fabs(s->size.y * s->scale.y * scale.y);
            const Vector3 at = s->GetTransform().Position();
            // The pivot is the fraction of the size lying before the position: a sprite 2 wide at
            // x 3 with pivot 0.5 covers 2 to 4.
            x0 = std::min(x0, at.x - s->pivot.x * w);
            x1 = std::max(x1, at.x + (1 - s->pivot.x) * w);
            y0 = std::min(y0, at.y - s->pivot.y * h);
            y1 = std::max(y1, at.y + (1 - s->pivot.y) * h);
        }
        for (TextMesh* t : locator->GetComponentsInChildren<TextMesh>()) {
            if (!t->IsDrawn() || t->text.empty()) continue;
            // Labels count only towards the height, one character size above and below their
            // position; their width is not measured.
            const float h = t->characterSize * std::fabs(t->GetTransform().LossyScale().y);
            y0 = std::min(y0, t->GetTransform().Position().y - h);
            y1 = std::max(y1, t->GetTransform().Position().y + h);
        }
    }
    // Still inside out: no sprite was drawn, so there is nothing to fit, even if a label was
    // found.
    if (x1 < x0) return;
    const Vector2 half = camera->ViewSize() * 0.5f;
    // Clear of the screen's rows of controls at the top and at the bottom, which the room scrolls under.
    constexpr float kMargin = 0.2f, kRows = 1.0f;
    // The nearest camera place from which all of it shows; when it is larger than the screen, its middle.
    const auto fit = [](float at, float low, float high, float halfView, float rows) {
        // With low 0, high 4, half view 5 and no rows, from is -0.8 and to is 4.8: a camera at 2
        // stays and one at 6 moves to 4.8. With half view 2, from is 2.2 and to is -0.2, so it
        // takes the middle, 2.
        const float from = high + kMargin + rows - halfView, to = low - kMargin - rows + halfView;
        return from > to ? (low + high) / 2 : std::clamp(at, from, to);
    };
    const Vector3 now = _cameraGame->transform.LocalPosition();
    PanTo({fit(now.x, x0, x1, half.x, 0), fit(now.y, y0, y1, half.y, kRows), now.z});
}

// Finds the door facing the room the player came from by comparing grid places. From (2,3) into
// (3,3) the row is the same and the old column is smaller, so it is the left door. A smaller old
// row means the upper door, as rows grow downwards. The same room or a diagonal step gives null,
// and Start then leaves the camera alone.
KOTRIL_DungeonDoor* KOTRIL_DungeonMain::EntryDoor() const {
    const KOTRIL_DungeonRoom* view = Room();
    const KOTRIL_DungeonMapNode* room = _map ? _map->GetCurrentRoom() : nullptr;
    // Coming from row or column 0 pans nowhere: the rule asks for both coordinates above 0.
    if (!view || !room || _lastRoomX < 1 || _lastRoomY < 1) return nullptr;
    if (_lastRoomY == room->_y) {
        if (_lastRoomX < room->_x) return view->Left();
        if (_lastRoomX > room->_x) return view->Right();
    }
    if (_lastRoomX == room->_x) {
        if (_lastRoomY < room->_y) return view->Up();
        if (_lastRoomY > room->_y) return view->Down();
    }
    return nullptr;
}

void KOTRIL_DungeonMain::PutOnRoomLayer(GameObject* g) const {
    if (!g) return;
    const int layer = _layerRoom;
    // Every object has a layer of its own, so setting the root alone would leave the children out
    // of the game camera's picture.
    g->Visit([layer](GameObject* o) {
        o->SetLayer(layer);
        return true;
    });
}

bool KOTRIL_DungeonMain::Parameter(const char* name, bool* found) const {
    KOTRIL_DungeonGameData* content = KOTRIL_DungeonGameData::GetInstance();
    // Tested before reading, so that a missing parameter counts as false; found lets a caller tell
    // it from one that is set to false.
    const bool there = content && content->GetParameters().Values.count(name) > 0;
    if (found) *found = there;
    return there && content->GetParameters().GetBool(name);
}

// ---- opponents

GameObject* KOTRIL_DungeonMain::FreeLocator(const char* what) {
    KOTRIL_DungeonRoom* view = Room();
    if (!view) return nullptr;
    if (GameObject* free = view->GetRandomLocator()) return free;
    // A full room still shows what stands in it, so that it can be pressed.
    Log::Warning(std::string("*** dungeon: no free locator for the ") + what + ", the first one taken");
    // Two things may now share this locator. Null is left for a view without any locators, and
    // callers must handle it.
    return view->Locators().empty() ? nullptr : view->Locators().front().Get();
}

// An opponent keeps its locator by name, so it stands at the same place when the room is built
// again. Only without a usable name is a free one taken, and that choice is written back to the
// opponent.
void KOTRIL_DungeonMain::PlaceFigure(GameObject* figure, Opponent& opponent) {
    KOTRIL_DungeonRoom* view = Room();
    GameObject* locator =
        view && !opponent._locator.empty() ? view->GetLocatorByName(opponent._locator) : nullptr;
    if (!locator) locator = FreeLocator("figure");
    // The figure then stays directly under the room view, where CreateAvatars made it, and still
    // counts as an opponent.
    if (!locator) return;
    _locatorsAvatar.emplace_back(locator);
    opponent._locator = locator->Name();
    figure->SetParent(locator, false);
    figure->transform.SetLocalPosition({0, kFigureHeight, 0});
    figure->transform.SetLocalScale({1, 1, 1});
}

// Builds the figures anew and leaves in _avatars just the opponents still to be beaten. Needs a
// valid Room(), which Start tests before the call.
void KOTRIL_DungeonMain::CreateAvatars() {
    for (const auto& figure : _avatars)
        if (figure) Object::Destroy(figure.Get());
    _avatars.clear();
    _locatorsAvatar.clear();
    // The parameter can only switch this on; nothing here switches it off again.
    if (Parameter("forceAllTotem")) _forceAllTotem = true;
    KOTRIL_DungeonMapNode* room = _map ? _map->GetCurrentRoom() : nullptr;
    KOTRIL_DungeonGameData::Dungeon* kind = Kind(_map);
    if (!room) return;
    for (const auto& opponent : room->_avatars) {
        if (_forceAllTotem) {
            opponent->_isTotem = true;
            // The position in this list is what Choice returns, so the order of the families
            // matters. Without a kind each weighs 1, an equal chance for all.
            std::vector<float> weights;
            for (Totem t : {Totem::kNone, Totem::kLand, Totem::kAmphibia, Totem::kWater, Totem::kInsects,
                            Totem::kPrehistoric})
                weights.push_back(kind ? static_cast<float>(kind->GetTotemFrequencyByType(t)) : 1.0f);
            const int i = Random::Choice(weights);
            // Index 0 (no family) would show no picture: it stands as a land totem, as index 1 does.
            opponent->_totemType = i <= 1 ? 1 : i - 1;
        }
        GameObject* figure = Instantiate(_templateAvatar, Room()->GetGameObject());
        auto* avatar = figure ? figure->GetComponent<KOTRIL_Avatar>() : nullptr;
        if (!avatar) {
            Log::Error("*** dungeon: the figure template has no figure");
            if (figure) Object::Destroy(figure);
            continue;
        }
        figure->SetActive(true);
        // Totems and opponents with a dungeon picture get their data before the dungeon data and
        // are counted as alive or defeated. The others get the dungeon data first and their own
        // data only once it is clear that the figure stays.
        const bool counted = opponent->_isTotem || opponent->_dungeonGfxID >= 0;
        if (counted && opponent->_data) opponent->_data->_dungeon = true;
        if (counted) {
            avatar->SetData(opponent->_data);
            avatar->SetDataDungeon(opponent);
            (opponent->_defeat ? _avatarDefeated : _avatarAlive) += 1;
        } else {
            avatar->SetDataDungeon(opponent);
        }
        bool live = !opponent->_defeat;
        // A beaten totem stays on show. Any other beaten opponent is removed before it takes a
        // locator, except the one whose match has just ended.
        if (opponent->_defeat && !(counted && opponent->_isTotem)) {
            if (opponent->_ID != KOTRIL_GameData::DungeonCurrentEnemyID) {
                Object::Destroy(figure);
                continue;
            }
            // Just beaten in the match: it shrinks away where it stood.
            KOTRIL_GameData::DungeonCurrentEnemyID = 0;
            if (auto* tween = figure->GetComponent<Util_TweenScale>()) tween->SetEnabled(true);
            if (counted) Util_AudioManager::Play("Avatar_Appear", 2);
        }
        if (!counted) {
            if (opponent->_data) opponent->_data->_dungeon = true;
            avatar->SetData(opponent->_data);
        }
        PlaceFigure(figure, *opponent);
        // Beaten figures still on show are left out, so they neither keep doors and chest shut nor
        // get their collider switched by Enable.
        if (live) _avatars.emplace_back(figure);
        if (!counted && Random::Range(0, 100) > 50)
            if (auto* skins = figure->GetComponent<KOTRIL_AvatarSkins>()) skins->Flip();
    }
}

// ---- doors

void KOTRIL_DungeonMain::SetDoors() {
    KOTRIL_DungeonRoom* view = Room();
    KOTRIL_DungeonMapNode* room = _map ? _map->GetCurrentRoom() : nullptr;
    if (!view || !room) return;
    view->MapNode(room);
    // Reads the list CreateAvatars has just filled; called earlier, it would take every room for
    // cleared.
    const bool live = !_avatars.empty();
    const bool openAll = Parameter("openAllDoors");
    for (int side = 0; side < 4; ++side) {
        KOTRIL_DungeonDoor* door = view->Door(side);
        const auto& entry = room->_doors[static_cast<std::size_t>(side)];
        KOTRIL_DungeonMapNode* next = entry ? _map->GetRoom(entry->_x, entry->_y) : nullptr;
        if (!door) continue;
        // No entry on this side, or no room at the place it names: the door stays hidden.
        if (!next) {
            door->GetGameObject()->SetActive(false);
            continue;
        }
        door->_room = next;
        door->GetGameObject()->SetActive(true);
        // While opponents live, only the ways to visited rooms are open. In a cleared room
        // RoomEmpty decides: right after the last win it is still false, so the doors open with
        // the effect; AfterBlackCard then sets it, and on the next visit they simply stand open.
        if (!next->IsVisited() && live) {
            door->Close();
        } else if (room->RoomEmpty() || live) {
            door->Open();
        } else {
            // Cleared by the match just won: the door opens with its effect.
            door->Close();
            door->OpenWithAnimation();
        }
        // Comes last so that the parameter overrides whatever state was chosen above.
        if (openAll) door->Open();
    }
}

// ---- the chest

void KOTRIL_DungeonMain::CreateTesoro() {
    KOTRIL_DungeonMapNode* room = _map ? _map->GetCurrentRoom() : nullptr;
    KOTRIL_DungeonRoom* view = Room();
    // The old chest goes first, so a repeated call never leaves two, and a room without a bonus
    // ends with none.
    if (_tesoro) Object::Destroy(_tesoro.Get());
    _tesoro.Reset();
    if (!room || !view || room->_bonus == KOTRIL_TypeBonus::kNone) return;
    const bool used = room->_bonus == KOTRIL_TypeBonus::kUsed;
    if (used) room->BonusUsed();
    GameObject* chest = Instantiate(_templateForziere, view->GetGameObject());
    auto* forziere = chest ? chest->GetComponent<KOTRIL_Forziere>() : nullptr;
    if (!forziere) {
        Log::Error("*** dungeon: the chest template has no chest");
        if (chest) Object::Destroy(chest);
        return;
    }
    _tesoro = Ref<GameObject>(chest);
    forziere->SetMapNode(room);
    chest->SetActive(true);
    GameObject* locator = nullptr;
    // An unused chest returns to its recorded locator, or records the one it gets now. A used
    // chest takes whatever is free and records nothing.
    if (!used && !room->BonusLocator().empty()) locator = view->GetLocatorByName(room->BonusLocator());
    if (!locator) {
        locator = FreeLocator("chest");
        if (locator && !used) room->BonusLocator(locator->Name());
    }
    if (!locator) return;
    chest->SetParent(locator, false);
    chest->transform.SetLocalPosition({0, 0, 0});
    if (used) {
        forziere->Used();
        return;
    }
    bool found = false;
    const bool openAll = Parameter("openAllTreasure", &found);
    if (!found) Log::Warning("**** openAllTreasure not found: no parameter named openAllTreasure");
    // The order of the tests decides. A chest already opened stands open even among living
    // opponents. One not yet used in a cleared room opens with its effect and is marked, so the
    // next visit takes the first branch. Living opponents keep it closed, and what remains, a used
    // bonus in a cleared room, stands open.
    if (openAll || room->IsBonusOpened()) {
        forziere->OpenNow();
    } else if (!room->IsBonusUsed() && _avatars.empty()) {
        forziere->OpenWithAnimation();
        room->BonusOpened();
    } else if (!_avatars.empty()) {
        forziere->CloseNow();
    } else {
        forziere->OpenNow();
    }
}

// ---- the opening and the interaction start

Routine KOTRIL_DungeonMain::__openDoor(Ref<KOTRIL_DungeonMain> self) {
    co_await WaitForSeconds(1);
    // The scene may have been left during the wait. The routine holds only a reference, so it has
    // to be tested before anything of the object is used.
    if (!self) co_return;
    if (auto* opening =
            self->_loadingClose ? self->_loadingClose->GetComponent<KOTRIL_LoadingClosing>() : nullptr)
        opening->Enable();
    if (Util_CameraBlur* blur = Util_CameraBlur::getInstance()) blur->FadeOut(1.5f);
    // The flag does not belong to one scene object, so the title is not shown again when the scene
    // reloads for the next room.
    if (_showOnceTitle) {
        _showOnceTitle = false;
        if (self->_map && self->_title) {
            std::string name = self->_map->_nameDungeon;
            std::replace(name.begin(), name.end(), '_', ' ');
            // The name comes from the maze's file: "Old_Tower.bin" becomes "Old Tower". The 4 is
            // the length of ".bin".
            if (const auto at = name.find(".bin"); at != std::string::npos) name.erase(at, 4);
            if (auto* text = self->_title->GetComponent<TextMesh>()) text->text = name;
            // The title's first child is its shadow and needs the same text, or the two would
            // differ.
            if (GameObject* shadow = self->_title->ChildCount() ? self->_title->GetChild(0) : nullptr)
                if (auto* text = shadow->GetComponent<TextMesh>()) text->text = name;
            self->_title->SetActive(true);
        }
    }
    KOTRIL_MusicManager::Dungeon();
    co_await WaitForSeconds(1);
}

void KOTRIL_DungeonMain::ActivateGameAndInteraction() {
    EnableInteraction();
}

void KOTRIL_DungeonMain::HandleTutorial_OnTutorialFinished_TutorialDungeon() {
    EnableInteraction();
}

// Decides what comes before play: a finished mission ends here with the lock still on, then a
// first-time tutorial may step in, and otherwise the flow goes on to AfterIntroduction. Without a
// mission or a map the room stays locked.
void KOTRIL_DungeonMain::EnableInteraction() {
    if (!_currentMission || !_map) return;
    if (_currentMission->_mode == DungeonMissionMode::kKillThemAll && _map->IsFinished()) {
        MissionKillAllCompletated();
        return;
    }
    if (_currentMission->_mode == DungeonMissionMode::kFindObjects &&
        _currentMission->_findObjectsCount == 0) {
        MissionFindObjectCompletated();
        return;
    }
    const char* key = nullptr;
    int last = 0;
    // Each kind of mission has its own key and closing page, so a player sees one introduction per
    // kind. A find mission for 1 object ends on page 3134, one for 2 or more on 3135. With no key,
    // no tutorial is tried.
    if (_currentMission->_mode == DungeonMissionMode::kKillThemAll) {
        key = "_tutorialkillobject";
        last = 3136;
    } else if (_currentMission->_mode == DungeonMissionMode::kFindObjects) {
        if (_currentMission->_findObjectsCount == 1) {
            key = "_tutorialfindobject1";
            last = 3134;
        } else if (_currentMission->_findObjectsCount >= 2) {
            key = "_tutorialfindobject2";
            last = 3135;
        }
    }
    if (key && PlayerPrefs::GetInt(key, 0) == 0) {
        // Stored before the tutorial opens, so it is not offered again even if it fails to open or
        // the game is closed in the middle.
        PlayerPrefs::SetInt(key, 1);
        PlayerPrefs::Save();
        if (OpenTutorial({3131, 3132, 3133, last}, &KOTRIL_DungeonMain::HandleTutorial_Introduction)) {
            Blur(true);
            Enable(false);
            // The flow resumes in HandleTutorial_Introduction. If the tutorial did not open, the
            // code falls through and play starts without it.
            return;
        }
    }
    AfterIntroduction();
}

void KOTRIL_DungeonMain::HandleTutorial_Introduction() {
    // Takes the same handler that was given to OpenTutorial; the two must stay a pair.
    CloseTutorial(&KOTRIL_DungeonMain::HandleTutorial_Introduction);
    Blur(false);
    AfterIntroduction();
}

// A full card bar is presented before play, with input locked for that time; otherwise
// AfterBlackCard unlocks at once.
void KOTRIL_DungeonMain::AfterIntroduction() {
    if (_blackCardBar && _blackCardBar->IsDone() && _blackCardBar->IsFull()) {
        Enable(false);
        StartRoutine(__presentBlackCard(Ref<KOTRIL_DungeonMain>(this)));
        return;
    }
    AfterBlackCard();
}

void KOTRIL_DungeonMain::AfterBlackCard() {
    Enable(true);
    KOTRIL_GameData::DUNGEONCHALLENGEWON = false;
    // The match's result may go only now: CreateAvatars needed the opponent's ID to show the one
    // just beaten.
    KOTRIL_GameData::ClearDungeonCurrentEnemy();
    if (_avatars.empty() && _map) {
        // Written to the map and saved, so that SetDoors opens the doors without the effect on
        // later visits.
        if (KOTRIL_DungeonMapNode* room = _map->GetCurrentRoom()) room->RoomEmpty(true);
        _map->Save();
    }
}

void KOTRIL_DungeonMain::HandleRoomUnLocked() {
    Util_AudioManager::Play("DoorOpen");
}

void KOTRIL_DungeonMain::HandlePurchaserOpen() {
    Enable(false);
}

void KOTRIL_DungeonMain::HandlePurchaserClose() {
    Enable(true);
}

// ---- scene changes

void KOTRIL_DungeonMain::LoadScene(const std::string& scene) {
    // For Italian "FakeBazar" becomes "FakeBazar.IT", so each scene loaded through here must exist
    // under both names.
    SceneManager::LoadScene(KOTRIL_ITALIAN::IsItalian() ? scene + ".IT" : scene);
}

void KOTRIL_DungeonMain::ShowOverlay(const Ref<GameObject>& overlay) {
    if (overlay)
        overlay->SetActive(true);
    else
        DebugConsole::LogError("KOTRIL_DungeonMain: closing overlay missing");
}

void KOTRIL_DungeonMain::OnLoadBazar() {
    LoadScene("FakeBazar");
}

void KOTRIL_DungeonMain::OnLoadGame() {
    // Goes past LoadScene on purpose of the name: this scene is loaded without the language
    // ending.
    SceneManager::LoadScene("FakeMainMenuDeck");
}

void KOTRIL_DungeonMain::OnLoadMenuDungeon() {
    LoadScene("FakeDungeonMenu");
}

void KOTRIL_DungeonMain::OnOpenCloseToNextRoom() {
    if (!_map) return;
    // The new scene learns where the player is only from the map, so the room must be set and
    // saved before the load.
    _map->SetCurrentRoom(_nextRoomX, _nextRoomY);
    _map->Save();
    LoadScene("FakeDungeonGame");
}

void KOTRIL_DungeonMain::OnBazarButton() {
    if (!_enable) return;
    if (auto* game = KOTRIL_GameData::Instance()) game->prevPage = "DungeonGame";
    // Locking at once makes the test above turn away a second press while the overlay closes.
    Enable(false);
    ShowOverlay(_loadingOpenedToBazar);
}

void KOTRIL_DungeonMain::HandleMessageBox_ErrorLoadDungeon() {
    // With the record gone, LoadMaze finds nothing stored on the next entry and builds a new maze
    // instead of meeting the same error again.
    if (_currentMission) Util_File::RemoveFile(_currentMission->MazeFileName(), true);
    LoadScene("FakeDungeonMenu");
}
