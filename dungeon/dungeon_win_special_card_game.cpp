/*
 * Gives one or more prize cards in rounds, each a special card, an animal card or an experience
 * card. The sequence picks a kind, and Give either requests a card or passes an experience prize's
 * name straight to the handler. Online, the request goes through the purchase keeper and a routine
 * waits for its result; offline, the server call answers. Both paths end in a handler that claims
 * the answer, reads it and calls Show. _giving holds the kind in progress, and _count the cards
 * still to give, including the current one.
 */
#include "dungeon/dungeon_win_special_card_game.h"

#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/model/game_data.h"
#include "dungeon/dungeon_win_popup_parts.h"
#include "dungeon/dungeon_win_special_card.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"
#include "server/server_control.h"
#include "shop/pieces/bazar_buy_cards.h"

namespace {

using Kind = SpecialCardInsideTreasure;

// An experience prize. Its name travels in place of a card line, and the handler finds the row
// again by comparing that name.
struct ExpPrize {
    Kind kind;
    const char* name;
    int amount;
    bool male;
};

// The single place that links kind, name, amount and receiving side; a kind without a row has an
// empty name and adds no experience.
const ExpPrize kExpPrizes[] = {
    {Kind::kExpM_250, "kExpM_250", 250, true},    {Kind::kExpM_500, "kExpM_500", 500, true},
    {Kind::kExpM_1000, "kExpM_1000", 1000, true}, {Kind::kExpF_250, "kExpF_250", 250, false},
    {Kind::kExpF_500, "kExpF_500", 500, false},   {Kind::kExpF_1000, "kExpF_1000", 1000, false},
    {Kind::kExpM_5000, "kExpM_5000", 5000, true}, {Kind::kExpF_5000, "kExpF_5000", 5000, false},
    {Kind::kExpM_1500, "kExpM_1500", 1500, true}, {Kind::kExpF_1500, "kExpF_1500", 1500, false},
};

}  // namespace

Template KOTRIL_DungeonWinSpecialCardGame::Popup() {
    return Template("DungeonWinSpecialCardGame", [](GameObject* parent) {
        GameObject* root = BuildPanel("DungeonWinSpecialCardGame", parent);
        auto* popup = root->AddComponent<KOTRIL_DungeonWinSpecialCardGame>();
        const Template special = HalfSize("DungeonPrizeSpecial", KOTRIL_CardViewTemplates::Special());
        // The list is indexed by the kind's numeric value: every index below kAnimal gets the
        // special template, and the animal template lands at kAnimal itself.
        for (int k = 0; k < static_cast<int>(Kind::kAnimal); ++k) popup->_templatesCards.push_back(special);
        popup->_templatesCards.push_back(HalfSize("DungeonPrizeAnimal", KOTRIL_CardViewTemplates::Animal()));
        DungeonWinPopupParts::Captions(root, popup->_text, popup->_textShadow);
        DungeonWinPopupParts::Intro(root);
        return root;
    });
}

std::string KOTRIL_DungeonWinSpecialCardGame::KindName(Kind kind) {
    for (const ExpPrize& e : kExpPrizes)
        if (e.kind == kind) return e.name;
    return "";
}

// Later choices override earlier ones. The data's own draw stands only when no difficulty flag is
// set, master goes before easy, and easy before normal or hard. Without game data the kind is
// special.
KOTRIL_DungeonWinSpecialCardGame::Kind KOTRIL_DungeonWinSpecialCardGame::ChooseKind() const {
    Kind k = Kind::kSpecial;
    if (KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance()) {
        k = static_cast<Kind>(data->GetSpecialGiftCard());
        // A draw of 501 or more gives a special card, 500 or less an animal.
        if (_isMaster)
            k = Random::NormalInt(0, 1000) > 500 ? Kind::kSpecial : Kind::kAnimal;
        else if (_isDungeonEasy)
            k = Kind::kSpecial;
        else if (_isDungeonNormal || _isDungeonHard)
            k = Kind::kAnimal;
    }
    // Comes last so that it beats every difficulty flag.
    if (_isScrigno) k = Kind::kSpecial;
    return k;
}

void KOTRIL_DungeonWinSpecialCardGame::Text(const std::string& text) {
    if (_text) _text->SetText(text);
    if (_textShadow) _textShadow->SetText(text);
}

void KOTRIL_DungeonWinSpecialCardGame::Awake() {
    RegisterMessage("OnIntroFinished", [this] { OnIntroFinished(); });
}

void KOTRIL_DungeonWinSpecialCardGame::Start() {
    Text(Util_Texts::getText(20052));
    Util_AudioManager::Play("Vittoria");
    // Shares the other prize pop-up's counter and raises it once per pop-up, not once per card.
    KOTRIL_DungeonWinSpecialCard::CountPrize();
}

