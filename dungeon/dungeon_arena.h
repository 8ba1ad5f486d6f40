#pragma once
// The arena of masters: a ladder of eight generated masters, only the current one can be challenged;
// a won match unlocks the next, a lost one starts a new ladder, and the eighth opens the chest whose
// prize ends the arena. The ladder is kept in the record "_dungeonarena.bin" under the player's tag
// (KOTRIL_DungeonArenaRecord, which the screen builds on).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dungeon/model/dungeon_arena_record.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"

class BoxCollider;
class TextMesh;
class Util_File;
class KOTRIL_Forziere;
class KOTRIL_DungeonArenaMaster;

class KOTRIL_DungeonArena : public Component, public KOTRIL_DungeonArenaRecord {
public:
    enum class State { kIdle = 0, kDefeatCurrentMaster = 1, kWait = 2 };

    Ref<GameObject> _loadingToGame;         // its end calls OnLoadingGame
    Ref<GameObject> _loadingToDungeonMenu;  // its end calls OnLoadingDungeonMenu
    Template _templatesAvatarSkin;
    Ref<GameObject> _avatarSkinParent;
    std::vector<Ref<KOTRIL_DungeonArenaMaster>> _masters;
    Ref<KOTRIL_Forziere> _treasure;
    Template _templatesMessageBox;
    Ref<GameObject> _messageBoxParent;
    Template _templatesPrize;
    Ref<GameObject> _prizeParent;
    Ref<BoxCollider> _buttonExit;
    Ref<TextMesh> _counterChallenge;
    Ref<TextMesh> _title;
    std::vector<int> names;  // 32001 to 32050
    std::array<int, kMasters> _currentAvatars;
    std::array<int, kMasters> _currentAvatarsName;
    int _currentMasterID = -1;
    int _currentMaster = 0;
    std::shared_ptr<Avatar> _master;
    Ref<GameObject> _avatarSkin, _messageBox, _prize;
    bool _finished = false;
    std::string _currentTitle;
    State _state = State::kIdle;
    bool _inputBeforeStore = false;
    // Raised once the start routine has ended, a saved arena loaded or a new ladder built.
    CallbackList _startFinished;

    KOTRIL_DungeonArena();

    // Input on or off: every slot, the exit button and the chest.
    void Enable(bool enable);
    void ShowCurrentMaster();
    void OnPressedAvatar();
    void ShowAvatarSkin();
    void HandleAvatarSkin_OnChallenge(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> avatar);
    void HandleAvatarSkin_OnExit();
    void ShowMessageBox(const std::string& text);
    void InfoOK();
    void KOTRIL_Forziere_OnEventPressed(KOTRIL_DungeonMapNode* room);
    void KOTRIL_Forziere_OnEventClosedPressed(KOTRIL_DungeonMapNode* room);
    void SpecialCardsEarned();
    // The chest's prize has been given: the arena's records go at once.
    void HandlePrizeGiven(SpecialCardInsideTreasure kind);
    // Every record of the arena under the current tag: its mission, its ladder and its title.
    static void RemoveRecords();
    void OnExit();
    // The coin store shown over the arena takes its presses until it closes.
    void HandlePurchaserOpen();
    void HandlePurchaserClose();
    void OnLoadingGame();
    void OnLoadingDungeonMenu();

    void Save(Util_File& file) const;
    // Reads the ladder; a record that is cut or out of range raises the record file's read error and
    // leaves the ladder as it was.
    void Load(Util_File& file);
    static GameObject* FindChild(GameObject* parent, const std::string& name);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    static Routine __start(Ref<KOTRIL_DungeonArena> self);
    static Routine __createAndFillName(Ref<KOTRIL_DungeonArena> self);
    static Routine __createAvatarNames(Ref<KOTRIL_DungeonArena> self);
    static Routine __getFreeIndexName(Ref<KOTRIL_DungeonArena> self, int master);
    static Routine __createAvartarsGfxID(Ref<KOTRIL_DungeonArena> self);
    static Routine __getFreeIndexGfx(Ref<KOTRIL_DungeonArena> self, int master);
    static Routine __createNew(Ref<KOTRIL_DungeonArena> self);
    static Routine __unlockMaster(Ref<KOTRIL_DungeonArena> self);
    static Routine __defeatCurrentMaster(Ref<KOTRIL_DungeonArena> self);
    static Routine __enableWhenOpened(Ref<KOTRIL_DungeonArena> self);

    // Stores `drawn` for that master unless another master has it already.
    static bool TakeFree(std::array<int, kMasters>& taken, int master, int drawn);
    // The stored ladder, checked; false when it does not read (the caller builds a new one).
    bool LoadFile();
    void SaveFile() const;
    void ShowCounter();
    void ShowFinished();
    GameObject* Slot(int master) const;
    GameObject* Figure(int master) const;
};
