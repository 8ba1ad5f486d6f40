// The board's missions: how many, where they stand, their kind, goal, name and masters.
#include <algorithm>
#include <exception>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_mission_objects.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/storage/player_prefs.h"

using Menu = KOTRIL_DungeonMenu;
using Mission = Menu::Mission;

namespace {

// Locators 5 to 7 stand on lava.
Menu::TypeEnviromentMission EnvironmentOf(int index) {
    // Every index outside that range gives kRovine, including the -2 that stands for the
    // guardian's locator.
    return index >= 5 && index <= 7 ? Menu::TypeEnviromentMission::kLava
                                    : Menu::TypeEnviromentMission::kRovine;
}

}  // namespace

Menu::KOTRIL_DungeonMenu() {
    // Fifty text codes, 32001 to 32050. __createRandomName draws its second part from 0 to 49, so
    // the two ranges must be changed together.
    for (int n = 32001; n <= 32050; ++n) names.push_back(n);
}

// Maps a type to its node template by position, so the array must keep the order of the enum's
// values. A value outside 0 to 8 gives an empty template, which makes CreateRandomMission return
// null. The empty one is static because the result is a reference.
const Template& Menu::NodeTemplate(DungeonMissionType type) const {
    static const Template none;
    const Template* all[] = {&_templatesMissionNodeEasy,
                             &_templatesMissionNodeNormal,
                             &_templatesMissionNodeHard,
                             &_templatesMissionNodeEasyFilterCard,
                             &_templatesMissionNodeNormalFilterCard,
                             &_templatesMissionNodeHardFilterCard,
                             &_templatesMissionNodeMaster,
                             &_templatesMissionNodeCerbero,
                             &_templatesMissionNodeArena};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 9 ? *all[i] : none;
}

// A locator is free when it exists and has no children. Nodes are parented to their locators, so
// the scene itself records which places are taken.
bool Menu::IsFree(int index) const {
    if (index < 0 || index >= static_cast<int>(_locators.size())) return false;
    const Ref<GameObject>& locator = _locators[static_cast<std::size_t>(index)];
    return locator && locator->Children().empty();
}

// The names of the current run are checked as well, since those missions join _currentMissions
// only when the run ends.
bool Menu::IsNameFree(const std::string& name, const std::vector<Mission>& run) const {
    const auto same = [&name](const Mission& m) { return m._name == name; };
    return std::none_of(_currentMissions.begin(), _currentMissions.end(), same) &&
           std::none_of(run.begin(), run.end(), same);
}

// One more than the highest id on the board: 1 for an empty board, 6 for ids 1, 2 and 5. It does
// not know about a run in progress, so MakeMission checks that separately.
int Menu::NextMissionId() const {
    int id = 0;
    for (const Mission& m : _currentMissions) id = std::max(id, m._id);
    return id + 1;
}

// Turns the board on: the _enable flag that OnPressedMission tests, the button of every placed
// node, and the board's other buttons. Disable is its exact mirror, so a control added to one
// belongs in the other.
void Menu::Enable() {
    _enable = true;
    for (const Mission& m : _currentMissions)
        if (m._data)
            if (GameObject* button = m._data->Find("Sprite/Button")) button->SetActive(true);
    SetButtons(true);
}

void Menu::Disable() {
    _enable = false;
    for (const Mission& m : _currentMissions)
        if (m._data)
            if (GameObject* button = m._data->Find("Sprite/Button")) button->SetActive(false);
    SetButtons(false);
}

// Fills the board at once if the dungeon's content is ready. Otherwise it disables the board,
// shows the waiting panel and leaves the work to __createMap.
void Menu::CreateMap() {
    if (KOTRIL_DungeonGameData::Done) {
        if (_templatesAttendere) _templatesAttendere->SetActive(false);
        CreateNodes();
        return;
    }
    Disable();
    if (_templatesAttendere) _templatesAttendere->SetActive(true);
    StartRoutine(__createMap(Ref<Menu>(this)));
}

