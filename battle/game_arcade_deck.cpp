// The two sides' card lists, and what the computer adds to its own in arena and dungeon matches.
#include <algorithm>

#include "battle/game_arcade.h"
#include "core/model/game_data.h"
#include "core/records/card_properties.h"
#include "core/records/deck.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_missions.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "server/server_control.h"

namespace {

// A missing configuration gives a default-constructed Parameters plus a warning, so callers go on
// without a null check.
KOTRIL_DungeonGameData::Parameters DungeonParameters() {
    if (KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance()) return data->GetParameters();
    Log::Warning("Match: no dungeon configuration; its parameters read 0");
    return {};
}

// The catalogue of the server access, empty when there is none.
const KOTRIL_Deck& Catalogue() {
    // Static because the function hands back a reference: a plain local would be gone by the time
    // the caller read it.
    static const KOTRIL_Deck kEmpty;
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    return server ? server->DeckServer() : kEmpty;
}

}  // namespace

// Replaces the list with whatever parsed, then counts the lines that should have given a card and
// compares the totals. On false the list still holds the cards that did parse, so the caller must
// keep the result.
bool KOTRIL_GameArcade::ReadCards(const std::string& args, std::vector<CardRef>& into) {
    KOTRIL_Deck deck;
    deck.CreateDeck(args);
    into = deck.Cards();
    // A line left out would shift every later card into another slot.
    int lines = 0;
    std::size_t start = 0;
    // The text after the last newline is handled as a line too. Blank lines and those starting
    // with # don't count, so "x\n#y\n\nz" expects 2 cards, and an empty reply expects 0.
    while (start <= args.size()) {
        std::size_t end = args.find('\n', start);
        if (end == std::string::npos) end = args.size();
        std::string line = args.substr(start, end - start);
        // Without this, a blank line ending in \r\n would count as a card line and fail the whole
        // reply.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') ++lines;
        start = end + 1;
    }
    return lines == static_cast<int>(into.size());
}

void KOTRIL_GameArcade::GameDeck_AddLocalCards(std::string args) {
    _badPlayerReply = !ReadCards(args, _playerPropertiesCards);
    if (_badPlayerReply) Log::Warning("Match: the player's card reply has lines that do not read");
}

// Stores the opponent's reply, then adjusts it by match mode. Arena is tested first and wins if
// both modes are set; with neither mode, or no current mission, the list stays as it was received.
void KOTRIL_GameArcade::GameDeck_AddRemoteCards(std::string args) {
    Log::Info("*** create remote cards: " + args);
    _badOpponentReply = !ReadCards(args, _opponentPropertiesCards);
    if (_badOpponentReply) Log::Warning("Match: the opponent's card reply has lines that do not read");
    // Nothing to pick a record from: every draw below would run over an empty range.
    if (_opponentPropertiesCards.empty()) return;

    if (KOTRIL_GameData::ARENAMODE) {
        AddComputerCards();
        return;
    }
    if (!KOTRIL_GameData::DUNGEONMODE) return;
    KOTRIL_DungeonMissions::Mission* mission = KOTRIL_DungeonMissions::CurrentMission();
    if (!mission) return;
    switch (mission->_type) {
        case DungeonMissionType::kCerbero:
            SetCerberoValues();
            break;
        case DungeonMissionType::kMaster:
            // Must come before the additions: it writes to every card in the list, so cards added
            // afterwards keep the experience they have in the catalogue.
            SetMasterLevels(mission->_masterExp);
            AddComputerCards();
            break;
        case DungeonMissionType::kHard:
        case DungeonMissionType::kHardFilterCard: {
            // The thousands digit is the number of specials to add: 2500 tries two, anything under
            // 1000 none. Unlike the master's branch, no black cards follow.
            const int a = Random::NormalInt(0, 4999);
            if (a >= 1000) {
                for (int i = 0; i < a / 1000; ++i) AddSpecialCard();
            }
            break;
        }
        default:
            break;
    }
}

