/*
 * Opens a bought or won card pack and reveals its cards one after another. The OnIntroFinished
 * message starts __getBuyedCards, which reads size and type from the pack record and has
 * __executeBuyCard obtain the cards: drawn locally when offline, through the purchase keeper for a
 * recorded purchase, or by a direct request. Each card then goes to the handler of its family,
 * which instantiates a template, places it face down and starts the routines that turn it. All
 * handlers share _properties and _priority, so cards are shown strictly in turn. The object
 * destroys itself at the end.
 */
#include "shop/pieces/bazar_buy_cards.h"

#include <pugixml.hpp>

#include "cards/card_entity.h"
#include "cards/card_rotation.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/audio_manager.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/tween_scale.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "server/model/offline_deck.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/server_callback.h"
#include "server/server_commands.h"
#include "shop/pieces/purchase_keeper.h"

namespace {

using Grender = KOTRIL_CardProperties::AAcard_Grender;
using CardRef = KOTRIL_BazarBuyCards::CardRef;

// Null while there is no game data or no player; callers must check.
KOTRIL_Player* LocalPlayer() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game ? game->Player() : nullptr;
}

// The card type code of a pack's animal category.
char CategoryCode(char letter) {
    // Letters outside the table pass through unchanged, so a type may also carry the card type
    // code itself.
    switch (letter) {
        case 't':
            return 'L';
        case 'v':
            return 'F';
        case 'r':
            return 'A';
        case 'a':
            return 'W';
        case 'i':
            return 'I';
        default:
            return letter;
    }
}

// The lines of a list whose type code is the category; every line when the category is 0.
std::vector<std::string> OfCategory(const std::vector<std::string>& list, char category) {
    std::vector<std::string> lines;
    for (const std::string& line : list) {
        if (category == 0) {
            lines.push_back(line);
            continue;
        }
        // The type code is the third '@' field and must be a single character; case is ignored.
        // Lines with fewer than three fields never match a category.
        const std::vector<std::string> values = KOTRIL_OfflineDeck::Split(line, '@');
        if (values.size() > 2 && values[2].size() == 1 &&
            std::tolower(static_cast<unsigned char>(values[2][0])) ==
                std::tolower(static_cast<unsigned char>(category)))
            lines.push_back(line);
    }
    return lines;
}

// Adds one card (its 17 values) to the collection; the added card's record, or none.
CardRef AddToCollection(const std::vector<std::string>& values) {
    if (!LocalPlayer()) {
        DebugConsole::LogError("Pack: nobody to give the card to");
        return nullptr;
    }
    // Addcard hands back the line of the card it added, and the record is read from that line
    // rather than from the input values. An empty line means no card was added.
    const std::string added = KOTRIL_ServerCommands::Addcard(values);
    if (added.empty()) return nullptr;
    auto record = std::make_shared<KOTRIL_CardProperties>();
    if (record->InitFromString(added) < 0) return nullptr;
    return record;
}

// A special "card" that stands for experience: it arrives as a bare name in place of a card line,
// and male selects which family gains.
struct ExpCard {
    const char* name;
    KOTRIL_BazarBuyCards::BazarExpCards kind;
    int amount;
    bool male;
};

using B = KOTRIL_BazarBuyCards;
const ExpCard kExpCards[] = {
    {"kExpM_250", B::kExpM_250, 250, true},     {"kExpM_500", B::kExpM_500, 500, true},
    {"kExpM_1000", B::kExpM_1000, 1000, true},  {"kExpF_250", B::kExpF_250, 250, false},
    {"kExpF_500", B::kExpF_500, 500, false},    {"kExpF_1000", B::kExpF_1000, 1000, false},
    {"kExpF_1500", B::kExpF_1500, 1500, false}, {"kExpM_1500", B::kExpM_1500, 1500, true},
    {"kExpF_5000", B::kExpF_5000, 5000, false}, {"kExpM_5000", B::kExpM_5000, 5000, true},
};

