/*
 * Carries purchases, prizes, streak rewards and kept credits to their end even when a reply is
 * lost or the app stops halfway. Each of these becomes an entry with a step, stored before the
 * request that moves its coins or cards, and __settle moves the entry from step to step. What a
 * lost reply did is worked out by comparing the server's deck or balance with the one noted
 * earlier, which is why the jobs go through one queue and run one at a time. Ids in _live belong
 * to a caller still at work; Update takes up the others.
 */
#include "shop/pieces/purchase_keeper.h"

#include <utility>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/xml.h"
#include "platform/services/store.h"
#include "platform/storage/player_prefs.h"
#include "server/model/offline_deck.h"
#include "server/model/server_protocol.h"
#include "server/server_commands.h"
#include "shop/pieces/bazar_buy_cards.h"
#include "shop/pieces/reward_fidelity.h"
#include "shop/pieces/shop_dates.h"

namespace {

using Kind = KOTRIL_PurchaseRecord::Kind;
using Step = KOTRIL_PurchaseRecord::Step;

int PlayerId() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetID() : -1;
}

// Whether the balance shows the coins taken (or given) since `before`.
bool Reached(bool take, int now, int before, int coins) {
    // With 500 coins before and a price of 120, the taking shows at 380 or less; a gift of 120
    // shows at 620 or more.
    return take ? now <= before - coins : now >= before + coins;
}

// An index past the end gives an empty string, so a short line can be read without a check at the
// call. Field 0 is what tells one deck card from another here, field 2 what a bought card is
// matched by.
std::string Field(const std::string& line, std::size_t index) {
    const std::vector<std::string> values = KOTRIL_OfflineDeck::Split(line, '@');
    return index < values.size() ? values[index] : std::string();
}

std::string Describe(const KOTRIL_PurchaseRecord::Entry& e) {
    return std::string(KOTRIL_PurchaseRecord::Name(e.kind)) + " " + std::to_string(e.id) + " (" +
           std::to_string(e.coins) + " coins, " + KOTRIL_PurchaseRecord::Name(e.step) + ")";
}

}  // namespace

// The first call makes the keeper, has it outlive scene changes and loads the stored record.
// _nextId is worked out from the loaded entries before anything can be added to them.
KOTRIL_PurchaseKeeper* KOTRIL_PurchaseKeeper::Instance() {
    if (KOTRIL_PurchaseKeeper* keeper = _instance.Get()) return keeper;
    GameObject* g = GameObject::Create("PurchaseKeeper");
    DontDestroyOnLoad(g);
    auto* keeper = g->AddComponent<KOTRIL_PurchaseKeeper>();
    _instance = keeper;
    keeper->_entries = KOTRIL_PurchaseRecord::Load();
    keeper->_nextId = KOTRIL_PurchaseRecord::NextId(keeper->_entries);
    if (!keeper->_entries.empty())
        Log::Info("purchase record: " + std::to_string(keeper->_entries.size()) + " to settle");
    return keeper;
}

// Gives null when there is no keeper yet; unlike Instance it does not create one.
KOTRIL_PurchaseKeeper* KOTRIL_PurchaseKeeper::Existing() {
    return _instance.Get();
}

// A keeper is made at this point only if a record is stored, so a start with nothing to settle
// costs no object.
void KOTRIL_PurchaseKeeper::Resume() {
    if (!_instance && PlayerPrefs::HasKey(KOTRIL_PurchaseRecord::kKey)) Instance();
}

void KOTRIL_PurchaseKeeper::Awake() {
    if (!_instance) _instance = this;
}

void KOTRIL_PurchaseKeeper::OnDestroy() {
    // Only the registered keeper clears the reference; a second copy going away must not
    // unregister the first.
    if (_instance.Get() == this) _instance.Reset();
}

// ---- The record in memory; every change is stored at once

KOTRIL_PurchaseRecord::Entry* KOTRIL_PurchaseKeeper::Find(int id) {
    // The pointer is good only until _entries changes, and the entry may be dropped while a
    // routine waits. That is why the routines look the id up again after a co_await and stop on
    // null.
    for (Entry& e : _entries)
        if (e.id == id) return &e;
    return nullptr;
}

int KOTRIL_PurchaseKeeper::Add(Entry entry, const std::function<void()>& alongside) {
    // The id is given here and replaces whatever the caller's entry held. The log line has to come
    // before the move, which empties the entry.
    entry.id = _nextId++;
    Log::Info("purchase record: " + Describe(entry));
    _entries.push_back(std::move(entry));
    Save(alongside);
    return _entries.back().id;
}