// Waits at least one second, then checks once a frame until the content is ready. The board may
// disappear during any wait, so self is tested again before each use.
Routine Menu::__createMap(Ref<Menu> self) {
    co_await WaitForSeconds(1.0f);
    while (self && !KOTRIL_DungeonGameData::Done) co_await EndOfFrame();
    if (!self) co_return;
    if (self->_templatesAttendere) self->_templatesAttendere->SetActive(false);
    self->CreateNodes();
}

// Draws how many missions the board should have and creates only the difference. With a target of
// 5 and two missions already there, three are made.
void Menu::CreateNodes() {
    const int target = Random::Range(3, 6);
    const int missing = target - static_cast<int>(_currentMissions.size());
    // A full board starts no run, so EndRun will not be reached. The special missions and Enable
    // are therefore called directly.
    if (missing <= 0) {
        SpecialMissions();
        Enable();
        return;
    }
    CreateRandomNodes(missing, false);
}

// Starts a run of new missions. The board is disabled straight away and stays so until EndRun,
// which closes both kinds of run.
void Menu::CreateRandomNodes(int count, bool forceMaster) {
    Disable();
    StartRoutine(__createRandomNodes(Ref<Menu>(this), count, forceMaster));
}

// Makes one mission per frame into a local list, adds the list to the board at the end, then goes
// on to the masters or to EndRun. A run with forceMaster goes straight to EndRun, so a master run
// never starts another.
Routine Menu::__createRandomNodes(Ref<Menu> self, int count, bool forceMaster) {
    co_await EndOfFrame();
    if (!self) co_return;
    const auto countFree = [&self] {
        int free = 0;
        for (int i = 0; i < static_cast<int>(self->_locators.size()); ++i) free += self->IsFree(i) ? 1 : 0;
        return free;
    };
    int free = countFree();
    // True when the board has no easy or normal mission. It then makes the run's first mission one
    // of those two, and is cleared after that first pass.
    bool simple =
        std::none_of(self->_currentMissions.begin(), self->_currentMissions.end(), [](const Mission& m) {
            return m._type == DungeonMissionType::kEasy || m._type == DungeonMissionType::kNormal;
        });
    std::vector<Mission> run;
    // MakeMission keeps drawing until it hits a free locator, so it must be called only while at
    // least one is free. The count is taken again after each frame for that reason.
    while (free >= 1 && static_cast<int>(run.size()) < count) {
        self->Disable();
        if (auto mission = self->MakeMission(forceMaster, simple, run)) run.push_back(std::move(*mission));
        simple = false;
        co_await EndOfFrame();
        if (!self) co_return;
        free = countFree();
    }
    for (Mission& m : run) self->_currentMissions.push_back(std::move(m));
    if (forceMaster)
        self->EndRun();
    else
        self->AddMissionMaster();
}