// Each card of the family gains a tenth of the amount: a 250 card gives every matching card 25.
// The deck is saved once, after the loop.
void AddExpTo(Grender family, int exp) {
    KOTRIL_Player* player = LocalPlayer();
    if (!player) return;
    for (const CardRef& card : player->Deck().Cards())
        if (card && card->Grender() == family)
            card->AddExperience(static_cast<float>(exp) / 10.0f, true, false, true);
    player->Deck().Save();
}

}  // namespace

// The message starts the reveal, so nothing is revealed until the intro sends it.
void KOTRIL_BazarBuyCards::Awake() {
    RegisterMessage("OnIntroFinished", [this] { OnIntroFinished(); });
}

void KOTRIL_BazarBuyCards::Text(const std::string& text) {
    if (_text) _text->SetText(text);
    if (_textShadow) _textShadow->SetText(text);
}

void KOTRIL_BazarBuyCards::Start() {
    Text(Util_Texts::getText(30327));
    Util_AudioManager::Play("Vittoria");
    if (_isDungeon) {
        KOTRIL_Player* player = LocalPlayer();
        // The count is kept per player by putting the id before the key; with no player the bare
        // key is used.
        const std::string key =
            (player ? std::to_string(player->GetID()) : std::string()) + "dungeonCartaPremioVinte";
        PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
        PlayerPrefs::Save();
    }
    _startEvent.Invoke();
}

// The special and animal handlers also answer server events while this object is enabled, in
// addition to the direct calls from __getBuyedCards. Every Add here needs its Remove in OnDisable,
// or the event would keep calling a disabled object.
void KOTRIL_BazarBuyCards::OnEnable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Add(this,
                                                    &KOTRIL_BazarBuyCards::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetAnimalCard.Add(this,
                                                   &KOTRIL_BazarBuyCards::HandleServer_OnGameGetAnimalCard);
}

void KOTRIL_BazarBuyCards::OnDisable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Remove(
        this, &KOTRIL_BazarBuyCards::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetAnimalCard.Remove(
        this, &KOTRIL_BazarBuyCards::HandleServer_OnGameGetAnimalCard);
}

// _purchase is still set only if the cards were never asked for through the keeper, because
// __executeBuyCard resets it to -1 at the handover.
void KOTRIL_BazarBuyCards::OnDestroy() {
    // Whatever the opening did not ask for is the purchase record's to settle.
    if (_purchase >= 0)
        if (KOTRIL_PurchaseKeeper* keeper = KOTRIL_PurchaseKeeper::Existing()) keeper->Release(_purchase);
}

void KOTRIL_BazarBuyCards::OnIntroFinished() {
    // Without a pack the finished event is still raised, so whoever waits for the opening can go
    // on.
    if (!_cardsToRelease) {
        DebugConsole::LogError("Errore non so che carte tornare");
        _finishedEvent.Invoke();
        Object::Destroy(GetGameObject());
        return;
    }
    StartRoutine(__getBuyedCards(_cardsToRelease));
}

