// The board's mission dialogs: what they say for each kind of mission, and their answers.
#include <algorithm>

#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/records/card_properties.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/form_message_box_dungeon.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_mission_objects.h"
#include "foundation/camera_blur.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

using Menu = KOTRIL_DungeonMenu;
using Mission = Menu::Mission;
using Type = DungeonMissionType;

namespace {

// Joins the two families of a filter mission.
constexpr int kTextAnd = 20510;

// Shorthand for this file's lookups: each mission text is named by its numeric code and fetched at
// the moment the dialog is built.
std::string t(int code) {
    return Util_Texts::getText(code);
}

// The mission keeps its card category as a plain int, so it is cast back to the enum here before
// its name can be looked up.
std::string CategoryName(int type) {
    return KOTRIL_CardProperties::GetNameType(static_cast<KOTRIL_CardProperties::AAcard_Type>(type));
}

// The player's cards of either admitted category; none without game state.
int MatchingCards(const Mission& m) {
    // With no game state or no player the count is 0, which FilterText treats like a deck that is
    // too small, so the mission shows as not takeable.
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player()) return 0;
    const auto& cards = game->Player()->Deck().Cards();
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), [&m](const auto& card) {
        const int type = static_cast<int>(card->Type());
        return type == m._filterCardType1 || type == m._filterCardType2;
    }));
}

// Builds the text of a filter mission in two steps: the request with its one or two categories,
// then, if the deck cannot meet it, a smaller body with a red line added and exitOnly set. The
// begun flag picks the wording and size of that refusal, not the request itself.
Menu::DialogText FilterText(const Mission& m, bool begun) {
    Menu::DialogText d;
    // MakeMission draws _filterCardName from 0 to 49, so the code runs from 32001 to 32050, the
    // same codes the board's constructor puts in names. A draw of 12 gives text 32013.
    d.body = t(20500) + " " + t(32001 + m._filterCardName) + t(20501) + "\n" + t(20502) + "\n";
    // Without a first category there is nothing to name or count, so the body stops after the
    // opening lines.
    if (m._filterCardType1 < 1) {
        Log::Error("*** ERRORE non e' stato specificato il tipo di carte per la missione FILTER");
        return d;
    }
    // A second category below 1 means there is only one. MakeMission stores -1 when both draws
    // agree, and its draw can also give 0.
    if (m._filterCardType2 < 1)
        d.body += "<color=grey>" + CategoryName(m._filterCardType1) + "</color>";
    else
        d.body += "<color=grey>" + CategoryName(m._filterCardType1) + " " + t(kTextAnd) + " " +
                  CategoryName(m._filterCardType2) + "</color>";
    // Four matching cards or fewer cannot make a hand: the mission is shown but cannot be taken.
    if (MatchingCards(m) > 4) return d;
    // From here the deck holds at most four matching cards. The whole body is wrapped in a smaller
    // size because one more line is added, and exitOnly makes the caller disable the OK button.
    const char* size = begun ? "<size=90>" : "<size=80>";
    d.body = size + d.body + "\n<color=red>" + t(begun ? 20504 : 20503) + "</color>" + "</size>";
    d.exitOnly = true;
    return d;
}

// The picture of the objects to find and their count, on the box's first child.
void ShowObjects(const Menu& board, GameObject* box, const Mission& m) {
    // A mission with no objects to find leaves the box's picture as the template has it, and so
    // does a master's.
    if (m._findObjectsCount < 1 || m._type == Type::kMaster) return;
    if (box->Children().empty()) return;
    GameObject* picture = box->Children().front();
    const auto family = static_cast<std::size_t>(m._findObjectName1);
    const auto index = static_cast<std::size_t>(m._findObjectsIndex);
    // The order of these tests matters: the family is checked before it is used to index
    // _objectsGfx, and the sign tests are made on the original ints, since a negative value cast
    // to size_t becomes a huge number.
    if (m._findObjectName1 < 0 || family >= board._objectsGfx.size() || m._findObjectsIndex < 0 ||
        index >= board._objectsGfx[family]._files.size()) {
        Log::Warning("*** dungeon: no picture for the objects of mission " + m._name);
        return;
    }
    if (auto* sprite = picture->GetComponent<Sprite>())
        sprite->SetSprite(board._objectsGfx[family]._files[index]);
    picture->SetActive(true);
    if (auto* count = picture->GetComponentInChildren<TextMesh>(true))
        count->SetText("x" + std::to_string(m._findObjectsCount));
}

