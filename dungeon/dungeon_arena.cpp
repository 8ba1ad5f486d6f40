/*
 * Runs a ladder of eight masters from the first match to the prize. __start puts the title
 * together, then loads the stored ladder or builds one: looks and names are drawn without repeats,
 * and __unlockMaster makes the current opponent around a level taken from the player's deck.
 * ShowCurrentMaster shows that opponent and starts __defeatCurrentMaster, which stores a win and
 * then moves up one place or opens the chest. Enable is the common switch for input: a panel turns
 * it off and its closing handler turns it on. Routines hold the screen through a Ref and test it
 * after their waits, as it may be gone by then.
 */
#include "dungeon/dungeon_arena.h"

#include <algorithm>

#include "accounts/avatar.h"
#include "accounts/avatar_enemy_profile_dungeon.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "dungeon/dungeon_arena_master.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/forziere.h"
#include "foundation/camera_blur.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "shop/pieces/purchaser.h"

namespace {

using Arena = KOTRIL_DungeonArena;

void Blur(bool in, float seconds) {
    if (Util_CameraBlur* blur = Util_CameraBlur::getInstance()) {
        if (in)
            blur->FadeIn(seconds);
        else
            blur->FadeOut(seconds);
    }
}

void SetCollider(const Ref<BoxCollider>& collider, bool on) {
    if (collider) collider->SetEnabled(on);
}

}  // namespace

KOTRIL_DungeonArena::KOTRIL_DungeonArena() {
    // Text ids, not texts: a drawn name index i stands for text 32001 + i, which ShowAvatarSkin
    // looks up.
    for (int i = 0; i < 50; ++i) names.push_back(32001 + i);
    // -1 means not drawn yet. A draw is never negative, so TakeFree cannot mistake an empty place
    // for a taken value.
    _currentAvatars.fill(-1);
    _currentAvatarsName.fill(-1);
}

// ---- start

void Arena::OnEnable() {
    KOTRIL_GameData::DUNGEONMODE = false;
    KOTRIL_Purchaser::OnOpen.Add(this, &Arena::HandlePurchaserOpen);
    KOTRIL_Purchaser::OnClose.Add(this, &Arena::HandlePurchaserClose);
}

void Arena::Start() {
    StartRoutine(__start(Ref<Arena>(this)));
}

void Arena::OnDisable() {
    CancelInvoke();
    KOTRIL_Purchaser::OnOpen.Remove(this, &Arena::HandlePurchaserOpen);
    KOTRIL_Purchaser::OnClose.Remove(this, &Arena::HandlePurchaserClose);
    KOTRIL_Forziere::OnEventPressed.Remove(this, &Arena::KOTRIL_Forziere_OnEventPressed);
    KOTRIL_Forziere::OnEventClosedPressed.Remove(this, &Arena::KOTRIL_Forziere_OnEventClosedPressed);
}