// The pack is itself a card record: its attack is the number of cards, and its family decides
// where the type text comes from. Two fields of an ordinary card thus have another meaning here.
Routine KOTRIL_BazarBuyCards::__getBuyedCards(CardRef pack) {
    co_await EndOfFrame();
    const int count = pack->Attack();
    const Grender family = pack->Grender();
    // Stays empty for a pack without a family; an offline draw then yields only empty slots.
    std::string type;
    if (family == Grender::kBustine)
        type = pack->_customParameter;
    else if (family != Grender::kNone)
        type = pack->TypeDesc();
    Cards cards = std::vector<CardRef>{};
    if (IsPackCount(count)) {
        // The lambda is built before the wait: GCC 12 miscompiles a co_await in the expression that builds
        // it.
        CardsCallback store = [&cards](Cards result) { cards = std::move(result); };
        // The callback writes into this routine's local variable. That holds because the routine
        // waits for the handle below and so outlives the callback.
        RoutineHandle obtain = StartRoutine(__executeBuyCard(type, count, std::move(store)));
        co_await obtain;
    } else {
        DebugConsole::LogError("A pack of " + std::to_string(count) + " cards: nothing to reveal");
        cards.reset();
    }

    // No value means the pack was refused: the transaction is not accepted and nothing is shown.
    // Null entries inside a valid list are single slots without a card and are skipped.
    if (cards) {
        _acceptTransaction.Invoke();
        for (const CardRef& card : *cards) {
            if (!card) continue;
            ++_revealed;
            const std::string line = card->ToString();
            // The families go through the same handlers as the server events, which is why the
            // record is turned back into its line. A family not named here shows nothing but still
            // takes its waiting time.
            switch (card->Grender()) {
                case Grender::kMale:
                case Grender::kFemale:
                    HandleServer_OnGameGetAnimalCard(line);
                    break;
                case Grender::kSpecial:
                    HandleServer_OnGameGetSpecialCard(line);
                    break;
                case Grender::kBlack:
                    HandleServer_OnGameGetBlackCard(line);
                    break;
                default:
                    break;
            }
            // __statesGame turns the card after two seconds, so this wait covers the face-down
            // phase. The loop then lets a running action end, and two more seconds leave the face
            // visible. Each card thus takes at least four seconds.
            co_await WaitForSeconds(2);
            for (Ref<KOTRIL_CardEntity>* view : {&_currentCard, &_currentBlackCard, &_currentSpecialCard})
                while (*view && (*view)->IsAction()) co_await EndOfFrame();
            co_await WaitForSeconds(2);
            // Must come before the next card: the loop above watches all three views, and the next
            // one is placed under the same "Card" parent.
            DestroyViews();
        }
    }
    co_await WaitForSeconds(1);
    _finishedEvent.Invoke();
    Object::Destroy(GetGameObject());
}

// Resets every reference, so a view from the previous card cannot be taken for the current one.
void KOTRIL_BazarBuyCards::DestroyViews() {
    for (Ref<KOTRIL_CardEntity>* view : {&_currentCard, &_currentBlackCard, &_currentSpecialCard}) {
        if (*view) Object::Destroy((*view)->GetGameObject());
        view->Reset();
    }
}

// Obtains the pack's cards and hands them to the callback, one slot per card with null for a card
// that could not be had. The paths that end on a missing login or a failed transfer return without
// calling it.
Routine KOTRIL_BazarBuyCards::__executeBuyCard(std::string type, int count, CardsCallback callback) {
    if (KOTRIL_GameData::OFFLINE) {
        // A purchase drew and stored its cards with the price; anything else draws them now.
        std::vector<CardRef> slots = _drawn ? *_drawn : DrawOffline(type, count);
        if (callback) callback(std::move(slots));
        co_await EndOfFrame();
        co_return;
    }
    co_await EndOfFrame();
    if (_purchase >= 0) {
        // Asked for through the keeper, which tells from the server's deck what a lost answer held and
        // gives the price back when nothing came.
        auto result = std::make_shared<KOTRIL_PurchaseKeeper::Result>();
        // The id is cleared before the grant begins. From here on the keeper settles the purchase,
        // and OnDestroy must not release it as never asked for.
        const int purchase = _purchase;
        _purchase = -1;
        KOTRIL_PurchaseKeeper::Instance()->GrantPack(purchase, type, count, result);
        // Captures the shared result by value, so it stays alive as long as the wait needs it.
        auto settled = [result] { return result->outcome != KOTRIL_PurchaseKeeper::Outcome::kRunning; };
        co_await WaitUntil(settled);
        // Sized by the pack, not by the answer: missing or unreadable cards leave null slots, and
        // surplus ones are ignored.
        std::vector<CardRef> slots(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < slots.size() && i < result->cards.size(); ++i) {
            auto record = std::make_shared<KOTRIL_CardProperties>();
            if (record->InitFromString(result->cards[i]) >= 0) slots[i] = std::move(record);
        }
        if (callback) callback(std::move(slots));
        co_return;
    }
    KOTRIL_Player* player = LocalPlayer();
    const int id = player ? player->GetID() : -1;
    // The request is made in the player's name, so it needs a valid id.
    if (id < 0) {
        DebugConsole::LogError("__executeBuyCard: nobody logged on");
        co_return;
    }
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kBazarDeck, {{"type", type},
                                                       {"user_id", std::to_string(id)},
                                                       {"count", std::to_string(count)},
                                                       {"version", KOTRIL_Request::VersionText()}});
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        co_return;
    }
    Log::Info(reply.text);
    Cards cards = ReadPackReply(reply.text, count);
    if (cards) {
        Log::Warning("__executeBuyCard: " + reply.text);
        DebugConsole::LogWarning("__executeBuyCard: " + reply.text);
    }
    if (callback) callback(std::move(cards));
}