// An id that is not found leaves the list alone. The loop must stop after the erase, because the
// iterator is no longer valid then.
void KOTRIL_PurchaseKeeper::Drop(int id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->id != id) continue;
        Log::Info("purchase record: " + Describe(*it) + " settled");
        _entries.erase(it);
        break;
    }
    _bound.erase(id);
    Save();
}

void KOTRIL_PurchaseKeeper::Save(const std::function<void()>& alongside) {
    KOTRIL_PurchaseRecord::Store(_entries, alongside);
}

// The first outcome stays: once the result is not kRunning, later calls change nothing. A refunded
// pack relies on this, since its entry goes on as a credit that ends in Finish with kBought while
// the caller still reads kRefunded. A null result means nobody is waiting.
void KOTRIL_PurchaseKeeper::Finish(const ResultRef& result, Outcome outcome) {
    if (result && result->outcome == Outcome::kRunning) result->outcome = outcome;
}

// Puts off the background tries of all entries, as _nextTry is shared. Jobs queued by the shop do
// not wait for it. _clock adds up unscaled time, so a slowed or stopped game clock does not delay
// the next try.
void KOTRIL_PurchaseKeeper::Stuck() {
    _nextTry = _clock + kRetrySeconds;
}

// A pack whose cards never came: the price that was taken goes back, kept until the server confirms it.
void KOTRIL_PurchaseKeeper::Refund(Entry& entry, const ResultRef& result) {
    DebugConsole::LogWarning("No card came with the pack: " + std::to_string(entry.coins) +
                             " coins given back");
    // The entry is turned into a credit in place and keeps its id and coins. The noted balance and
    // the sent mark belong to the taking of the price; left standing, they would have __coins
    // judge the gift against the wrong balance. The caller's loop in __settle then carries out the
    // kCredit step.
    entry.kind = Kind::kCredit;
    entry.step = Step::kCredit;
    entry.before.reset();
    entry.sent = false;
    Save();
    Finish(result, Outcome::kRefunded);
}

// ---- One request at a time

void KOTRIL_PurchaseKeeper::Queue(Job job) {
    _jobs.push_back(std::move(job));
    if (_working) return;
    // Set before the worker starts, so that a Queue call made while it is running only adds to the
    // list and does not start a second worker beside it.
    _working = true;
    StartRoutine(Work());
}

Routine KOTRIL_PurchaseKeeper::Work() {
    // Jobs added while another one runs are taken up by this same loop, in the order they came.
    while (!_jobs.empty()) {
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        co_await job();
    }
    _working = false;
    std::vector<std::function<void()>> due;
    // The list is emptied before its functions run. One of them may queue a job, and a WhenIdle
    // after that appends to _whenIdle, which must not be the vector being walked.
    due.swap(_whenIdle);
    for (auto& fn : due) fn();
}

// Runs the function at once when no job is under way, otherwise one time after the queue has run
// empty.
void KOTRIL_PurchaseKeeper::WhenIdle(std::function<void()> fn) {
    if (_working)
        _whenIdle.push_back(std::move(fn));
    else
        fn();
}

void KOTRIL_PurchaseKeeper::Update() {
    _clock += Time::unscaledDeltaTime;
    if (_working || _clock < _nextTry || _entries.empty() || KOTRIL_GameData::OFFLINE) return;
    const int me = PlayerId();
    if (me < 0) return;
    // In turn from the last one tried, so that one that cannot be settled now holds up no other.
    const Entry* next = nullptr;
    // The first round looks for an id above the last one tried, the second takes the first that
    // fits. With entries 3, 5 and 8 and 5 tried last, 8 comes next, then 3. Entries in _live are
    // left to their caller, and those of another player wait until that player is logged on.
    for (int round = 0; round < 2 && !next; ++round)
        for (const Entry& e : _entries)
            if ((round == 1 || e.id > _lastTried) && !_live.count(e.id) && (e.player == me || e.player < 0)) {
                next = &e;
                break;
            }
    if (!next) return;
    const int id = next->id;
    _lastTried = id;
    Queue([this, id] { return __settle(id, nullptr); });
}

// Ends the caller's hold on the entry, so Update may settle it. A pack that is paid but whose
// cards were not asked for is refunded then.
void KOTRIL_PurchaseKeeper::Release(int id) {
    _live.erase(id);
}

// ---- The shop's purchases

void KOTRIL_PurchaseKeeper::BuyCard(std::string offer, int price, ResultRef result) {
    // The arguments are kept in the job itself, as it may start long after this call has returned.
    // The outcome comes back through result.
    Queue([this, offer = std::move(offer), price, result] { return __buyCard(offer, price, result); });
}