// Both data singletons must exist before the rest runs, so this polls once a frame. The chest
// events are added before the wait and removed in OnDisable.
Routine Arena::__start(Ref<Arena> self) {
    KOTRIL_Forziere::OnEventPressed.Add(self.Get(), &Arena::KOTRIL_Forziere_OnEventPressed);
    KOTRIL_Forziere::OnEventClosedPressed.Add(self.Get(), &Arena::KOTRIL_Forziere_OnEventClosedPressed);
    while (!KOTRIL_DungeonGameData::GetInstance()) co_await EndOfFrame();
    while (!KOTRIL_GameData::Instance()) co_await EndOfFrame();
    if (!self) co_return;

    // The order of the children under "Masters" is the order of the ladder: the first with the
    // component becomes position 0. This has to be filled before LoadFile, because Load hides the
    // slots of beaten masters through it.
    self->_masters.clear();
    if (GameObject* masters = self->GetGameObject()->Find("Masters"))
        for (GameObject* slot : masters->Children())
            if (auto* master = slot->GetComponent<KOTRIL_DungeonArenaMaster>())
                self->_masters.emplace_back(master);
    // The arena's records live under the player's tag, whoever set it last.
    Util_File::UseTag(PlayerId());

    // If this text were "Arena", a mission "Arena Nord" would be shown as it is, and a mission
    // "Nord" would become "Arena Nord". The space added in the test keeps a longer word such as
    // "Arenas" from counting as the same beginning.
    self->_currentTitle = Util_Texts::getText(30312);
    if (Util_File::Exists(KOTRIL_DungeonMenu::kArenaFile, true)) {
        KOTRIL_DungeonMenu::Mission mission;
        try {
            auto file = Util_File::OpenRead(KOTRIL_DungeonMenu::kArenaFile, true, false);
            // The board already names its arena mission with this word: say it once.
            if (file && mission.Load(*file))
                self->_currentTitle = mission._name.starts_with(self->_currentTitle + " ")
                                          ? mission._name
                                          : self->_currentTitle + " " + mission._name;
        } catch (const Util_FileExceptionReadOverBuffer& e) {
            // An unreadable mission costs only its name: the title keeps the plain text and the
            // start goes on.
            Log::Error("*** arena: the mission record does not read: " + e.Message());
        }
    }
    _destroyMaster = CheckDefeatedMaster();
    // Has to come before the Exists test below: with the ladder's file gone, that test leads to a
    // new ladder.
    if (KOTRIL_GameData::DUNGEONARENARESET) {
        Util_File::RemoveFile(kArenaFile, true);
        ResetDefeatMaster();
    }
    // Input stays off from here until __unlockMaster, __defeatCurrentMaster or ShowFinished turns
    // it on, so no slot is pressed while the ladder is still being set up.
    self->Enable(false);

    if (!Util_File::Exists(kArenaFile, true) || !self->LoadFile()) {
        // The names are drawn alongside and not awaited. The looks are awaited through
        // __createNew, because the first master needs its look at once, while a name is read only
        // when the profile opens.
        self->StartRoutine(__createAndFillName(self));
        co_await self->StartRoutine(__createNew(self));
    }
    if (self) self->_startFinished.Invoke();
}

// False sends __start on to build a new ladder. A record that fails while being read is also
// removed, so the next visit does not stumble over it again.
bool Arena::LoadFile() {
    try {
        auto file = Util_File::OpenRead(kArenaFile, true, false);
        if (!file) return false;
        Load(*file);
        return true;
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        Log::Error("*** arena: the stored ladder does not read, a new one is built: " + e.Message());
    }
    Util_File::RemoveFile(kArenaFile, true);
    return false;
}

// ---- a new ladder

Routine Arena::__createAndFillName(Ref<Arena> self) {
    co_await NextFrame();
    if (!self) co_return;
    self->_currentAvatarsName.fill(-1);
    self->StartRoutine(__createAvatarNames(self));
}

// One master at a time, since each draw is compared with those already stored in the array.
Routine Arena::__createAvatarNames(Ref<Arena> self) {
    for (int m = 0; m < kMasters; ++m) {
        co_await self->StartRoutine(__getFreeIndexName(self, m));
        if (!self) co_return;
    }
}

Routine Arena::__getFreeIndexName(Ref<Arena> self, int master) {
    co_await NextFrame();
    // A draw that is already taken costs one frame and is repeated. The loop ends only if a free
    // value is left, so kNames must not be smaller than kMasters.
    while (self && !TakeFree(self->_currentAvatarsName, master, Random::Range(0, kNames)))
        co_await NextFrame();
}

Routine Arena::__createAvartarsGfxID(Ref<Arena> self) {
    for (int m = 0; m < kMasters; ++m) {
        co_await self->StartRoutine(__getFreeIndexGfx(self, m));
        if (!self) co_return;
    }
}

Routine Arena::__getFreeIndexGfx(Ref<Arena> self, int master) {
    co_await NextFrame();
    // Whole division turns the wide draw into a look: 0 to 999 gives 0, 1000 to 1999 gives 1, and
    // the result stays below kLooks. As with the names, kLooks must not be smaller than kMasters.
    while (self && !TakeFree(self->_currentAvatars, master, Random::Range(0, kLooks * 1000 - 1) / 1000))
        co_await NextFrame();
}

bool Arena::TakeFree(std::array<int, kMasters>& taken, int master, int drawn) {
    // With 3 stored for master 0, a 3 drawn for master 1 is refused and a 5 is stored. The search
    // covers the whole array, the master's own place included.
    if (std::find(taken.begin(), taken.end(), drawn) != taken.end()) return false;
    taken[static_cast<std::size_t>(master)] = drawn;
    return true;
}

