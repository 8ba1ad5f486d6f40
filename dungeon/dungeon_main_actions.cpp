// The player's actions in a maze room: doors, challenges, the boxes, balloons and the presence ping.
#include <array>

#include "accounts/avatar.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_door.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_room.h"
#include "dungeon/forziere.h"
#include "dungeon/model/dungeon_map.h"
#include "dungeon/model/dungeon_mission_objects.h"
#include "foundation/camera_blur.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/drawable.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/hall_request.h"

namespace {

// Turns presses in a maze room into a message box, a tutorial overlay or a closing overlay that
// leaves for another room, the match or the board. The press handlers first check _enable, then
// lock it with Enable(false), so a second press is ignored until a closing handler unlocks it.
// Boxes go through OpenBox and CloseBox, which share _messageBox; tutorials go through
// OpenTutorial and CloseTutorial, which share _tutorial. The rewards code uses the same helpers
// and the same lock.
std::string Text(int code) {
    return Util_Texts::getText(code);
}

// The head pictures the match shows for the dungeon's looks 0 to 17.
constexpr std::array<int, 18> kLookHeads = {17, 3,  13, 43, 8, 26, 25, 42, 19,
                                            32, 33, 36, 21, 9, 31, 37, 35, 12};

}  // namespace

using Main = KOTRIL_DungeonMain;

namespace {

// Boxes, overlays and pop-ups draw over the screen's controls.
void OverControls(GameObject* g) {
    for (Drawable* d : g->GetComponentsInChildren<Drawable>(true)) d->sortingLayerName = "FormMessageBox";
}

}  // namespace

// ---- overlays and boxes

GameObject* Main::OpenTutorial(const std::vector<int>& texts, void (Main::*onEnd)()) {
    GameObject* overlay = Instantiate(_templateTutorial, _tutorialParent ? _tutorialParent.Get() : nullptr);
    auto* tutorial = overlay ? overlay->GetComponent<KOTRIL_Tutorial>() : nullptr;
    // A template without KOTRIL_Tutorial gives null and leaves no overlay behind. Callers then
    // skip their lock or run the end handler themselves, since no finish event will come.
    if (!tutorial) {
        Log::Error("*** dungeon: the tutorial template has no overlay");
        if (overlay) Object::Destroy(overlay);
        return nullptr;
    }
    _tutorial = Ref<GameObject>(overlay);
    OverControls(overlay);
    overlay->SetActive(true);
    tutorial->AddTexts(texts);
    tutorial->OnTutorialFinished.Add(this, onEnd);
    overlay->transform.SetPosition({0, 0, overlay->transform.Position().z});
    return overlay;
}

// onEnd must be the method given to OpenTutorial, or that listener stays bound. Only the reference
// is dropped, the overlay is not destroyed here. With no overlay open nothing happens, so end
// handlers may also be called directly.
void Main::CloseTutorial(void (Main::*onEnd)()) {
    if (auto* tutorial = _tutorial ? _tutorial->GetComponent<KOTRIL_Tutorial>() : nullptr)
        tutorial->OnTutorialFinished.Remove(this, onEnd);
    _tutorial.Reset();
}

GameObject* Main::OpenBox(const Template& box) {
    GameObject* g = Instantiate(box, _boxParent ? _boxParent.Get() : nullptr);
    if (!g) return nullptr;
    g->transform.SetLocalPosition({0, 0, 0});
    if (!g->GetComponent<KOTRIL_FormMessageBox>()) {
        Object::Destroy(g);
        return nullptr;
    }
    g->SetTag("MessageBox");
    OverControls(g);
    // The box is not activated here: the caller binds its answers and sets its texts, then shows
    // it. From now on _messageBox is set, which holds back OnMessageNewChallenge and the black
    // card.
    _messageBox = Ref<GameObject>(g);
    return g;
}

GameObject* Main::OpenPopup(const Template& popup) {
    GameObject* g = Instantiate(popup, _popupParent ? _popupParent.Get() : nullptr);
    if (g) OverControls(g);
    return g;
}

void Main::CloseBox() {
    if (GameObject* g = _messageBox.Get()) {
        if (auto* box = g->GetComponent<KOTRIL_FormMessageBox>()) {
            // Both answers are unbound before the box is destroyed, so a late press on it can no
            // longer reach this screen.
            box->OnOK.Clear();
            box->OnNO.Clear();
        }
        g->SetActive(false);
        Object::Destroy(g);
    }
    _messageBox.Reset();
}