// Tells two failures apart. No value means the reply as a whole is rejected: a wrong pack size,
// broken XML, an unreadable error id or too many cards. Otherwise the result has exactly count
// slots, where a null marks a single card that was absent or did not read.
KOTRIL_BazarBuyCards::Cards KOTRIL_BazarBuyCards::ReadPackReply(const std::string& text, int count) {
    if (!IsPackCount(count)) {
        DebugConsole::LogError("__executeBuyCard: a pack of " + std::to_string(count) + " cards");
        return std::nullopt;
    }
    std::string why;
    auto doc = XmlDocument::Parse(text, &why);
    if (!doc) {
        DebugConsole::LogError("__executeBuyCard: " + why);
        return std::nullopt;
    }
    std::vector<CardRef> slots(static_cast<std::size_t>(std::max(count, 0)));
    const pugi::xml_node root = doc->Root();
    // Well-formed XML with another root is not rejected; it counts as a pack whose slots are all
    // empty.
    if (std::string_view(root.name()) != "result") return slots;
    if (const pugi::xml_node message = root.child("message")) Log::Info(XmlInnerText(message));
    if (const pugi::xml_node error = root.child("error")) {
        const Parsed<int> id = XmlAttr::Int(error, "id");
        // Only an id that is no number rejects the reply. A negative id is logged and the cards
        // are still read.
        if (!id.Ok()) {
            DebugConsole::LogError("__executeBuyCard: error id is no number");
            return std::nullopt;
        }
        if (id.value < 0) DebugConsole::LogError(KOTRIL_ServerProtocol::ReturnStringError(id.value));
    }
    std::size_t next = 0;
    for (pugi::xml_node card : root.children("card")) {
        // One card too many rejects all of them: a fourth card in a pack of three returns no
        // value, not the first three.
        if (next >= slots.size()) {
            DebugConsole::LogError("__executeBuyCard: more cards than the pack holds");
            return std::nullopt;
        }
        auto record = std::make_shared<KOTRIL_CardProperties>();
        if (record->InitFromString(card.attribute("value").value()) >= 0)
            slots[next] = std::move(record);
        else
            DebugConsole::LogWarning("__executeBuyCard: card line does not read");
        // Advances for an unreadable card too, so the later cards keep their positions.
        ++next;
    }
    return slots;
}