// The order matters: __unlockMaster reads the look and the position of the current master, so both
// are set before it starts.
Routine Arena::__createNew(Ref<Arena> self) {
    co_await NextFrame();
    if (!self) co_return;
    self->_currentAvatars.fill(-1);
    co_await self->StartRoutine(__createAvartarsGfxID(self));
    if (!self) co_return;
    self->_currentMaster = 0;
    self->_finished = false;
    self->ShowCounter();
    co_await self->StartRoutine(__unlockMaster(self));
}

// ---- the current master

Routine Arena::__unlockMaster(Ref<Arena> self) {
    // Makes the opponent for _currentMaster, used both for a new ladder and after a win. It ends
    // by turning input on and saving, so the record gets the new master only when it is complete.
    co_await NextFrame();
    if (!self) co_return;
    const int m = self->_currentMaster;
    if (GameObject* slot = self->Slot(m))
        if (GameObject* ghost = FindChild(slot, "Ghost")) ghost->SetActive(false);
    self->_master = std::make_shared<Avatar>(Avatar::TotemType::kNone);

    // The level to start from when there is no player yet or the deck gives nothing above zero.
    int base = 30;
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance(); game && game->Player()) {
        const int mean = game->Player()->Deck().ExpFromCardsPower();
        if (mean > 0) base = mean;
    }
    // Waits until at least one card pack is there; the fallback to the first pack below relies on
    // that. The data is fetched again on each turn because it may change during a wait.
    for (;;) {
        KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance();
        if (data && data->GetCardPackCount() > 0) break;
        co_await NextFrame();
        if (!self) co_return;
    }
    KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance();
    const KOTRIL_DungeonGameData::CardPack* pack = data->GetCardPackByName("pack0");
    if (!pack) {
        pack = &data->_cardsPack.begin()->second;
        Log::Warning("*** arena: no card pack \"pack0\", the masters take \"" + pack->_name + "\"");
    }
    // The cut to a whole number adds 0 for positions 0 to 3 and 1 for 4 to 7. With base 30 and m =
    // 5, a is 31 and the card levels are drawn with the bounds 26 and 32.
    const int a = base + static_cast<int>(m * 0.25f);
    int sum = 0;
    self->_master->_cards.resize(5);
    for (auto& card : self->_master->_cards) {
        const auto category = static_cast<KOTRIL_DungeonGameData::CardPack::Type>(Random::Range(1, 6));
        card = std::make_shared<KOTRIL_CardProperties>();
        card->InitFromString(pack->GetRandomCardByType(category));
        // A new player's cards sit near level 0, and a level is never below it.
        card->Experience(std::max(0, Random::NormalInt(a - 5, a + 1)));
        sum += card->Exp();
    }
    // The mean of the five levels, rounded down, plus a bonus that grows with the position: a sum
    // of 152 gives 30, and at m = 7 the bonus is 2 (2.1 cut), so exp is 32.
    const int exp = sum / 5 + static_cast<int>(m * 0.3f);
    Avatar& master = *self->_master;
    master._data->_exp = exp;
    master._forza = exp;
    // The match record is made up to fit the level: with exp 30, the wins are drawn with the
    // bounds 30 and 36, and the losses and draws with 0 and 30.
    master._partiteVinte = Random::NormalInt(exp, static_cast<int>(exp * 0.2f + exp));
    master._partitePerse = Random::NormalInt(0, exp);
    master._partitePareggiate = Random::NormalInt(0, exp);
    master._dungeonGfxID = self->_currentAvatars[static_cast<std::size_t>(m)];
    if (GameObject* figure = self->Figure(m)) {
        if (auto* avatar = figure->GetComponent<KOTRIL_Avatar>()) {
            // The figure shares the master's data through the pointers, and gets it before it
            // becomes visible.
            avatar->SetData(master._data);
            avatar->SetDataDungeon(self->_master);
        }
        figure->SetActive(true);
    }
    co_await WaitForSeconds(1);
    if (!self) co_return;
    self->Enable(true);
    // After a win, the stored ladder holds the previous master, marked beaten, until this line. A
    // kill before it makes the next visit repeat the step up instead of losing the win.
    self->SaveFile();
}