// Builds one mission complete with its node: place, id, type, goal and name. It needs at least one
// free locator, and returns nothing if no node could be made. The caller adds the result to the
// board.
std::optional<Mission> Menu::MakeMission(bool forceMaster, bool simple, const std::vector<Mission>& run) {
    const int locators = static_cast<int>(_locators.size());
    // Drawing in thousandths and dividing gives every locator the same share. With eight locators
    // the draw stays below 8000, so the index runs from 0 to 7.
    int index = Random::Range(0, locators * 1000 - 1) / 1000;
    while (!IsFree(index)) index = Random::Range(0, locators * 1000 - 1) / 1000;

    Mission mission;
    mission._id = NextMissionId();
    // Missions of this run are not on the board yet, so their ids are counted here. With 4 the
    // highest on the board and 5 and 6 in the run, the new id is 7.
    for (const Mission& m : run) mission._id = std::max(mission._id, m._id + 1);
    mission._index = index;
    KOTRIL_DungeonMapNodeMission* node = CreateRandomMission(nullptr, forceMaster, false, simple, false);
    if (!node) {
        Log::Warning("Errore generazione nodo: no node template for the mission");
        return std::nullopt;
    }
    GameObject* object = node->GetGameObject();
    object->SetParent(_locators[static_cast<std::size_t>(index)].Get(), false);
    object->transform.SetLocalPosition({0, 0, 0});
    object->SetActive(true);
    mission._data = Ref<GameObject>(object);
    // The type comes from the node that was made, because CreateRandomMission makes the draw.
    mission._type = node->_type;
    mission._enviroment = EnvironmentOf(index);

    if (forceMaster) {
        mission._masterExp = MasterExp("minRandomMasterExpFromExpPlayer", "maxRandomMasterExpFromExpPlayer");
        mission._mode = DungeonMissionMode::kMaster;
        mission._masterType = Random::NormalInt(1, 6);
    } else {
        // The quotient is 0 or 1, so an ordinary mission gets one of the first two modes.
        mission._mode = static_cast<DungeonMissionMode>(Random::NormalInt(0, 1999) / 1000);
    }
    const DungeonMissionType type = mission._type;
    if (type == DungeonMissionType::kEasyFilterCard || type == DungeonMissionType::kNormalFilterCard ||
        type == DungeonMissionType::kHardFilterCard) {
        mission._filterCardName = Random::NormalInt(0, 49);
        mission._filterCardType1 = Random::NormalInt(1, 6);
        const int t = Random::NormalInt(0, 6);
        // The same category twice is stored as -1, meaning a single category: 3 and 3 give 3 and
        // -1. FilterText reads a 0 in the same way.
        mission._filterCardType2 = t == mission._filterCardType1 ? -1 : t;
    }
    if (mission._mode == DungeonMissionMode::kFindObjects) {
        mission._findObjectName1 = KOTRIL_DungeonMissionObjects::GetObjectType();
        mission._findObjectName2 = KOTRIL_DungeonMissionObjects::GetObjectName();
        // The quotient reaches 2 for easy, 4 for normal and 9 for hard. Low draws give 0, which is
        // raised to 1 below, so 1 is the most likely count for easy. Filter kinds match none of
        // the three and get 1.
        int count = 0;
        if (type == DungeonMissionType::kEasy) count = Random::Range(1, 2999) / 1000;
        if (type == DungeonMissionType::kNormal) count = Random::Range(1, 4999) / 1000;
        if (type == DungeonMissionType::kHard) count = Random::Range(1, 9999) / 1000;
        mission._findObjectsCount = std::max(count, 1);
        mission._findObjectsIndex =
            KOTRIL_DungeonMissionObjects::GetObjectIndexByType(mission._findObjectName1);
    }
    // The name has to exist before the node can show it, and it is checked against both the board
    // and the run.
    __createRandomName(mission._name, forceMaster, run);
    node->Text(mission._name);
    return mission;
}

// Settles the type, then makes a node without a parent, which the caller must place and activate.
// The later rules win: the draw gives way to from, then to the guardian or simple choice, then to
// forceMaster, and createArena overrides all.
KOTRIL_DungeonMapNodeMission* Menu::CreateRandomMission(const Mission* from, bool forceMaster,
                                                        bool forceCerbero, bool createSimpleMission,
                                                        bool createArena) {
    // The weights add up to 210, so each plain kind has about 24 chances in 100 and each filter
    // kind about 10. The position drawn is used directly as the enum's value.
    static const std::vector<float> weights = {50, 50, 50, 20, 20, 20};
    auto type = static_cast<DungeonMissionType>(Random::Choice(weights));
    if (from) type = from->_type;
    if (forceCerbero) {
        _checkCerbero = true;
        type = DungeonMissionType::kCerbero;
    } else if (createSimpleMission && !forceMaster) {
        type = Random::Range(0, 100) <= 50 ? DungeonMissionType::kNormal : DungeonMissionType::kEasy;
    }
    if (forceMaster) type = DungeonMissionType::kMaster;
    if (createArena) type = DungeonMissionType::kArena;
    const Template& t = NodeTemplate(type);
    if (!t) return nullptr;
    GameObject* object = Instantiate(t);
    auto* node = object ? object->GetComponent<KOTRIL_DungeonMapNodeMission>() : nullptr;
    // An object without the node component is destroyed, so a null result leaves nothing behind in
    // the scene.
    if (!node && object) Object::Destroy(object);
    return node;
}

