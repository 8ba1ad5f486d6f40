#pragma once
// The global game state kept across scenes. The class-level mode flags come first; they exist
// without any instance and are read and written directly by their users.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/player.h"
#include "foundation/game_mode.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "server/model/server_protocol.h"

struct KOTRIL_DungeonMapNodeAvatar;

class KOTRIL_GameData : public Component {
public:
    // Offline mode: the player's deck as the text of a server deck reply ("user_deck").
    static inline std::string userDeck;
    // The stored deck as the deck load reads it: userDeck, else "user_deck".
    static std::optional<std::string> StoredDeckText();
    // Writes the stored deck into userDeck and "user_deck" and saves the preferences.
    static void StoreDeckText(const std::string& text);
    // The hall's logon sequence has run since the program started.
    static inline bool Logon = false;
    // Set once by the first scene, before anything else reads it; the library reads the same flag.
    static inline bool& OFFLINE = Util_GameMode::offline;
    // The next hall start is a fresh start from the system.
    static inline bool FromOS = true;
    static inline bool DUNGEONMODE = false;
    static inline bool ARENAMODE = false;
    static inline bool DUNGEONCHALLENGEWON = false;
    static inline bool DUNGEONMASTERDEFEAT = false;
    static inline bool DUNGEONARENAMASTERDEFEAT = false;
    static inline bool DUNGEONARENARESET = false;
    static inline std::uint32_t DungeonCurrentEnemyID = 0;

    // The rest of the global state (the player, the match hand-over, the offline card lists) follows.

    // The dungeon opponent figure the player touched. Its avatar record is held with it, because the
    // match and the opponent-cards request read that very record after the maze scene has gone.
    struct CurrentEnemy {
        Ref<Component> _figure;  // the KOTRIL_Avatar figure; none once its scene has gone
        std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> _data;
    };
    static inline CurrentEnemy DungeonCurrentEnemy;
    static const std::shared_ptr<KOTRIL_ServerProtocol::AVATAR>& DungeonCurrentEnemyData() {
        return DungeonCurrentEnemy._data;
    }
    template <class Figure>
    static void SetDungeonCurrentEnemy(Figure* figure) {
        DungeonCurrentEnemy._figure = Ref<Component>(figure);
        DungeonCurrentEnemy._data = figure ? figure->Data() : nullptr;
    }
    static void ClearDungeonCurrentEnemy() { DungeonCurrentEnemy = {}; }
    // The arena master on show (a dungeon opponent record), or none.
    static inline std::shared_ptr<KOTRIL_DungeonMapNodeAvatar> DungeonArenaCurrentEnemy;

    // Offline card lists: one card line per entry, empty entries kept.
    static inline std::vector<std::string> commonCards;
    static inline std::vector<std::string> rareCards;
    static inline std::vector<std::string> superRareCards;
    static inline std::vector<std::string> boosterPack;
    static inline std::vector<std::string> blackCards;
    static inline std::vector<std::string> specialCards;
    static inline std::vector<std::string> legendaryCards;

    // The live instance, or null before it wakes and once its object is gone.
    static KOTRIL_GameData* Instance() { return _instance.Get(); }

    void Awake() override;
    void Start() override;

    KOTRIL_Player* Player() const { return _player.get(); }
    int MatchId() const { return _matchID; }
    void MatchId(int id) { _matchID = id; }
    const std::string& MatchCardsId() const { return _matchCardsID; }
    void MatchCardsId(std::string cards) { _matchCardsID = std::move(cards); }
    int IdPlayerRemote() const { return _playerRemoteID; }
    void IdPlayerRemote(int id) { _playerRemoteID = id; }
    const std::string& PlayerRemoteName() const { return _playerRemoteName; }
    void PlayerRemoteName(std::string name) { _playerRemoteName = std::move(name); }
    int PlayerRemoteAvatar() const { return _playerRemoteAvatar; }
    void PlayerRemoteAvatar(int head) { _playerRemoteAvatar = head; }
    int PointsLocal() const { return _pointsGameLocal; }
    void PointsLocal(int points) { _pointsGameLocal = points; }
    int PointsRemote() const { return _pointsGameRemote; }
    void PointsRemote(int points) { _pointsGameRemote = points; }
    bool FromMainMenuDeck() const { return _fromMainMenuDeck; }
    void FromMainMenuDeck(bool value) { _fromMainMenuDeck = value; }
    int IdPlayerLocal() const { return _player ? _player->GetID() : -1; }
    void IdPlayerLocal(int id);
    std::string PlayerLocalName() const;
    void PlayerLocalName(const std::string& name);

    // Fills the seven offline card lists from their built-in sources.
    void ReadTexts();
    void ResetGame();

    // Built-in sources of the offline card lists (resource paths).
    std::string commonCardsTxt = "Xmls/cards/common";
    std::string rareCardsTxt = "Xmls/cards/rare";
    std::string superRareCardsTxt = "Xmls/cards/super_rare";
    std::string boosterPackTxt = "Xmls/cards/booster_pack";
    std::string blackCardsTxt = "Xmls/cards/black";
    std::string specialCardsTxt = "Xmls/cards/special";
    std::string legendaryCardsTxt = "Xmls/cards/legendary";
    // The scene the shop returns to.
    std::string prevPage;

    // Tests: forget the live instance and empty the class-level lists.
    static void ResetForTests();

private:
    std::unique_ptr<KOTRIL_Player> _player;
    int _matchID = -1;
    std::string _matchCardsID;
    int _playerRemoteID = -1;
    std::string _playerRemoteName;
    int _playerRemoteAvatar = 0;
    int _pointsGameLocal = 0;
    int _pointsGameRemote = 0;
    bool _fromMainMenuDeck = false;

    static inline Ref<KOTRIL_GameData> _instance;
};
