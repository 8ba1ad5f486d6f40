#pragma once
// The dungeon's single special-card prize: the mission's caption, then the gift texts, one special card
// asked from the server (or drawn from the maze's pack, or the built-in one), and after its waits the
// finished event and the pop-up's removal. The card is shown through the match's prize flow.
#include <string>

#include "battle/pieces/game_win_prize_card.h"
#include "dungeon/model/dungeon_game_data.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

class TextMesh;
class KOTRIL_CardSpecialEntity;

class KOTRIL_DungeonWinSpecialCard : public KOTRIL_GameWinPrizeCard {
public:
    // Shown when neither the server access nor the content tables are there.
    static constexpr const char* kFixedPrize =
        "@61@S@2006@w1@none@special_acquatici@1@1@0@0.0@0.0@0.0@0@0@0.0@0@0@0";

    KOTRIL_DungeonWinSpecialCard()
        : KOTRIL_GameWinPrizeCard({"Dungeon special card prize", 2, kFixedPrize}) {}

    Ref<TextMesh> _text, _textShadow;
    Ref<GameObject> _nodeTextsGift, _nodeDungeonCompletato;
    CallbackList _finishedEvent;
    Ref<KOTRIL_CardSpecialEntity> _currentSpecialCard;

    // The pop-up: panel, caption, the two text nodes, the child "Card" and an intro that starts it.
    static Template Popup();

    // A line of the current maze's pack for that family; empty without content tables, maze or pack.
    static std::string MazePackLine(KOTRIL_DungeonGameData::CardPack::Type type);
    // One more prize card for the player's statistics, stored at once.
    static void CountPrize();

    void Text(const std::string& text);
    void OnIntroFinished();
    void HandleServer_OnGameGetSpecialCard(std::string args);
    void HandleServer_OnGameGetSpecialCardError(std::string error);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Ask(KOTRIL_ServerControl* server, int idPlayer) override;
    KOTRIL_CardEntity* View(GameObject* card) const override;
    std::string OfflinePrize() const override;

private:
    static Routine __sequence(Ref<KOTRIL_DungeonWinSpecialCard> self);
    bool _started = false;
};