// Both fades do nothing when the scene has no blur, so the dialogs work without one.
void FadeIn() {
    if (Util_CameraBlur* blur = Util_CameraBlur::getInstance()) blur->FadeIn(0);
}
void FadeOut(float time) {
    if (Util_CameraBlur* blur = Util_CameraBlur::getInstance()) blur->FadeOut(time);
}

}  // namespace

// Chooses the body and, for some kinds, the OK label, from the mission's type. An empty okLabel
// tells the callers to keep the button's own text, and a type with no case returns an empty body.
Menu::DialogText Menu::MissionText(const Mission& m, bool begun) {
    DialogText d;
    const bool find = m._mode == DungeonMissionMode::kFindObjects;
    switch (m._type) {
        case Type::kEasy:
        case Type::kNormal:
        case Type::kHard:
            // The three plain kinds share the object-finding text. Their own texts are used only
            // when the goal is something else.
            if (find) {
                d.body = t(20203) + "\n" + t(20204) + "<color=grey>" +
                         t(KOTRIL_DungeonMissionObjects::TypeText(m._findObjectName1)) + " " +
                         t(KOTRIL_DungeonMissionObjects::NameText(m._findObjectName2)) + "</color>\n" +
                         t(20205);
            } else if (m._type == Type::kEasy) {
                d.body = "<size=90>" + t(20210) + "\n" + t(20211) + "\n" + t(20212) + "</size>";
            } else if (m._type == Type::kNormal) {
                d.body = t(20208) + "\n" + t(20209);
            } else {
                d.body = t(20206) + "\n" + t(20207);
            }
            break;
        case Type::kEasyFilterCard:
        case Type::kNormalFilterCard:
        case Type::kHardFilterCard:
            d = FilterText(m, begun);
            break;
        case Type::kMaster:
            // Before the mission is begun only the opening line is shown. The master's category
            // and experience appear once the player comes back to it.
            d.body = begun ? t(20200) + "\n<color=grey>" + CategoryName(m._masterType) + t(20201) +
                                 std::to_string(m._masterExp) + "</color>\n" + t(20202)
                           : t(20200);
            d.okLabel = t(20213);
            break;
        case Type::kCerbero:
            d.body = "<size=90>" + t(20603) + "</size>";
            d.okLabel = t(20213);
            break;
        case Type::kArena:
            d.body = t(30313) + " <color=grey>" + m._name + "</color> " + t(30314) + "\n" + t(30315);
            d.okLabel = t(30316);
            break;
        default:
            break;
    }
    return d;
}

// Opens the box for a mission not yet begun. The box is stored in _messageBox so that CloseDialog
// can find it later, and the OK and NO answers come back through StartAcceptMission and
// StartDeclineMission.
void Menu::MessageBoxStart(Mission& mission) {
    GameObject* object = Instantiate(_templatesMessageBox, GetGameObject());
    auto* box = object ? object->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    _messageBox = Ref<GameObject>(object);
    // An object without the expected component is destroyed, and the return comes before Disable,
    // so the board's buttons are left as they were.
    if (!box) {
        if (object) Object::Destroy(object);
        return;
    }
    if (mission._type == Type::kCerbero)
        box->ChangeAvatar("Avatar_Cerbero", 0.9f);
    else
        box->ChangeAvatar("Avatar", 1);
    // The node buttons are switched off while the box is open, so a second mission cannot be
    // pressed behind it. The decline path switches them on again.
    Disable();
    box->OnOK.Add(this, &Menu::StartAcceptMission);
    box->OnNO.Add(this, &Menu::StartDeclineMission);
    box->setCaption(mission._name);
    ShowObjects(*this, object, mission);
    const DialogText d = MissionText(mission, false);
    if (!d.okLabel.empty()) box->SetTextButton(d.okLabel);
    if (d.exitOnly) box->DisableOK();
    box->setText(d.body);
    // Shown last, once the caption, picture, labels and handlers are in place.
    object->SetActive(true);
}