void Main::Blur(bool in) {
    Util_CameraBlur* blur = Util_CameraBlur::getInstance();
    if (!blur) return;
    if (in)
        blur->FadeIn(0.5f);
    else
        blur->FadeOut(0.5f);
}

// ---- moving

void Main::HandleDoorOpen(KOTRIL_DungeonDoor* /*door*/, int x, int y) {
    if (!_enable || !_map) return;
    // The room being left goes into statics, which outlive the scene, so the next room can find
    // its entry door. Going from (2,3) to (3,3) stores 2,3 as the last room and 3,3 as the next.
    if (const KOTRIL_DungeonMapNode* room = _map->GetCurrentRoom()) {
        _lastRoomX = room->_x;
        _lastRoomY = room->_y;
    }
    _nextRoomX = x;
    _nextRoomY = y;
    Enable(false);
    ShowOverlay(_loadingOpenedToNextRoom);
}

void Main::HandleDoorClosed(KOTRIL_DungeonDoor* /*door*/, int /*x*/, int /*y*/) {
    if (!_enable) return;
    // The lock is taken only when the notice really opened, because HandleTutorial_Closed is what
    // releases it.
    if (OpenTutorial({3130}, &Main::HandleTutorial_Closed)) Enable(false);
}

void Main::HandleTutorial_Closed() {
    CloseTutorial(&Main::HandleTutorial_Closed);
    Enable(true);
}

// ---- challenging

int Main::RemoteAvatarHead(const KOTRIL_DungeonMapNodeAvatar& opponent, int current) {
    if (opponent._isTotem) {
        switch (static_cast<KOTRIL_DungeonTotemType>(opponent._totemType)) {
            case KOTRIL_DungeonTotemType::kLand:
                return 38;
            case KOTRIL_DungeonTotemType::kAmphibia:
                return 9;
            case KOTRIL_DungeonTotemType::kWater:
                return 33;
            case KOTRIL_DungeonTotemType::kFlying:
                return 30;
            case KOTRIL_DungeonTotemType::kInsects:
                return 10;
            default:
                return current;
        }
    }
    const int look = opponent._dungeonGfxID;
    // Look 3 gives head 43 and look 17 gives 12; -1 or 18 falls outside the table and keeps
    // `current`. Totems never get here, as their type alone decides.
    return look >= 0 && look < static_cast<int>(kLookHeads.size())
               ? kLookHeads[static_cast<std::size_t>(look)]
               : current;
}

void Main::HandleAvatarPressed(KOTRIL_Avatar* figure) {
    if (!_enable || !figure) return;
    const auto& opponent = figure->DataDungeon();
    if (!opponent || opponent->_defeat) return;
    Enable(false);
    KOTRIL_GameData::SetDungeonCurrentEnemy(figure);
    KOTRIL_GameData::DungeonCurrentEnemyID = opponent->_ID;
    DebugConsole::Log("*** pressed " + figure->GetGameObject()->Name());
    // The head already set is passed as the fallback, so an opponent without a head of its own
    // writes the old value back unchanged.
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance())
        game->PlayerRemoteAvatar(RemoteAvatarHead(*opponent, game->PlayerRemoteAvatar()));
    ShowOverlay(_loadingOpenedToGame);
}

// ---- boxes

void Main::OnInfo() {
    if (!_enable || !_currentMission) return;
    GameObject* g = OpenBox(_templateMessageBoxInfo);
    if (!g) {
        Enable(true);
        return;
    }
    Enable(false);
    auto* box = g->GetComponent<KOTRIL_FormMessageBox>();
    box->OnOK.Add(this, &Main::InfoOK);
    box->setCaption(_currentMission->_name);
    const int count = _currentMission->_findObjectsCount;
    if (GameObject* picture = g->Find("Object")) {
        picture->SetActive(count > 0);
        // A negative family or index is raised to 0 before the unsigned cast, so -1 selects the
        // first entry. Values past the end skip SetSprite and leave the template's picture in
        // place.
        const std::size_t family = static_cast<std::size_t>(std::max(0, _currentMission->_findObjectName1));
        const std::size_t index = static_cast<std::size_t>(std::max(0, _currentMission->_findObjectsIndex));
        if (count > 0 && family < _objectsGfx.size() && index < _objectsGfx[family]._files.size())
            if (auto* sprite = picture->GetComponent<Sprite>())
                sprite->SetSprite("dungeon", _objectsGfx[family]._files[index]);
        if (GameObject* label = picture->ChildCount() ? picture->GetChild(0) : nullptr)
            if (auto* text = label->GetComponent<TextMesh>()) text->text = "x" + std::to_string(count);
    }
    std::string text;
    if (_currentMission->_mode == DungeonMissionMode::kFindObjects)
        text = Text(20040) + "\n<color=grey>" +
               Text(KOTRIL_DungeonMissionObjects::TypeText(_currentMission->_findObjectName1)) + " " +
               Text(KOTRIL_DungeonMissionObjects::NameText(_currentMission->_findObjectName2)) + "</color>";
    else
        text = Text(20037) + "\n" + Text(20038) + "\n\n" + Text(20039) + " " + std::to_string(_avatarAlive) +
               Text(20006) + std::to_string(_avatarDefeated);
    box->setText(text);
    g->SetActive(true);
    Blur(true);
}