void KOTRIL_PurchaseKeeper::PayPack(std::string pack, int price, ResultRef result) {
    Queue([this, pack = std::move(pack), price, result] { return __payPack(pack, price, result); });
}

void KOTRIL_PurchaseKeeper::GrantPack(int id, std::string type, int count, ResultRef result) {
    Queue([this, id, type = std::move(type), count, result] { return __grantPack(id, type, count, result); });
}

// The server's deck as it stands before anything is asked, then the entry: the purchase is recorded and
// the shop's. Without the deck nothing is asked (result kNotSent, result->id stays -1).
Routine KOTRIL_PurchaseKeeper::__record(Kind kind, Step step, std::string offer, int price,
                                        ResultRef result) {
    const int player = PlayerId();
    DeckLines deck = std::make_shared<std::optional<std::vector<std::string>>>();
    if (player >= 0) co_await __deck(player, deck);
    // This tests whether the deck was read, not whether it holds cards: a player with an empty
    // deck goes on, while no player or an unreadable reply stops here.
    if (!*deck) {
        Finish(result, Outcome::kNotSent);
        co_return;
    }
    Entry entry;
    entry.player = player;
    entry.kind = kind;
    entry.step = step;
    entry.coins = price;
    entry.offer = std::move(offer);
    // Only the first field of each card is noted. Arrived later takes the cards whose first field
    // is not in this list as new.
    for (const std::string& line : **deck) entry.deck.push_back(Field(line, 0));
    result->id = Add(std::move(entry));
    // Keeps Update away from the entry while the shop's own job is handling it.
    _live.insert(result->id);
}

Routine KOTRIL_PurchaseKeeper::__buyCard(std::string offer, int price, ResultRef result) {
    const std::vector<std::string> values = KOTRIL_OfflineDeck::Split(offer, '@');
    // The request below reads values[8], so an offer needs at least nine values. A shorter one
    // ends here with nothing recorded.
    if (values.size() < 9) {
        Finish(result, Outcome::kNotSent);
        co_return;
    }
    // For a card the grant comes first and the price after it, so a card that never came costs
    // nothing.
    co_await __record(Kind::kCard, Step::kGrant, offer, price, result);
    const int id = result->id;
    if (id < 0) co_return;
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"version", KOTRIL_Request::VersionText()},
                        {"user_id", std::to_string(Find(id)->player)},
                        {"id_card", values[0]},
                        {"exp", values[8]}};
    co_await __ask(KOTRIL_Urls::kBazarBuyCards, std::move(form), reply);
    if (Entry* e = Find(id)) {
        result->answered = !reply->transport;
        // Only a plain refusal shows that no card was given, so only then is the entry dropped
        // unchecked.
        if (reply->answer == Answer::kRefused) {
            Drop(id);
            Finish(result, Outcome::kRefused);
        } else {
            // Granted, or not known: the server's deck will tell.
            e->step = reply->answer == Answer::kOk ? Step::kCharge : Step::kCheck;
            Save();
            co_await __settle(id, result);
        }
    }
    // If the entry is still there, for instance with its price owed, Update may try it from now
    // on.
    _live.erase(id);
}

Routine KOTRIL_PurchaseKeeper::__payPack(std::string pack, int price, ResultRef result) {
    // A pack goes the other way round from a card: the price is taken first, and __grantPack asks
    // for the cards in a later job.
    co_await __record(Kind::kPack, Step::kCharge, pack, price, result);
    const int id = result->id;
    if (id < 0) co_return;
    co_await __settle(id, result);
    // Paid, the pack stays the shop's until its opening asks for the cards.
    if (result->outcome != Outcome::kPaid) _live.erase(id);
}

Routine KOTRIL_PurchaseKeeper::__grantPack(int id, std::string type, int count, ResultRef result) {
    Entry* e = Find(id);
    if (!e || e->step != Step::kPaid) {
        // Refunded already, or never paid: nothing to ask for.
        Finish(result, Outcome::kNotDelivered);
        _live.erase(id);
        co_return;
    }
    // Stored before the request goes out. If the app stops before the answer, the next run finds
    // kGrant, and __settle looks into the deck instead of asking for the pack a second time.
    e->step = Step::kGrant;
    Save();
    const int player = e->player;
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"type", type},
                        {"user_id", std::to_string(player)},
                        {"count", std::to_string(count)},
                        {"version", KOTRIL_Request::VersionText()}};
    co_await __ask(KOTRIL_Urls::kBazarDeck, std::move(form), reply);
    std::vector<std::string> cards;
    if (!reply->transport)
        if (KOTRIL_BazarBuyCards::Cards slots = KOTRIL_BazarBuyCards::ReadPackReply(reply->text, count)) {
            Log::Warning("__executeBuyCard: " + Log::Excerpt(reply->text));
            DebugConsole::LogWarning("__executeBuyCard: " + Log::Excerpt(reply->text));
            // Empty slots are skipped, and one filled slot is enough to close the purchase: a pack
            // of 5 with 2 filled slots ends as kBought with 2 cards.
            for (const auto& card : *slots)
                if (card) cards.push_back(card->ToString());
        }
    if (Find(id)) {
        result->answered = !reply->transport;
        if (!cards.empty()) {
            Drop(id);
            result->cards = std::move(cards);
            Finish(result, Outcome::kBought);
        } else {
            // No card in the answer, or no answer that reads: whether they came, the deck tells.
            Find(id)->step = Step::kCheck;
            Save();
            co_await __settle(id, result);
        }
    }
    _live.erase(id);
}