// The same steps as MessageBoxStart for a mission already begun, with a box that has a third
// answer, ERASE, and with the begun form of the text.
void Menu::MessageBoxContinue(Mission& mission) {
    GameObject* object = Instantiate(_templatesMessageBoxContinue, GetGameObject());
    auto* box = object ? object->GetComponent<KOTRIL_FormMessageBoxDungeonEraseMission>() : nullptr;
    _messageBox = Ref<GameObject>(object);
    if (!box) {
        if (object) Object::Destroy(object);
        return;
    }
    box->ChangeAvatar(mission._type == Type::kCerbero ? "Avatar_Cerbero" : "Avatar");
    Disable();
    box->OnOK.Add(this, &Menu::ContinueAcceptMission);
    box->OnNO.Add(this, &Menu::ContinueDeclineMission);
    box->OnERASE.Add(this, &Menu::ContinueEraseMission);
    box->setCaption(mission._name);
    ShowObjects(*this, object, mission);
    const DialogText d = MissionText(mission, true);
    if (!d.okLabel.empty()) box->SetTextButton(d.okLabel);
    if (d.exitOnly) box->DisableOK();
    box->setText(d.body);
    object->SetActive(true);
}

// Finds the mission whose node object is the one given. The pointer leads into _currentMissions,
// so it must not be kept across anything that adds or erases missions there.
Mission* Menu::FindMission(const GameObject* node) {
    for (Mission& m : _currentMissions)
        if (m._data && m._data.Get() == node) return &m;
    return nullptr;
}

void Menu::OnPressedMission(KOTRIL_DungeonMapNodeMission* node) {
    // Presses are ignored while the board is busy or disabled.
    if (Busy() || !_enable || !node) return;
    Mission* mission = FindMission(node->GetGameObject());
    if (!mission) return;
    mission->_type = node->_type;
    // The board keeps its own mission; the one being played is a copy that leaves with the scene.
    SetCurrentMission(std::make_unique<Mission>(*mission));
    // The flag is read before it is set below, so the first press opens the start box and later
    // presses the continue box. Setting it earlier would show every new mission as already begun.
    if (mission->_used)
        MessageBoxContinue(*mission);
    else
        MessageBoxStart(*mission);
    mission->_used = true;
    // The copy was taken while the flag still had its old value, so it has to be set there as
    // well.
    CurrentMission()->_used = true;
    FadeIn();
    if (KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance())
        data->CurrentDungeonID(mission->_id);
}

namespace {
// Finds the board's own entry for the mission being played. They are separate objects, so they are
// matched by _id and not by address.
Mission* BoardMission(std::vector<Mission>& missions, const Mission* current) {
    if (!current) return nullptr;
    for (Mission& m : missions)
        if (m._id == current->_id) return &m;
    return nullptr;
}
}  // namespace

// Saves the board, gives the leaving copy its file name and picks the scene to load.
// ContinueAcceptMission comes through here too, so any change affects both new and begun missions.
void Menu::StartAcceptMission() {
    if (KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance()) data->IsDungeonFinished(false);
    Save(_currentMissions);
    // Only the reference is dropped. The box has already destroyed itself on OK.
    _messageBox = {};
    // The copy that leaves was taken before the save named the board's mission: without the name its maze
    // would be stored under ".dat", shared by every mission begun.
    if (Mission* current = CurrentMission()) {
        // The name the board's mission holds after the save comes first. It is derived from the
        // mission's title only if that one is missing or empty.
        if (const Mission* kept = BoardMission(_currentMissions, current); kept && !kept->_file.empty())
            current->_file = kept->_file;
        if (current->_file.empty()) current->_file = Mission::FileNameOf(current->_name);
    }
    const Mission* m = CurrentMission();
    // With no current mission the type falls back to kEasy, which leads to the maze scene like
    // every kind not tested below.
    const Type type = m ? m->_type : Type::kEasy;
    if (type == Type::kArena)
        Leave(_loadingToDungeonToArena, 1);
    else if (type == Type::kMaster || type == Type::kCerbero)
        Leave(_loadingToDungeonToCards, 1);
    else
        Leave(_loadingToDungeonToGame, 1);
}