void Main::InfoOK() {
    CloseBox();
    Enable(true);
    Blur(false);
}

void Main::OnExit() {
    if (!_enable) return;
    GameObject* g = OpenBox(_templateMessageBox);
    if (!g) return;
    Enable(false);
    auto* box = g->GetComponent<KOTRIL_FormMessageBox>();
    box->OnOK.Add(this, &Main::ExitAccept);
    box->OnNO.Add(this, &Main::ExitDecline);
    box->setCaption("");
    box->setText(Text(20041) + "\n" + Text(20042));
    g->SetActive(true);
    Blur(true);
}

void Main::ExitAccept() {
    // Neither the lock nor the blur from OnExit is released here, since the closing overlay now
    // takes the screen away; ExitDecline undoes both.
    CloseBox();
    ShowOverlay(_loadingOpenedToDungeon);
}

void Main::ExitDecline() {
    Blur(false);
    CloseBox();
    Enable(true);
}

void Main::OnMessageNewChallenge() {
    // A notice that comes while a box is open or the room is locked is dropped, not queued.
    // Opening it would overwrite _messageBox and lose the box already showing.
    if (_messageBox || !_enable) return;
    GameObject* g = OpenBox(_templateMessageBoxNotice);
    if (!g) return;
    Enable(false);
    auto* box = g->GetComponent<KOTRIL_FormMessageBox>();
    box->OnOK.Add(this, &Main::HandleMessageBox_Notice);
    box->setCaption("");
    box->setText(Text(20018));
    g->SetActive(true);
}

void Main::HandleMessageBox_Notice() {
    CloseBox();
    Enable(true);
}

// ---- balloons

void Main::ShowBaloon() {
    if (_avatarBaloonShow || _avatars.empty()) return;
    // The last of several figures is never drawn: the draw stops one short of it.
    const int n = static_cast<int>(_avatars.size());
    const int pick = n == 1 ? 0 : Random::Range(0, n - 1);
    GameObject* figure = _avatars[static_cast<std::size_t>(pick)].Get();
    auto* avatar = figure ? figure->GetComponent<KOTRIL_Avatar>() : nullptr;
    if (!avatar) return;
    // The upper bound is not drawn, so the texts run from 300 to 310 in dungeon mode and from 200
    // to 208 otherwise.
    const int text = KOTRIL_GameData::DUNGEONMODE ? Random::Range(300, 311) : Random::Range(200, 209);
    avatar->ShowBaloon(Text(text));
    _avatarBaloonShow = true;
}

// ---- test controls

void Main::KillAllPlayer() {
    if (!_map) return;
    KOTRIL_DungeonMapNode* room = _map->GetCurrentRoom();
    if (!room) return;
    _avatarDefeated = static_cast<int>(_avatars.size());
    _avatarAlive = 0;
    for (const auto& opponent : room->_avatars) opponent->_defeat = true;
    for (const auto& figure : _avatars)
        if (figure) Object::Destroy(figure.Get());
    _avatars.clear();
    // The defeats and the empty mark go into the room before its chest and doors are made again,
    // and Save comes last so that the record holds them.
    room->RoomEmpty(true);
    CreateTesoro();
    SetDoors();
    // Repeated for the whole room because the chest and doors were just set up again, and the game
    // camera draws only what is on _layerRoom.
    PutOnRoomLayer(_currentRoom.Get());
    _map->Save();
}