void Arena::ShowCurrentMaster() {
    if (!_master) return;
    const int m = _currentMaster;
    // The current master beaten (by the match just played, or stored so before a kill) or the ladder
    // finished: the title introduces the next master, or past the eighth shows the arena's name alone.
    const bool beaten = KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT || _master->_defeat || _finished;
    // Read before __defeatCurrentMaster starts, since that routine clears the flag of the match
    // just played. With m = 2 beaten, c is 3 and the title already announces number 4.
    const int c = beaten ? m + 1 : m;
    if (_finished) {
        ShowFinished();
    } else {
        if (GameObject* slot = Slot(m)) {
            if (GameObject* ghost = FindChild(slot, "Ghost")) ghost->SetActive(false);
            if (GameObject* figure = Figure(m)) {
                if (auto* avatar = figure->GetComponent<KOTRIL_Avatar>()) {
                    avatar->SetData(_master->_data);
                    avatar->SetDataDungeon(_master);
                }
                figure->SetActive(true);
            }
        }
        StartRoutine(__defeatCurrentMaster(Ref<Arena>(this)));
    }
    if (!_title) return;
    _title->GetGameObject()->SetActive(true);
    // Positions count from 0, so c = 8 means that the last master is beaten. The seventh and
    // eighth have texts of their own; the others get a number, c + 1.
    if (c > 7) {
        _title->SetText(_currentTitle);
        return;
    }
    std::string line;
    if (c == 6)
        line = Util_Texts::getText(30316);
    else if (c == 7)
        line = Util_Texts::getText(30317);
    else
        line = Util_Texts::getText(30311) + " " + std::to_string(c + 1);
    _title->SetText(_currentTitle + "\n" + line);
}

// Despite its name it also runs when nobody was beaten: then it waits half a second and turns
// input on. After a win it plays the figure's exit, moves up one place and unlocks the next master
// or opens the chest.
Routine Arena::__defeatCurrentMaster(Ref<Arena> self) {
    self->_state = State::kDefeatCurrentMaster;
    // The win is stored before anything moves: a kill during the animation must not offer the beaten
    // master again (its match is paid already). A master stored beaten goes on from here.
    _destroyMaster = KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT || self->_master->_defeat;
    // Cleared as soon as it is read, so that one win cannot count again for the next master.
    KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = false;
    if (_destroyMaster && !self->_master->_defeat) {
        self->_master->_defeat = true;
        self->SaveFile();
    }
    co_await WaitForSeconds(0.5f);
    if (!self) co_return;
    if (!_destroyMaster) {
        self->Enable(true);
        co_return;
    }
    const int m = self->_currentMaster;
    // Enabling the tween starts the exit, and the loop waits until that component or the figure is
    // gone. A figure without the tween passes straight through.
    Ref<GameObject> figure(self->Figure(m));
    if (figure)
        if (auto* pulse = figure->GetComponent<Util_TweenScale>()) pulse->SetEnabled(true);
    while (figure && figure->GetComponent<Util_TweenScale>()) co_await EndOfFrame();
    if (!self) co_return;
    if (GameObject* slot = self->Slot(m)) slot->SetActive(false);
    co_await WaitForSeconds(0.5f);
    if (!self) co_return;
    // The position stops at 7, so the counter stays at 8/8 and the arrays are not read past their
    // end; _finished tells the beaten eighth from one still to be played.
    int next = m + 1;
    if (next > 7) {
        self->_finished = true;
        next = 7;
    }
    self->_currentMaster = next;
    self->ShowCounter();
    if (self->_finished) {
        // The beaten eighth stays beaten in the record, so the chest waits for a later visit.
        if (self->_treasure) {
            // The chest cannot be pressed while it opens. Its end event calls Enable, which also
            // turns the collider switched off here back on.
            self->_treasure->OpenWithAnimation();
            self->_treasure->OnAnimationFinished.Add(self.Get(), &self->_finished, [self] {
                if (self) self->Enable(true);
            });
            SetCollider(Ref<BoxCollider>(self->_treasure->GetComponent<BoxCollider>()), false);
        }
        // _finished is not stored itself: Load works it out from the last position together with
        // the master's _defeat.
        self->SaveFile();
        co_return;
    }
    co_await self->StartRoutine(__unlockMaster(self));
    if (self) self->Enable(true);
}

// A return to a ladder already won: no animation, the chest is open at once and input is on.
void Arena::ShowFinished() {
    for (int m = 0; m < kMasters; ++m)
        if (GameObject* slot = Slot(m)) slot->SetActive(false);
    if (_treasure) _treasure->OpenNow();
    Enable(true);
}

void Arena::ShowCounter() {
    if (_counterChallenge) _counterChallenge->SetText(std::to_string(_currentMaster + 1) + "/8");
}