// ---- Settling an entry

Routine KOTRIL_PurchaseKeeper::__settle(int id, ResultRef result) {
    // Each pass handles the step the entry is at and either returns or leaves it at another step
    // for the next pass. A card whose answer was lost goes kGrant, kCheck, kCharge and is dropped;
    // a pack without cards goes kCheck, kCredit and is dropped. As the steps are stored, a later
    // run of the app picks up where this one stopped.
    for (;;) {
        Entry* e = Find(id);
        if (!e) co_return;
        if (e->player < 0) {
            // A bag bought before anyone was logged on goes to the first player who is.
            if (PlayerId() < 0) {
                Stuck();
                Finish(result, Outcome::kUnknown);
                co_return;
            }
            e->player = PlayerId();
            Save();
        }
        switch (e->step) {
            case Step::kGrant:
                // The request may have reached the server, and its answer never came back.
                e->step = Step::kCheck;
                Save();
                break;
            case Step::kPaid:
                if (e->kind != Kind::kPrize) {
                    // A live pack rests at kPaid until __grantPack asks for its cards; without
                    // this test it would be refunded while its opening is still on the way.
                    if (_live.count(id)) {
                        Finish(result, Outcome::kPaid);
                        co_return;
                    }
                    // No opening asks for its cards any more.
                    Refund(*e, result);
                    break;
                }
                // A prize is asked for with the server's deck noted first, as it is read to be checked.
                [[fallthrough]];
            case Step::kCheck: {
                DeckLines deck = std::make_shared<std::optional<std::vector<std::string>>>();
                co_await __deck(e->player, deck);
                e = Find(id);
                if (!e) co_return;
                // An unread deck proves nothing either way, so the step stays as it is and the
                // check is made again later.
                if (!*deck) {
                    Stuck();
                    Finish(result, Outcome::kUnknown);
                    co_return;
                }
                // Only a prize gets here at kPaid, by the fall through above. If goOn stays false,
                // __askPrize has already closed the entry; if it is true, the step is kCheck now
                // and the next pass reads the deck anew.
                if (e->step == Step::kPaid) {
                    auto goOn = std::make_shared<bool>(false);
                    co_await __askPrize(id, **deck, result, goOn);
                    if (!*goOn) co_return;
                    break;
                }
                std::vector<std::string> came = Arrived(*e, **deck);
                if (e->kind == Kind::kPrize) {
                    if (!came.empty()) {
                        Log::Info("purchase record: the prize came, " + came.front());
                        Drop(id);
                        if (result) result->cards = std::move(came);
                        Finish(result, Outcome::kBought);
                        co_return;
                    }
                    // It never reached the server: asked for again at the next try.
                    e->step = Step::kPaid;
                    Save();
                    Stuck();
                    Finish(result, Outcome::kUnknown);
                    co_return;
                }
                if (e->kind == Kind::kCard) {
                    // No new card in the deck means the grant did not happen, so the entry ends
                    // without a charge.
                    if (came.empty()) {
                        Drop(id);
                        Finish(result, Outcome::kNotDelivered);
                        co_return;
                    }
                    Log::Info("purchase record: the card came, " + came.front());
                    e->step = Step::kCharge;
                    // The charge starts with no noted balance, so __coins reads a fresh one before
                    // it sends.
                    e->before.reset();
                    e->sent = false;
                    Save();
                } else if (!came.empty()) {
                    Drop(id);
                    if (result) result->cards = std::move(came);
                    Finish(result, Outcome::kBought);
                    co_return;
                } else {
                    Refund(*e, result);
                }
                break;
            }
            case Step::kCharge: {
                // A pack no opening waits for is only judged: what was not taken is not asked for again.
                const bool send = e->kind != Kind::kPack || _live.count(id) > 0;
                auto taken = std::make_shared<Answer>(Answer::kUnknown);
                co_await __coins(id, true, send, taken);
                e = Find(id);
                if (!e) co_return;
                if (*taken == Answer::kOk) {
                    if (e->kind != Kind::kPack) {
                        // The amount is copied first, because Drop erases the entry that e points
                        // to.
                        const int coins = e->coins;
                        Drop(id);
                        Finish(result, Outcome::kBought);
                        // The event is raised only when no caller holds a result, as for an entry
                        // settled by Update; the shown balance learns of the late charge this way.
                        if (!result) OnBalanceChanged.Raise(-coins);
                        co_return;
                    }
                    e->step = Step::kPaid;
                    Save();
                    break;
                }
                // Refused stands here for a price known not to be taken, which includes a pack
                // that no opening waits for and for which nothing was sent.
                if (*taken == Answer::kRefused && e->kind == Kind::kPack) {
                    // Nothing taken and nothing asked for yet: the pack is called off.
                    DebugConsole::LogWarning("The pack's price was not taken: the pack is called off");
                    Drop(id);
                    Finish(result, Outcome::kNotDelivered);
                    co_return;
                }
                // A card is the player's already: its price is taken once the server answers.
                Stuck();
                Finish(result, e->kind == Kind::kCard ? Outcome::kOwed : Outcome::kUnknown);
                co_return;
            }
            case Step::kStreak: {
                auto stored = std::make_shared<Answer>(Answer::kUnknown);
                co_await __streak(id, stored);
                e = Find(id);
                if (!e) co_return;
                if (*stored != Answer::kOk) {
                    Stuck();
                    Finish(result, Outcome::kUnknown);
                    co_return;
                }
                // The step is the server's: its coins are owed now.
                e->step = Step::kCredit;
                e->before.reset();
                e->sent = false;
                Save();
                break;
            }
            case Step::kCredit: {
                auto given = std::make_shared<Answer>(Answer::kUnknown);
                co_await __coins(id, false, true, given);
                e = Find(id);
                if (!e) co_return;
                if (*given != Answer::kOk) {
                    Stuck();
                    Finish(result, Outcome::kUnknown);
                    co_return;
                }
                const int coins = e->coins;
                const std::string product = e->product;
                Drop(id);
                Finish(result, Outcome::kBought);
                // The store is told last, after the coins are given and the entry is gone. An app
                // that stops earlier leaves the purchase pending, and StorePurchase can match it
                // to the kept entry when it is offered again.
                if (!product.empty())
                    Store::Instance().ConfirmPendingPurchase(StoreProduct{product, "", "", "", "", true});
                OnBalanceChanged.Raise(coins);
                co_return;
            }
        }
    }
}