// The arena's and the master's additions: the weighted choice, then specials and black cards.
void KOTRIL_GameArcade::AddComputerCards() {
    if (Random::Choice({40, 60}) != 0) return;
    const int a = Random::NormalInt(0, 4999);
    const int n = a / 1000;
    if (a >= 1000) {
        for (int i = 0; i < n; ++i) AddSpecialCard();
        // Four specials were already attempted here, so black cards are skipped.
        if (a > 3999) return;
    }
    AddBlackCards(a >= 1000 ? n : 0);
}

// Picks a card from the list, then one of the special types matching its type, and appends the
// first catalogue card of that type. It adds nothing if either lookup is empty, so n calls give at
// most n cards.
void KOTRIL_GameArcade::AddSpecialCard() {
    const int c = static_cast<int>(_opponentPropertiesCards.size());
    if (c == 0) return;
    // Dividing by 1000 turns the draw into an index: with 5 cards, 3200 gives 3. The size is read
    // afresh on each call, so a special added earlier can be picked as well.
    const int index = std::clamp(Random::NormalInt(0, c * 1000 - 1) / 1000, 0, c - 1);
    // This reference points into the vector, so it must not be used after the push_back below,
    // which may reallocate.
    const CardRef& record = _opponentPropertiesCards[static_cast<size_t>(index)];
    const std::vector<KOTRIL_Deck::Type> types = KOTRIL_Deck::CardsSpecials(record->Type());
    const int t = static_cast<int>(types.size());
    if (t == 0) return;
    const int ti = std::clamp(Random::NormalInt(0, t * 1000 - 1) / 1000, 0, t - 1);
    const std::vector<CardRef> found = Catalogue().GetCardsByType(types[static_cast<size_t>(ti)]);
    if (!found.empty()) _opponentPropertiesCards.push_back(found.front());
}

void KOTRIL_GameArcade::AddBlackCards(int n) {
    const std::vector<CardRef> blacks = Catalogue().CardsBlack();
    if (blacks.empty()) return;
    // The range shrinks as specials grow: Range(0, 4) with none, Range(0, 1) with three.
    const int k = Random::Range(0, 4 - n);
    const int b = static_cast<int>(blacks.size());
    // Each draw is independent, so the same black record can be added more than once.
    for (int i = 0; i < k; ++i) {
        // The catalogue's last black record is left out unless it is the only one.
        const int index = Random::Range(0, b - 1);
        _opponentPropertiesCards.push_back(blacks[static_cast<size_t>(index)]);
    }
}

void KOTRIL_GameArcade::SetCerberoValues() {
    const KOTRIL_DungeonGameData::Parameters p = DungeonParameters();
    const int exp = p.GetInt("cerberoExp");
    const int minPower = p.GetInt("minCerberoPower");
    const int maxPower = p.GetInt("maxCerberoPower");
    const int maxAttack = p.GetInt("minCerberoMaxAttackToAdd");
    const int maxDefence = p.GetInt("maxCerberoMaxDefenceToAdd");
    const int minLevel = p.GetInt("minRandomCerberoCardFromExpPlayer");
    const int maxLevel = p.GetInt("maxRandomCerberoCardFromExpPlayer");
    // Changes the records in place, with separate draws for each card, so cards of one match can
    // differ in attack, defence and experience.
    for (const CardRef& card : _opponentPropertiesCards) {
        card->_attack = Random::NormalInt(minPower, maxPower);
        card->_maxAttack = maxAttack;
        card->_defence = Random::NormalInt(minPower, maxPower);
        card->_maxDefence = maxDefence;
        card->Experience(Random::NormalInt(exp + minLevel, exp + maxLevel));
    }
}

void KOTRIL_GameArcade::SetMasterLevels(int masterExp) {
    const KOTRIL_DungeonGameData::Parameters p = DungeonParameters();
    const int minLevel = p.GetInt("minRandomMasterCardFromExpPlayer");
    const int maxLevel = p.GetInt("maxRandomMasterCardFromExpPlayer");
    // Both bounds are offsets from masterExp: with 500, -50 and 100, the draw runs from 450 to
    // 600.
    for (const CardRef& card : _opponentPropertiesCards)
        card->Experience(Random::NormalInt(masterExp + minLevel, masterExp + maxLevel));
}