// Null for a position outside the list or a slot that no longer exists, so callers test the
// result.
GameObject* Arena::Slot(int master) const {
    if (master < 0 || master >= static_cast<int>(_masters.size()) ||
        !_masters[static_cast<std::size_t>(master)])
        return nullptr;
    return _masters[static_cast<std::size_t>(master)]->GetGameObject();
}

GameObject* Arena::Figure(int master) const {
    GameObject* slot = Slot(master);
    return slot ? FindChild(slot, "Master") : nullptr;
}

GameObject* Arena::FindChild(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    // Looks at direct children only, and the first with the name wins.
    for (GameObject* child : parent->Children())
        if (child->Name() == name) return child;
    return nullptr;
}

void Arena::Enable(bool enable) {
    for (const auto& slot : _masters)
        if (slot) slot->Enable(enable);
    SetCollider(_buttonExit, enable);
    if (_treasure) SetCollider(Ref<BoxCollider>(_treasure->GetComponent<BoxCollider>()), enable);
}

void Arena::HandlePurchaserOpen() {
    // The masters' presses are ray casts of their own, which the store's backdrop does not stop.
    _inputBeforeStore = _buttonExit && _buttonExit->Enabled();
    Enable(false);
}

void Arena::HandlePurchaserClose() {
    if (_inputBeforeStore) Enable(true);
    // Cleared so that a close without a new open does not turn input on.
    _inputBeforeStore = false;
}

// ---- challenging

void Arena::OnPressedAvatar() {
    ShowAvatarSkin();
}

void Arena::ShowAvatarSkin() {
    if (!_master) return;
    // Off before the panel is made, so a second press cannot open another. If the panel cannot be
    // made, input comes back at once.
    Enable(false);
    GameObject* g = Instantiate(_templatesAvatarSkin, _avatarSkinParent.Get());
    if (!g) {
        Enable(true);
        return;
    }
    _avatarSkin = g;
    // The same object, not a copy: what is set on the record below is also what the match's side
    // reads through this pointer.
    KOTRIL_GameData::DungeonArenaCurrentEnemy = _master;
    auto& record = *_master->_data;
    record._dungeon = true;
    record.SetRandom();
    // Set after SetRandom, so the ladder's name is the one that stands. Index 4 takes text 32005;
    // an index of -1 or past the list leaves the record's name alone.
    const int nameIndex = _currentAvatarsName[static_cast<std::size_t>(_currentMaster)];
    if (nameIndex >= 0 && nameIndex < static_cast<int>(names.size()))
        record._name = Util_Texts::getText(names[static_cast<std::size_t>(nameIndex)]);
    if (auto* profile = g->GetComponent<KOTRIL_AvatarEnemyProfileDungeon>()) {
        profile->Name(Util_Texts::getText(31027) + " " + record._name);
        profile->SetData(_master, record._exp, _master->_partiteVinte, _master->_partitePareggiate,
                         _master->_partitePerse);
        profile->OnChallenge.Add(this, &Arena::HandleAvatarSkin_OnChallenge);
        profile->OnExit.Add(this, &Arena::HandleAvatarSkin_OnExit);
    }
    g->transform.SetLocalPosition({0, 0, 0});
    g->SetActive(true);
    Blur(true, 0.5f);
}

void Arena::HandleAvatarSkin_OnChallenge(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>) {
    // Input stays off and the panel stays up, because the loading object ends in OnLoadingGame,
    // which changes the scene.
    if (_loadingToGame) _loadingToGame->SetActive(true);
}

void Arena::HandleAvatarSkin_OnExit() {
    // Undoes what ShowAvatarSkin did: panel, input and blur.
    if (_avatarSkin) Object::Destroy(_avatarSkin.Get());
    _avatarSkin.Reset();
    Enable(true);
    Blur(false, 1);
}

void Arena::OnLoadingGame() {
    KOTRIL_GameData::ARENAMODE = true;
    SceneManager::LoadScene("FakeMainMenuDeck");
}

// ---- the chest, the box and leaving

void Arena::KOTRIL_Forziere_OnEventClosedPressed(KOTRIL_DungeonMapNode*) {
    Enable(false);
    // Input comes back in InfoOK, or in ShowMessageBox itself if the box cannot be made.
    ShowMessageBox(Util_Texts::getText(30310));
}