// Only draws; nothing is added to the collection here, that is DrawOffline's part. Returns one
// list of field values per slot, an empty list for a slot without a card, and no slots at all for
// an invalid pack size. The first letter of the type selects the mix of rarities, the second the
// animal category.
std::vector<std::vector<std::string>> KOTRIL_BazarBuyCards::PickOffline(const std::string& type, int count) {
    if (!IsPackCount(count)) {
        DebugConsole::LogError("Pack " + type + " of " + std::to_string(count) + " cards: nothing drawn");
        return {};
    }
    std::vector<std::vector<std::string>> slots(static_cast<std::size_t>(count));
    if (type.empty()) return slots;
    const bool big = count == 5;
    const char family = static_cast<char>(std::tolower(static_cast<unsigned char>(type[0])));
    // Zero stands for no restriction, as OfCategory expects.
    const char category = type.size() > 1 ? CategoryCode(type[1]) : '\0';
    if (family != 'c' && family != 'l' && family != 'm') {
        DebugConsole::LogWarning("Pack of an unknown family: " + type);
        return slots;
    }
    // One roll from 0 to 99 decides the upgrade of the last slot; the 'c' family has none and does
    // not roll.
    const int d = family == 'c' ? 0 : Random::Range(0, 100);
    std::size_t next = 0;
    // Fills the next n slots from one list. Each draw is independent, so the same card can come
    // twice. With no matching line the slot is skipped but still counted, which keeps the later
    // picks in their places.
    auto pick = [&](const std::vector<std::string>& list, char cat, int n) {
        const std::vector<std::string> lines = OfCategory(list, cat);
        for (int i = 0; i < n; ++i) {
            if (lines.empty()) {
                DebugConsole::LogWarning("Pack " + type + ": no card of its category in a list");
                ++next;
                continue;
            }
            const std::string& line =
                lines[static_cast<std::size_t>(Random::Range(0, static_cast<int>(lines.size())))];
            if (next < slots.size()) slots[next] = KOTRIL_OfflineDeck::Split(line, '@');
            ++next;
        }
    };
    using G = KOTRIL_GameData;
    std::vector<std::string> extra;
    if (family == 'c') {
        pick(G::commonCards, category, big ? 3 : 2);
        pick(G::rareCards, category, big ? 2 : 1);
    } else if (family == 'l') {
        pick(G::rareCards, category, big ? 2 : 1);
        // A roll of 10 or more fills the last slot with another super rare; 0 to 9, one chance in
        // ten, leaves it for a legendary. For "lv" with five cards and a roll of 4, category 'F'
        // gives two rares, two super rares and a legendary in the fifth slot. If the category has
        // no legendary, that slot stays empty.
        pick(G::superRareCards, category, (big ? 2 : 1) + (d >= 10 ? 1 : 0));
        if (d <= 9) {
            const std::vector<std::string> legends = OfCategory(G::legendaryCards, category);
            if (legends.empty())
                DebugConsole::LogWarning("Pack " + type + ": no legendary card of its category");
            else
                extra = KOTRIL_OfflineDeck::Split(legends.front(), '@');
        }
    } else {
        // This family draws from all categories, whatever the second letter says.
        pick(G::commonCards, 0, big ? 2 : 1);
        // The same split with a limit of 20: one pack in five replaces the last rare by a super
        // rare. Both limits must change together, or the last slot is left empty or filled twice.
        pick(G::rareCards, 0, (big ? 2 : 1) + (d >= 20 ? 1 : 0));
        if (d <= 19) {
            const std::vector<std::string>& rares = G::superRareCards;
            if (!rares.empty())
                extra = KOTRIL_OfflineDeck::Split(
                    rares[static_cast<std::size_t>(Random::Range(0, static_cast<int>(rares.size())))], '@');
        }
    }
    // The picks above stop one short when an upgrade is due, so this overwrites no drawn card.
    if (!extra.empty()) slots.back() = std::move(extra);
    return slots;
}

// Draws and adds each card to the collection at once, so a second call would give a second pack.
// Empty slots stay null and keep their position.
std::vector<CardRef> KOTRIL_BazarBuyCards::DrawOffline(const std::string& type, int count) {
    std::vector<CardRef> slots;
    for (const std::vector<std::string>& values : PickOffline(type, count))
        slots.push_back(values.empty() ? nullptr : AddToCollection(values));
    return slots;
}

// ---- Showing one card

GameObject* KOTRIL_BazarBuyCards::Show(BazarExpCards kind, const std::string& line) {
    // Experience cards pass an empty line, as they have no record to read.
    if (!line.empty()) _properties->InitFromString(line);
    // The kind doubles as the index into _templates, so their order must follow the enum. A kind
    // without a template gives null, which Place ignores.
    const std::size_t index = static_cast<std::size_t>(kind);
    if (index >= _templates.size()) return nullptr;
    GameObject* card = Instantiate(_templates[index]);
    _templateCard = card;
    return card;
}

// Common end of all three setters: puts the card under "Card", fills it from _properties and
// starts its two routines. A null card leaves the current reference as it was.
void KOTRIL_BazarBuyCards::Place(GameObject* card, Ref<KOTRIL_CardEntity>& current) {
    if (!card) return;
    card->SetParent(GetGameObject()->Find("Card"));
    card->transform.SetPosition(GetTransform().Position());
    card->transform.SetLocalPosition({0, 0, 0});
    card->SetActive(true);
    auto* view = card->GetComponent<KOTRIL_CardEntity>();
    if (view) {
        view->Create(_properties, true);
        // Starts on the cover side; __statesGame turns it over later.
        view->TurnToCover(CardRotation::Identity());
        _priority = 100;
        view->SetPriority(_priority);
    }
    current = view;
    StartRoutine(__keepPriority(Ref<GameObject>(card)));
    StartRoutine(__statesGame(Ref<GameObject>(card)));
    Util_AudioManager::Play("VinciCartaSpeciale");
}