// Tops up the masters after an ordinary run. The drawn target is 0, 1 or 2 and only the shortfall
// is made: one master present and a target of 2 gives one more. A board with two or more is left
// alone.
void Menu::AddMissionMaster() {
    const int m = static_cast<int>(
        std::count_if(_currentMissions.begin(), _currentMissions.end(),
                      [](const Mission& x) { return x._type == DungeonMissionType::kMaster; }));
    if (m <= 1) {
        const int a = Random::Range(0, 2999) / 1000;
        if (a - m > 0) {
            CreateRandomNodes(a - m, true);
            // The master run calls EndRun itself, so calling it here too would finish the board
            // twice.
            return;
        }
    }
    EndRun();
}

// The special missions come before the save so that they are in the stored list. The board is
// enabled before the event is raised, so listeners find it ready.
void Menu::EndRun() {
    SpecialMissions();
    Save(_currentMissions);
    Enable();
    OnMissionsReady.Raise();
}

// Draws until it has a name nobody on the board or in the run uses. A master gets a prefix alone,
// any other mission a prefix and a second part. A name already set is left unchanged.
void Menu::__createRandomName(std::string& name, bool master, const std::vector<Mission>& run) const {
    while (name.empty()) {
        int a = Random::Range(0, 10 * 1000 - 1);
        if (master) a = Random::Range(0, 4 * 1000 - 1);
        const int b = Random::Range(0, 50 * 1000 - 1) / 1000;
        // The thousandths are dropped here: 7421 becomes prefix 7. Masters draw from the first
        // four of prefixMaster, the others from the first ten of prefixNames.
        a /= 1000;
        std::string candidate;
        const auto number = [](const std::string& text) { return std::atoi(text.c_str()); };
        if (master) {
            if (a < static_cast<int>(prefixMaster.size()))
                candidate = Util_Texts::getText(number(prefixMaster[static_cast<std::size_t>(a)]));
        } else if (a < static_cast<int>(prefixNames.size()) && b < static_cast<int>(names.size())) {
            candidate = Util_Texts::getText(number(prefixNames[static_cast<std::size_t>(a)])) + " " +
                        Util_Texts::getText(names[static_cast<std::size_t>(b)]);
        }
        // A draw past the end of a list leaves the candidate empty, and an empty name keeps the
        // loop going.
        if (IsNameFree(candidate, run)) name = candidate;
    }
}

// --- the arena's and the guardian's missions ---

int Menu::MasterExp(const char* minName, const char* maxName) {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player()) return 40;
    KOTRIL_DungeonGameData* content = KOTRIL_DungeonGameData::GetInstance();
    const int min = content ? content->GetParameters().GetInt(minName) : 0;
    const int max = content ? content->GetParameters().GetInt(maxName) : 0;
    const int e = game->Player()->Deck().ExpFromCardsPower();
    return Random::NormalInt(e + min, std::min(e + max, 99));
}

// Reached both from a full board and from the end of each run, so the flag lets it work once per
// board. An arena mission erased during the visit is therefore not replaced by the run that
// follows.
void Menu::SpecialMissions() {
    if (_specialsDone) return;
    _specialsDone = true;
    CreateArenaMission();
    CreateCerberoMission();
}

// Puts a special mission's node on its locator and a copy of the mission on the board. The node
// must not be null, and _index must be -2 or a valid position in _locators. Later changes to the
// caller's mission do not reach the board's copy.
bool Menu::Place(Mission& mission, KOTRIL_DungeonMapNodeMission* node) {
    GameObject* locator = mission._index == -2 ? _locatorCerbero.Get()
                                               : _locators[static_cast<std::size_t>(mission._index)].Get();
    GameObject* object = node->GetGameObject();
    object->SetParent(locator, false);
    object->transform.SetLocalPosition({0, 0, 0});
    object->SetActive(true);
    node->Text(mission._name);
    node->Used(mission._used);
    mission._enviroment = EnvironmentOf(mission._index);
    mission._data = Ref<GameObject>(object);
    // Numbered before it is added, so the id counts only the missions already there.
    mission._id = NextMissionId();
    _currentMissions.push_back(mission);
    return true;
}