void Menu::StartDeclineMission() {
    // Undoes the flag set on the press, so the next press offers the mission as new. This must
    // come before SetCurrentMission(nullptr), because the lookup needs the current mission's id.
    if (Mission* m = BoardMission(_currentMissions, CurrentMission())) m->_used = false;
    // NextMissionId gives ids from 1 upwards, so -1 matches none of them.
    if (KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance()) data->CurrentDungeonID(-1);
    FadeOut(kDialogBlurSeconds);
    CloseDialog();
    Enable();
    SetCurrentMission(nullptr);
}

void Menu::ContinueAcceptMission() {
    // A begun mission leaves by the same road as a new one: the arena's to the arena, not the maze.
    StartAcceptMission();
}

// Unlike StartDeclineMission this leaves _used set, so the next press opens the continue box
// again.
void Menu::ContinueDeclineMission() {
    FadeOut(kDialogBlurSeconds);
    CloseDialog();
    Enable();
}

// Swaps the continue box for a confirmation box. The old one is closed first because _messageBox
// holds a single box, and the board stays disabled and blurred until the second answer.
void Menu::ContinueEraseMission() {
    CloseDialog();
    GameObject* object = Instantiate(_templatesMessageBoxErase, GetGameObject());
    auto* box = object ? object->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    _messageBox = Ref<GameObject>(object);
    if (!box) {
        if (object) Object::Destroy(object);
        return;
    }
    box->OnOK.Add(this, &Menu::EraseConfirmMission);
    box->OnNO.Add(this, &Menu::EraseDeclineMission);
    object->SetActive(true);
}

// Removes the mission with its stored files, saves the shorter list and asks for one replacement.
// Enable is not called here: CreateRandomNodes disables the board and EndRun enables it when the
// new mission is in place.
void Menu::EraseConfirmMission() {
    if (Mission* current = CurrentMission()) {
        // A mission that was never given a file name has no maze to remove.
        if (!current->_file.empty()) Util_File::RemoveFile(current->MazeFileName(), true);
        // An arena mission's records are its own file and the ladder: left behind, they bring it back.
        if (current->_type == Type::kArena) KOTRIL_DungeonArena::RemoveRecords();
        // The id is copied so that the search compares numbers: the current mission is a copy and
        // not an element of the vector.
        const int id = current->_id;
        auto it = std::find_if(_currentMissions.begin(), _currentMissions.end(),
                               [id](const Mission& m) { return m._id == id; });
        if (it != _currentMissions.end()) {
            // The locator is free at once, so that the new mission may stand there.
            if (it->_data) {
                it->_data->SetParent(nullptr, false);
                Object::Destroy(it->_data.Get());
            }
            // Erased only after the node is detached and destroyed, since the entry holds the
            // reference to that node.
            _currentMissions.erase(it);
        }
    }
    SetCurrentMission(nullptr);
    Save(_currentMissions);  // stored now, not only when the new mission's run ends
    CreateRandomNodes(1, false);
    FadeOut(kDialogBlurSeconds);
    CloseDialog();
}

// The mission and its files stay as they are, and the board becomes usable again.
void Menu::EraseDeclineMission() {
    FadeOut(kDialogBlurSeconds);
    CloseDialog();
    Enable();
}

// Drops the box's handlers and the box (OK and NO have destroyed it already; ERASE has not).
void Menu::CloseDialog() {
    if (GameObject* object = _messageBox.Get()) {
        // _messageBox may hold either kind of box, so both components are looked up and whichever
        // is present loses its handlers.
        if (auto* box = object->GetComponent<KOTRIL_FormMessageBox>()) {
            box->OnOK.Clear();
            box->OnNO.Clear();
        }
        if (auto* box = object->GetComponent<KOTRIL_FormMessageBoxDungeonEraseMission>()) {
            box->OnOK.Clear();
            box->OnNO.Clear();
            box->OnERASE.Clear();
        }
        object->SetActive(false);
        Object::Destroy(object);
    }
    _messageBox = {};
}