Routine KOTRIL_PurchaseKeeper::__coins(int id, bool take, bool send, std::shared_ptr<Answer> out) {
    *out = Answer::kUnknown;
    Entry* e = Find(id);
    if (!e) co_return;
    // The answer is kOk when the coins have moved, kRefused when they have not, and kUnknown when
    // the balance could not be read. With 500 noted and 120 to take, a balance of 380 after a lost
    // reply counts as done and nothing is sent again; a balance of 500 lets the request go out
    // once more.
    const int player = e->player;
    Balance balance = std::make_shared<std::optional<int>>();
    // A request that may have reached the server is judged by the balance it was sent against.
    if (e->sent && e->before) {
        co_await __balance(player, balance);
        e = Find(id);
        if (!e || !*balance) co_return;
        if (Reached(take, **balance, *e->before, e->coins)) {
            *out = Answer::kOk;
            co_return;
        }
        e->sent = false;
        // The new balance becomes the measure for the next request, since other purchases may have
        // changed it in the meantime.
        e->before = **balance;
        Save();
    }
    if (!send) {
        *out = Answer::kRefused;
        co_return;
    }
    // Skipped when an earlier try has left a balance to judge by.
    if (!e->before) {
        co_await __balance(player, balance);
        e = Find(id);
        if (!e || !*balance) co_return;
        e->before = **balance;
    }
    // Both the mark and the noted balance are stored before the request leaves. Set afterwards, a
    // stop in between would lose the trace of it, and the coins could be moved twice.
    e->sent = true;
    Save();
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"user_id", std::to_string(player)}, {"coins", std::to_string(e->coins)}};
    co_await __ask(take ? KOTRIL_Urls::kCoinsRemove : KOTRIL_Urls::kCoinsAdd, std::move(form), reply);
    e = Find(id);
    if (!e) co_return;
    if (reply->answer != Answer::kOk) {
        // Refused, lost or unreadable: the balance tells whether it went through.
        balance->reset();
        co_await __balance(player, balance);
        e = Find(id);
        if (!e || !*balance) co_return;
        if (!Reached(take, **balance, *e->before, e->coins)) {
            // The request is known to have failed, so the next try may send at once against the
            // balance just read.
            e->sent = false;
            e->before = **balance;
            Save();
            *out = Answer::kRefused;
            co_return;
        }
    }
    *out = Answer::kOk;
}