// Brings back the stored arena mission or, by chance, makes a new one. The board holds at most one
// made this way.
void Menu::CreateArenaMission() {
    for (const Mission& m : _currentMissions)
        if (m._type == DungeonMissionType::kArena) return;
    // Locator 7 is preferred. If it is taken, the loop stops at the first free one.
    int index = IsFree(7) ? 7 : -1;
    for (int i = 0; index < 0 && i < static_cast<int>(_locators.size()); ++i)
        if (IsFree(i)) index = i;
    if (index < 0) return;  // no room on this visit

    Mission mission;
    bool stored = false;
    if (Util_File::Exists(kArenaFile, true)) {
        // If reading throws, stored is still false, so the damaged record is treated like a
        // missing one.
        try {
            auto file = Util_File::OpenRead(kArenaFile, true, false);
            stored = file && mission.Load(*file);
            // The record is written when the mission appears; begun means the arena holds its ladder.
            mission._used = stored && Util_File::Exists(KOTRIL_DungeonArena::kArenaFile, true);
        } catch (const Util_FileExceptionReadOverBuffer& e) {
            Log::Error(e.Message());
        }
        if (!stored) Log::Error("*** dungeon: the arena mission record does not read");
    }
    if (!stored) {
        // Weights 30 and 100 give a new arena mission about 23 times in 100.
        if (Random::Choice({30, 100}) != 0) return;
        // Starts again from an empty mission, since a failed load may have filled some of the
        // fields.
        mission = Mission();
        mission._name =
            Util_Texts::getText(30312) + " " +
            Util_Texts::getText(
                names[static_cast<std::size_t>(Random::Range(0, static_cast<int>(names.size())))]);
    }
    mission._type = DungeonMissionType::kArena;
    mission._mode = DungeonMissionMode::kArena;
    // The place is chosen anew on each visit, so an index read from the record is replaced by a
    // locator that is free now.
    mission._index = index;
    KOTRIL_DungeonMapNodeMission* node = CreateRandomMission(nullptr, false, false, false, true);
    // Leaving before the write means that no record is stored for a mission that never appeared.
    if (!node) return;
    if (!stored) {
        auto file = Util_File::OpenWrite(kArenaFile, 32768);
        mission.Save(*file);
        file->Close(true, false);
    }
    Place(mission, node);
}

void Menu::CreateCerberoMission() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (!game || !_locatorCerbero) return;
    const std::string id = std::to_string(game->IdPlayerLocal());
    // The progress keys begin with the local player's id, so each player has their own.
    if (PlayerPrefs::GetInt(id + "__dungeonCerberoDefeat", 0) != 0) return;
    // The mission needs a stored count of at least 3 under this key.
    if (PlayerPrefs::GetInt(id + "__dungeonMasterDefeat", 0) <= 2) return;
    for (const Mission& m : _currentMissions)
        if (m._type == DungeonMissionType::kCerbero) return;
    Mission mission;
    mission._type = DungeonMissionType::kCerbero;
    mission._mode = DungeonMissionMode::kCerbero;
    // This index sends Place to _locatorCerbero, so the guardian takes none of the numbered
    // locators.
    mission._index = -2;
    mission._name = Util_Texts::getText(20506) + " " + Util_Texts::getText(20505);
    mission._masterExp = MasterExp("minRandomCerberoExpFromExpPlayer", "maxRandomCerberoExpFromExpPlayer");
    mission._masterType = Random::NormalInt(1, 6);
    KOTRIL_DungeonMapNodeMission* node = CreateRandomMission(nullptr, false, true, false, false);
    if (node) Place(mission, node);
}