void Arena::KOTRIL_Forziere_OnEventPressed(KOTRIL_DungeonMapNode*) {
    Enable(false);
    GameObject* prize = Instantiate(_templatesPrize, _prizeParent.Get());
    if (!prize) {
        Log::Warning("*** arena: no prize template");
        // With no pop-up to give the prize, the arena is ended directly and the player goes back
        // to the menu.
        SpecialCardsEarned();
        return;
    }
    _prize = prize;
    // The arena ends when its prize is given, not when the pop-up closes: a kill in between must not
    // leave the chest to open again.
    if (auto* popup = prize->GetComponent<KOTRIL_DungeonWinSpecialCardGame>())
        popup->OnPrizeGiven.Add(this, &Arena::HandlePrizeGiven);
    prize->SetActive(true);
}

void Arena::HandlePrizeGiven(SpecialCardInsideTreasure) {
    // RemoveRecords works under the current tag, so the player's tag has to be set first.
    Util_File::UseTag(PlayerId());
    RemoveRecords();
}

void Arena::RemoveRecords() {
    // The ladder first: each removal commits, and the ladder is what opens the chest again.
    for (const char* file : {kArenaFile, kTitleFile, KOTRIL_DungeonMenu::kArenaFile})
        Util_File::RemoveFile(file, true);
}

void Arena::SpecialCardsEarned() {
    Util_File::UseTag(PlayerId());
    Enable(false);
    RemoveRecords();
    if (_loadingToDungeonMenu) _loadingToDungeonMenu->SetActive(true);
}

void Arena::ShowMessageBox(const std::string& text) {
    GameObject* g = Instantiate(_templatesMessageBox, _messageBoxParent.Get());
    // Callers have already turned input off, so a missing box has to turn it on again or the
    // screen would stay locked. An object without the box component is destroyed here.
    auto* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        if (g) Object::Destroy(g);
        Enable(true);
        return;
    }
    _messageBox = g;
    g->transform.SetLocalPosition({0, 0, 0});
    box->OnOK.Add(this, &Arena::InfoOK);
    box->setCaption("");
    box->setText(text);
    box->SetTextButton(Util_Texts::getText(20059));
    g->SetActive(true);
    Blur(true, 0.5f);
}

void Arena::InfoOK() {
    if (GameObject* g = _messageBox.Get()) {
        // The handler is taken off before the box goes, so a second OK from the same box does not
        // reach this screen.
        if (auto* box = g->GetComponent<KOTRIL_FormMessageBox>()) box->OnOK.Remove(this, &Arena::InfoOK);
        g->SetActive(false);
        Object::Destroy(g);
    }
    _messageBox.Reset();
    Enable(true);
    Blur(false, 0.5f);
}

void Arena::OnExit() {
    Enable(false);
    if (_loadingToDungeonMenu) _loadingToDungeonMenu->SetActive(true);
}

void Arena::OnLoadingDungeonMenu() {
    // The counterpart of OnLoadingGame, which sets the flag before the match scene.
    KOTRIL_GameData::ARENAMODE = false;
    SceneManager::LoadScene(KOTRIL_ITALIAN::IsItalian() ? "FakeDungeonMenu.IT" : "FakeDungeonMenu");
}

// ---- the record

void Arena::SaveFile() const {
    auto file = Util_File::OpenWrite(kArenaFile, 32768);
    // If the file cannot be opened for writing, the ladder lives on in memory only and play
    // continues.
    if (!file) return;
    Save(*file);
    file->Close(true, false);
}

void Arena::Save(Util_File& file) const {
    // The values follow the field order of Ladder. Looks and names are arrays of the same type, so
    // swapping them would still compile and mix up the record.
    Ladder{_currentAvatars, _currentMaster, _currentMasterID, _master, _currentAvatarsName}.Write(file);
}

void Arena::Load(Util_File& file) {
    Ladder ladder = Ladder::Read(file);
    _currentAvatars = ladder.looks;
    _currentMaster = ladder.current;
    _currentMasterID = ladder.masterId;
    _master = std::move(ladder.master);
    _currentAvatarsName = ladder.names;
    // Positions below the current one are beaten: with _currentMaster 3, slots 0 to 2 are hidden.
    for (int m = 0; m < _currentMaster; ++m)
        if (GameObject* slot = Slot(m)) slot->SetActive(false);
    ShowCounter();
    _finished = _currentMaster == kMasters - 1 && _master->_defeat;
}