std::vector<std::string> KOTRIL_PurchaseKeeper::Arrived(const Entry& entry,
                                                        const std::vector<std::string>& deck) {
    // With 1 and 2 noted and a deck of 1, 2, 7 and 9, a pack of three gets 7 and 9 as its cards.
    // The set keeps the lookup quick for a large deck.
    const std::set<std::string> before(entry.deck.begin(), entry.deck.end());
    const std::string name = Field(entry.offer, 2);
    KOTRIL_CardProperties pack;
    // For a pack the Attack value of the offer limits how many new cards count as its own. A
    // negative value is raised to 0 before the cast, which would otherwise turn it into a huge
    // limit.
    pack.InitFromString(entry.offer);
    // A card or a prize is one card.
    const std::size_t most =
        entry.kind == Kind::kPack ? static_cast<std::size_t>(std::max(pack.Attack(), 0)) : 1;
    std::vector<std::string> came;
    for (const std::string& line : deck) {
        if (came.size() >= most) break;
        if (before.count(Field(line, 0))) continue;
        // A bought card must match the offer in field 2 as well, so that another new card in the
        // deck is not taken for it.
        if (entry.kind == Kind::kCard && Field(line, 2) != name) continue;
        came.push_back(line);
    }
    return came;
}

// ---- Prizes

void KOTRIL_PurchaseKeeper::GrantPrize(ResultRef result, const std::function<void()>& handOver) {
    Entry entry;
    entry.player = PlayerId();
    entry.kind = Kind::kPrize;
    // A prize has no price, so it starts at kPaid, the step from which __settle asks for it.
    // handOver is passed to the storing of the entry, and the request is queued only after that.
    entry.step = Step::kPaid;
    result->id = Add(std::move(entry), handOver);
    const int id = result->id;
    Queue([this, id, result] { return __settle(id, result); });
}

Routine KOTRIL_PurchaseKeeper::__askPrize(int id, std::vector<std::string> deck, ResultRef result,
                                          std::shared_ptr<bool> goOn) {
    Entry* e = Find(id);
    if (!e) co_return;
    const int player = e->player;
    // The deck is noted afresh for each request. Cards that came since an earlier try would
    // otherwise pass for the prize.
    e->deck.clear();
    for (const std::string& line : deck) e->deck.push_back(Field(line, 0));
    e->step = Step::kGrant;
    Save();
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"user_id", std::to_string(player)}, {"version", KOTRIL_Request::VersionText()}};
    co_await __ask(KOTRIL_Urls::kDeckSpecial, std::move(form), reply);
    e = Find(id);
    if (!e) co_return;
    // result is null when Update settles the prize in the background.
    if (result) result->answered = !reply->transport;
    if (reply->answer == Answer::kRefused) {
        DebugConsole::LogError("The server refused the prize: " + Log::Excerpt(reply->text));
        Drop(id);
        Finish(result, Outcome::kRefused);
        co_return;
    }
    const auto prize = reply->answer == Answer::kOk
                           ? KOTRIL_ServerProtocol::Parse_CommandGameSpecialCard(reply->text)
                           : nullptr;
    // An answer without a card in it counts as unknown, not as a refusal, and goes on to the deck
    // check.
    if (prize && prize->_specialCard && !prize->_specialCard->_card.empty()) {
        Drop(id);
        if (result) result->cards = {prize->_specialCard->_card};
        Finish(result, Outcome::kBought);
        co_return;
    }
    // No card in the answer, or no answer that reads: whether it came, the deck tells.
    e->step = Step::kCheck;
    Save();
    *goOn = true;
}

// ---- Requests

Routine KOTRIL_PurchaseKeeper::__post(std::string url, RequestForm form, ReplyRef reply) {
    HttpTransfer transfer = KOTRIL_Request::Post(url, form);
    co_await *transfer;
    RequestReply answer = KOTRIL_Request::ReplyOf(transfer);
    // On an error transport is left as it was, and it is cleared only once an answer has come.
    // Callers can so tell no answer at all from an empty one.
    if (answer.error) {
        DebugConsole::LogError(*answer.error);
        co_return;
    }
    Log::Reply(answer.text);
    reply->transport = false;
    reply->text = std::move(answer.text);
}