void KOTRIL_BazarBuyCards::SetAnimalCard(GameObject* card) {
    Place(card, _currentCard);
}
void KOTRIL_BazarBuyCards::SetBlackCard(GameObject* card) {
    Place(card, _currentBlackCard);
}
void KOTRIL_BazarBuyCards::SetSpecialCard(GameObject* card) {
    Place(card, _currentSpecialCard);
}

void KOTRIL_BazarBuyCards::HandleServer_OnGameGetAnimalCard(std::string args) {
    SetAnimalCard(Show(kAnimal, args));
}

void KOTRIL_BazarBuyCards::HandleServer_OnGameGetBlackCard(std::string args) {
    SetBlackCard(Show(kBlack, args));
}

// Takes either the name of an experience card or a full card line. "kExpF_500" shows that card
// with 500 as attack and defence and gives each female card in the deck 50 experience. Anything
// not in the table is shown as an ordinary special card.
void KOTRIL_BazarBuyCards::HandleServer_OnGameGetSpecialCard(std::string args) {
    for (const ExpCard& exp : kExpCards) {
        if (args != exp.name) continue;
        SetSpecialCard(Show(exp.kind, ""));
        if (_currentSpecialCard) {
            _currentSpecialCard->Attack(exp.amount);
            _currentSpecialCard->Defence(exp.amount);
            // Replaces the 100 set by Place; a _count of 2 gives 80. The member has to change too,
            // because __keepPriority applies it again some frames later.
            _priority = 100 - 10 * _count;
            _currentSpecialCard->SetPriority(_priority);
        }
        if (exp.male)
            AddExpToMale(exp.amount);
        else
            AddExpToFemale(exp.amount);
        return;
    }
    SetSpecialCard(Show(kSpecial, args));
    if (_currentSpecialCard) {
        _priority = 100 - 10 * _count;
        _currentSpecialCard->SetPriority(_priority);
    }
}

// Sets the priority again once the card has loaded, that is, when its first child is no longer an
// active "CardLoading". It reads _priority only after at least one frame, and so picks up a value
// the handler set after Place.
Routine KOTRIL_BazarBuyCards::__keepPriority(Ref<GameObject> card) {
    for (;;) {
        if (!card) co_return;
        GameObject* mark = card->ChildCount() > 0 ? card->GetChild(0) : nullptr;
        if (!mark || mark->Name() != "CardLoading" || !mark->ActiveSelf()) break;
        co_await EndOfFrame();
    }
    co_await EndOfFrame();
    // The card may have been destroyed during the last wait, so it is tested once more.
    if (auto* view = card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr) view->SetPriority(_priority);
}

void KOTRIL_BazarBuyCards::AddExpToMale(int exp) {
    AddExpTo(Grender::kMale, exp);
}
void KOTRIL_BazarBuyCards::AddExpToFemale(int exp) {
    AddExpTo(Grender::kFemale, exp);
}

// Started by Place for each card: two seconds covered, then the turn and one pulse, then done. The
// waits in __getBuyedCards are matched to these times, so change them together.
Routine KOTRIL_BazarBuyCards::__statesGame(Ref<GameObject> card) {
    co_await WaitForSeconds(2);
    _state = State::kTurnCard;
    if (!card) co_return;
    if (auto* view = card->GetComponent<KOTRIL_CardEntity>()) view->Turn(CardRotation::Identity());
    auto* pulse = card->AddComponent<Util_TweenScale>();
    // Grows from 0.5 to 0.55 and returns, so the card ends at the scale it began the pulse with.
    pulse->Play({{{0.5f, 0.5f, 0.5f}, {0.55f, 0.55f, 0.55f}, 0.5f, 0},
                 {{0.55f, 0.55f, 0.55f}, {0.5f, 0.5f, 0.5f}, 0.5f, 0}});
    co_await WaitForSeconds(2);
    _state = State::kDone;
}