void KOTRIL_DungeonWinSpecialCardGame::OnEnable() {
    using Self = KOTRIL_DungeonWinSpecialCardGame;
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Add(this, &Self::HandleServer_OnGameGetSpecialCard);
    // Animal cards have a callback of their own; errors for either kind use the one below.
    KOTRIL_ServerCallback::OnGameGetAnimalCard.Add(this, &Self::HandleServer_OnGameGetAnimalCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Add(this, &Self::HandleServer_OnGameGetSpecialCardError);
}

void KOTRIL_DungeonWinSpecialCardGame::OnDisable() {
    using Self = KOTRIL_DungeonWinSpecialCardGame;
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Remove(this, &Self::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetAnimalCard.Remove(this, &Self::HandleServer_OnGameGetAnimalCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Remove(this,
                                                            &Self::HandleServer_OnGameGetSpecialCardError);
}

void KOTRIL_DungeonWinSpecialCardGame::OnIntroFinished() {
    // A repeated intro message must not start a second sequence, which would count _count down
    // twice as fast.
    if (_started) return;
    _started = true;
    StartRoutine(__sequence(Ref<KOTRIL_DungeonWinSpecialCardGame>(this)));
}

// With _count 2 the cards are given at 1 s and 5 s and the finished event comes at 9 s. Each wait
// is followed by a test of self, because the pop-up may be destroyed meanwhile.
Routine KOTRIL_DungeonWinSpecialCardGame::__sequence(Ref<KOTRIL_DungeonWinSpecialCardGame> self) {
    Kind last = Kind::kSpecial;
    for (;;) {
        co_await WaitForSeconds(1);
        if (!self) co_return;
        last = self->ChooseKind();
        self->Give(last);
        co_await WaitForSeconds(2);
        if (!self) co_return;
        // Lowered only after the card has had its two seconds, since Show reads _count for
        // placement. A starting value of 0 still gives one card.
        if (--self->_count <= 0) break;
        co_await WaitForSeconds(1);
    }
    co_await WaitForSeconds(2);
    if (!self) co_return;
    // Listeners receive the kind of the last round only; OnPrizeGiven reports each round.
    self->_finishedEvent.Raise(last);
    if (self) Object::Destroy(self->GetGameObject());
}

void KOTRIL_DungeonWinSpecialCardGame::Give(Kind kind) {
    _giving = kind;
    // Cleared before the request, because the keeper's callback may set it before Request returns.
    _handedOver = false;
    if (kind == Kind::kSpecial || kind == Kind::kAnimal) {
        Request();  // online both kinds ask for a special card
    } else {
        // Must come before the handler, which drops the answer when Claim fails.
        Expect();
        HandleServer_OnGameGetSpecialCard(KindName(kind));
    }
    // Skipped when the keeper's callback has already raised the event, so that it isn't raised
    // twice here.
    if (!_handedOver) OnPrizeGiven.Raise(kind);
}

void KOTRIL_DungeonWinSpecialCardGame::Ask(KOTRIL_ServerControl* server, int idPlayer) {
    if (KOTRIL_GameData::OFFLINE) {
        // Drawn and stored in the one step that answers.
        server->Game_GetSpecialCard(std::to_string(idPlayer));
        return;
    }
    // The purchase record holds the card until the server's deck shows it: a lost answer or a kill
    // neither loses it nor, once it came, asks for it again.
    auto result = std::make_shared<KOTRIL_PurchaseKeeper::Result>();
    // Copied, because _giving may already belong to the next round when the callback runs.
    const Kind kind = _giving;
    KOTRIL_PurchaseKeeper::Instance()->GrantPrize(result, [this, kind] {
        _handedOver = true;
        OnPrizeGiven.Raise(kind);
    });
    // The result is shared, so it stays valid for the routine after this method returns.
    StartRoutine(__awaitPrize(Ref<KOTRIL_DungeonWinSpecialCardGame>(this), result));
}

// Looks at the shared result once per frame until it leaves kRunning, and stops quietly when the
// pop-up is gone. A purchase reported as bought but without cards ends as an error, like a
// refusal.
Routine KOTRIL_DungeonWinSpecialCardGame::__awaitPrize(
    Ref<KOTRIL_DungeonWinSpecialCardGame> self, std::shared_ptr<KOTRIL_PurchaseKeeper::Result> result) {
    using Outcome = KOTRIL_PurchaseKeeper::Outcome;
    while (self && result->outcome == Outcome::kRunning) co_await EndOfFrame();
    if (!self) co_return;
    // The server gives a special card for both kinds.
    if (result->outcome == Outcome::kBought && !result->cards.empty())
        self->HandleServer_OnGameGetSpecialCard(result->cards.front());
    else if (result->outcome == Outcome::kUnknown)
        self->PrizeError("no answer yet, the purchase record asks again");
    else
        self->PrizeError("the server gave no prize");
}

// An animal prize draws from the pack's kAll lines, a special one from kSpecial; each has its own
// fixed card when the pack gives nothing.
std::string KOTRIL_DungeonWinSpecialCardGame::OfflinePrize() const {
    using Type = KOTRIL_DungeonGameData::CardPack::Type;
    const bool animal = _giving == Kind::kAnimal;
    const std::string line = KOTRIL_DungeonWinSpecialCard::MazePackLine(animal ? Type::kAll : Type::kSpecial);
    if (!line.empty()) return line;
    return animal ? kFixedAnimal : kFixedSpecial;
}

// Sends the line to the handler of the requested kind, so an animal line is shown with the animal
// template.
void KOTRIL_DungeonWinSpecialCardGame::Prize(const std::string& line) {
    if (_giving == Kind::kAnimal)
        HandleServer_OnGameGetAnimalCard(line);
    else
        HandleServer_OnGameGetSpecialCard(line);
}

// Asks for the general card component, since the card may be of either kind.
KOTRIL_CardEntity* KOTRIL_DungeonWinSpecialCardGame::View(GameObject* card) const {
    return card->GetComponent<KOTRIL_CardEntity>();
}

// Creates the view for a kind from the current _properties. A positive amount is written over both
// attack and defence, so an experience prize of 500 shows 500 twice.
void KOTRIL_DungeonWinSpecialCardGame::Show(Kind kind, bool special, int amount) {
    const auto index = static_cast<std::size_t>(kind);
    // The conversion to an unsigned index makes this test catch negative kinds as well.
    if (index >= _templatesCards.size()) {
        Log::Warning("Dungeon prize: no card template for kind " + std::to_string(index));
        return;
    }
    std::function<void(KOTRIL_CardEntity&)> dress;
    if (amount > 0)
        dress = [amount](KOTRIL_CardEntity& view) {
            view.Attack(amount);
            view.Defence(amount);
        };
    // For special cards the number passed rises as _count falls: 70 at 3, 80 at 2, 90 at 1.
    GameObject* card =
        ShowCard(_templatesCards[index], _properties, special ? 100 - 10 * _count : 100, std::move(dress));
    if (!card) return;
    (special ? _currentSpecialCard : _currentCard) = card;
    if (!special) return;
    // In a round of three, the first card moves 0.2 to the left, the second stays and the last
    // moves 0.2 to the right.
    if (_count == 1) card->transform.SetLocalPosition(card->transform.LocalPosition() + Vector3{0.2f, 0, 0});
    if (_count == 3) card->transform.SetLocalPosition(card->transform.LocalPosition() - Vector3{0.2f, 0, 0});
}

// Parses into a fresh record and replaces _properties only on success, so a bad line leaves the
// previous card's data intact.
bool KOTRIL_DungeonWinSpecialCardGame::Read(const std::string& line) {
    auto record = std::make_shared<KOTRIL_CardProperties>();
    if (record->InitFromString(line) < 0) {
        Log::Error("Dungeon prize line does not read: " + line);
        return false;
    }
    _properties = std::move(record);
    return true;
}

void KOTRIL_DungeonWinSpecialCardGame::HandleServer_OnGameGetSpecialCard(std::string args) {
    // Claimed before anything is shown or added, so an answer that can't be claimed changes
    // neither cards nor experience.
    if (!Claim()) return;
    // Names are tried before parsing, because an experience name is not a card line and Read would
    // reject it.
    for (const ExpPrize& e : kExpPrizes) {
        if (args != e.name) continue;
        Show(e.kind, true, e.amount);
        if (e.male)
            AddExpToMale(e.amount);
        else
            AddExpToFemale(e.amount);
        return;
    }
    if (Read(args)) Show(Kind::kSpecial, true);
}

void KOTRIL_DungeonWinSpecialCardGame::HandleServer_OnGameGetAnimalCard(std::string args) {
    if (!Claim()) return;
    // An unreadable line shows no card; Read has logged it by then.
    if (Read(args)) Show(Kind::kAnimal, false);
}

void KOTRIL_DungeonWinSpecialCardGame::HandleServer_OnGameGetSpecialCardError(std::string error) {
    PrizeError(error);
}

void KOTRIL_DungeonWinSpecialCardGame::AddExpToMale(int exp) {
    KOTRIL_BazarBuyCards::AddExpToMale(exp);
}

void KOTRIL_DungeonWinSpecialCardGame::AddExpToFemale(int exp) {
    KOTRIL_BazarBuyCards::AddExpToFemale(exp);
}