Routine KOTRIL_PurchaseKeeper::__ask(std::string url, RequestForm form, ReplyRef reply) {
    co_await __post(std::move(url), std::move(form), reply);
    if (reply->transport) co_return;
    std::string why;
    auto doc = XmlDocument::Parse(reply->text, &why);
    if (!doc) {
        DebugConsole::LogWarning("purchase: the reply does not read, " + why);
        co_return;
    }
    // A negative id in the root's error element is a refusal, so -1 refuses and 0 does not. A
    // reply that reads but has no such element counts as kOk, while one that is not XML leaves the
    // answer unset.
    const Parsed<int> code = XmlAttr::Int(doc->Root().child("error"), "id");
    reply->answer = code.Ok() && code.value < 0 ? Answer::kRefused : Answer::kOk;
}

Routine KOTRIL_PurchaseKeeper::__balance(int player, Balance out) {
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"user_id", std::to_string(player)}};
    // The balance comes as a bare number, so it goes through __post; __ask would try to read it as
    // XML.
    co_await __post(KOTRIL_Urls::kCoinsGet, std::move(form), reply);
    if (reply->transport) co_return;
    *out = KOTRIL_Request::ParseInt(reply->text);
    if (!*out)
        DebugConsole::LogWarning("purchase: the balance is not a number, " + Log::Excerpt(reply->text));
}

Routine KOTRIL_PurchaseKeeper::__deck(int player, DeckLines out) {
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"user_id", std::to_string(player)}, {"version", KOTRIL_Request::VersionText()}};
    co_await __post(KOTRIL_Urls::kDeck, std::move(form), reply);
    if (reply->transport) co_return;
    auto result = KOTRIL_ServerProtocol::Parse_DeckCommand(reply->text);
    // Nothing is put into out for a deck that does not read. Taken for an empty deck, it would
    // make a delivered pack look lost and pay its price back.
    if (!result || !result->_deck) {
        DebugConsole::LogWarning("purchase: the deck does not read, " + Log::Excerpt(reply->text));
        co_return;
    }
    *out = result->_deck->_cards;
}

// ---- The daily streak

void KOTRIL_PurchaseKeeper::PayStreak(int player, std::string date, int step, int coins) {
    Entry entry;
    entry.player = player;
    entry.kind = Kind::kStreak;
    entry.step = Step::kStreak;
    entry.coins = coins;
    // The date and the step share one field, joined by a semicolon, so step 3 is stored as the
    // date followed by ";3". __streak takes them apart again.
    entry.offer = date + ";" + std::to_string(step);
    const int id = Add(std::move(entry));
    Queue([this, id] { return __settle(id, nullptr); });
}

std::optional<std::string> KOTRIL_PurchaseKeeper::StreakWaiting(int player) const {
    std::optional<std::string> line;
    // The loop runs on after a match, so the latest waiting step is returned. An entry whose
    // streak is stored has moved on to kCredit and no longer counts.
    for (const Entry& e : _entries)
        if (e.kind == Kind::kStreak && e.step == Step::kStreak && e.player == player) line = e.offer;
    return line;
}

Routine KOTRIL_PurchaseKeeper::__streak(int id, std::shared_ptr<Answer> out) {
    *out = Answer::kUnknown;
    Entry* e = Find(id);
    if (!e) co_return;
    const int player = e->player;
    const std::string line = e->offer;
    auto reached = std::make_shared<std::optional<bool>>();
    // Sent again only when the server's streak is not there yet, so that a later one is never set back.
    if (e->sent) {
        co_await __streakReached(player, line, reached);
        // Without an answer the routine leaves kUnknown, and nothing is sent until the server's
        // streak can be read.
        if (!*reached) co_return;
        if (**reached) {
            *out = Answer::kOk;
            co_return;
        }
        e = Find(id);
        if (!e) co_return;
    }
    e->sent = true;
    Save();
    const std::size_t semicolon = line.find(';');
    // A line without a semicolon is taken whole as the date, and the counter is sent empty.
    const std::string date = line.substr(0, semicolon);
    const std::string counter = semicolon == std::string::npos ? "" : line.substr(semicolon + 1);
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"user_id", std::to_string(player)}, {"date", date}, {"counter", counter}};
    co_await __post(KOTRIL_Urls::kDailySet, std::move(form), reply);
    // An empty reply is only logged; the check below decides.
    if (!reply->transport && reply->text.find_first_not_of(" \t\r\n") == std::string::npos)
        DebugConsole::LogError("daily: empty reply to the store");
    // The reply says nothing of the streak: the server's own streak tells whether the step is there.
    reached->reset();
    co_await __streakReached(player, line, reached);
    if (*reached && **reached) *out = Answer::kOk;
}

Routine KOTRIL_PurchaseKeeper::__streakReached(int player, std::string line,
                                               std::shared_ptr<std::optional<bool>> out) {
    const std::optional<DateTime> mine = KOTRIL_RewardFidelity::CollectedDay(line);
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"user_id", std::to_string(player)}, {"date", line.substr(0, line.find(';'))}};
    co_await __post(KOTRIL_Urls::kDailyGet, std::move(form), reply);
    if (reply->transport) co_return;
    // The same day counts as reached. A day that does not read on either side gives false, while
    // out stays without a value only when no answer came.
    const std::optional<DateTime> theirs = KOTRIL_RewardFidelity::CollectedDay(reply->text);
    // A server streak at a later day has gone past the step, which was the player's then.
    *out = mine && theirs && ShopDates::Seconds(*theirs) >= ShopDates::Seconds(*mine);
}

// ---- Credits

void KOTRIL_PurchaseKeeper::Credit(int coins) {
    Queue([this, coins] { return __credit(coins); });
}

Routine KOTRIL_PurchaseKeeper::__credit(int coins) {
    // This credit is sent once and its reply is not looked at. No entry is kept, so nothing
    // repeats it; CreditKept is the recorded form.
    const int player = PlayerId();
    if (player < 0) co_return;
    ReplyRef reply = std::make_shared<Reply>();
    RequestForm form = {{"user_id", std::to_string(player)}, {"coins", std::to_string(coins)}};
    co_await __ask(KOTRIL_Urls::kCoinsAdd, std::move(form), reply);
}

void KOTRIL_PurchaseKeeper::CreditKept(int coins, const std::string& product) {
    Entry entry;
    entry.player = PlayerId();
    entry.kind = Kind::kCredit;
    entry.step = Step::kCredit;
    entry.coins = coins;
    entry.product = product;
    const int id = Add(std::move(entry));
    // Marks the entry as already standing for a store purchase in this run, so a further offer of
    // the same product is not matched to it. The mark is held in memory only, which lets an entry
    // from an earlier run be matched again.
    if (!product.empty()) _bound.insert(id);
    Queue([this, id] { return __settle(id, nullptr); });
}

// Returns true when the coins are stored on the spot, as they are offline, and false when an entry
// stands for them and __settle confirms the purchase after the credit. With asked set, a new entry
// is made without a search. Otherwise two offers of one product take up two different kept
// entries, since each match is marked in _bound.
bool KOTRIL_PurchaseKeeper::StorePurchase(const StoreProduct& product, int coins, bool asked) {
    if (KOTRIL_GameData::OFFLINE) {
        PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins", 0) + coins);
        PlayerPrefs::Save();
        return true;
    }
    if (!asked)
        for (const Entry& e : _entries)
            if (e.kind == Kind::kCredit && e.product == product.id && !_bound.count(e.id)) {
                // Offered again: the entry kept from the run that bought it stands for it.
                _bound.insert(e.id);
                return false;
            }
    CreditKept(coins, product.id);
    return false;
}

std::vector<std::string> KOTRIL_PurchaseKeeper::StoreOffline(
    const std::vector<std::vector<std::string>>& cards, int price) {
    // The lines match the cards slot by slot, and a slot that got no card keeps its empty string.
    std::vector<std::string> lines(cards.size());
    std::optional<std::string> doc = KOTRIL_ServerCommands::StoredDeckText();
    if (!doc) {
        DebugConsole::LogError("purchase: no stored deck to add to; nothing bought");
        return lines;
    }
    bool any = false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].empty()) continue;
        // Each card is added to the text the one before it left behind, so a card that fails does
        // not undo the others.
        auto added = KOTRIL_OfflineDeck::AddCard(*doc, cards[i]);
        if (!added) {
            DebugConsole::LogError("purchase: a card of " + std::to_string(cards[i].size()) +
                                   " values is not stored");
            continue;
        }
        *doc = std::move(added->doc);
        lines[i] = std::move(added->line);
        any = true;
    }
    // With no card added neither the deck nor the coins are touched. One added card is enough for
    // the whole price to be taken.
    if (!any) return lines;
    // One commit holds the cards and the price.
    PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins", 0) - price);
    KOTRIL_ServerCommands::StoreDeckText(*doc);
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    // The deck in memory follows after the storing and takes the very lines that were stored, so
    // both hold the same cards.
    for (const std::string& line : lines)
        if (!line.empty() && game && game->Player()) game->Player()->Deck().AddCardFromString(line);
    return lines;
}
