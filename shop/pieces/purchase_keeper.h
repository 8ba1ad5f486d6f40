#pragma once
// Runs every request that changes the player's coins or buys goods online, one at a time, and keeps each
// purchase in the purchase record until it is complete or undone: a card is granted and then paid, a
// pack is paid and then granted (its price goes back when its cards never came), a coin bag or a refund
// is credited until the server confirms it. Where an answer is lost, garbled or never comes, the server's
// deck or balance tells what happened, and the purchase goes on or back by what it says. The coin
// counter's own credits go through here too, so that nothing changes the balance while it is being read.
// A step of the daily streak is kept the same way: it is stored on the server and read back there before
// its coins are credited. Offline, the goods and the price are written in one commit instead.
//
// One keeper per run, kept across scenes. What an earlier run left in the record is settled here once a
// player is logged on, and what cannot be settled now is tried again every few seconds.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "server/request.h"
#include "shop/pieces/purchase_record.h"

struct StoreProduct;

class KOTRIL_PurchaseKeeper : public Component {
public:
    using Entry = KOTRIL_PurchaseRecord::Entry;

    // What became of a purchase the shop asked for.
    enum class Outcome {
        kRunning,
        kBought,        // the goods are the player's and the price is taken
        kOwed,          // the goods are the player's; the price is taken once the server answers
        kPaid,          // a pack's price is taken: its cards may be asked for
        kRefused,       // the server said no: nothing is taken
        kNotDelivered,  // the goods did not come: nothing is taken
        kRefunded,      // a pack's cards did not come: the price taken goes back
        kUnknown,       // the server cannot tell yet: the record settles it later
        kNotSent,       // nothing was asked, the server did not answer first: nothing is taken
    };
    struct Result {
        Outcome outcome = Outcome::kRunning;
        int id = -1;                     // the purchase's record entry
        bool answered = false;           // the failing request had an answer (a bad one), not none
        std::vector<std::string> cards;  // the card lines of a pack's cards that came
    };
    using ResultRef = std::shared_ptr<Result>;

    static constexpr float kRetrySeconds = 5;

    // The keeper of this run, made when there is none yet.
    static KOTRIL_PurchaseKeeper* Instance();
    // The keeper when there is one; never makes one.
    static KOTRIL_PurchaseKeeper* Existing();
    // Makes the keeper when the stored record holds something to settle.
    static void Resume();

    // Online purchases: each fills its result when the shop may tell the player.
    void BuyCard(std::string offer, int price, ResultRef result);
    void PayPack(std::string pack, int price, ResultRef result);
    // The cards of a paid pack (an entry PayPack left at kPaid).
    void GrantPack(int id, std::string type, int count, ResultRef result);
    // The shop is done with a purchase: whatever is left of it is the record's to settle.
    void Release(int id);

    // A prize card won in the dungeon or the arena, asked for online: the record takes it at once, and
    // `handOver` runs in the same commit (the awarding screen gives up its own record of the prize due
    // there). It is then asked for; an answer lost or unreadable is judged by the server's deck, and a
    // prize that never came is asked for again, by this run or the next, until it comes. The result is
    // kBought with the card's line, kRefused, or kUnknown while the record still holds it.
    void GrantPrize(ResultRef result, const std::function<void()>& handOver);

    // Offline: the cards (the 17 values of each) into the stored deck and the price off the stored balance,
    // in one commit. Their card lines, "" for a card that could not be stored; when none could be, nothing
    // is written and nothing is taken.
    static std::vector<std::string> StoreOffline(const std::vector<std::vector<std::string>>& cards,
                                                 int price);

    // The coin counter's credit: sent once, in turn with the others; a failure is only logged.
    void Credit(int coins);
    // A credit the server must confirm (a refund): kept and sent again until it does.
    void CreditKept(int coins, const std::string& product = {});
    // A coin bag the store reports bought. Offline its coins are stored at once (true: complete). Online
    // they are kept until the server confirms them, and the store purchase stays pending until then
    // (false); `asked` tells a purchase made now from one the store offers again, which an entry kept from
    // an earlier run already stands for.
    bool StorePurchase(const StoreProduct& product, int coins, bool asked);

    // A step of the daily streak paid online: `date` and `step` are stored on the server (sent again until
    // the server's streak shows them), then `coins` are credited, kept until the server confirms them.
    void PayStreak(int player, std::string date, int step, int coins);
    // The streak line ("date;step") of the player's last step paid and not yet seen stored on the server;
    // none when every step paid is there.
    std::optional<std::string> StreakWaiting(int player) const;

    // Runs fn once no request of the keeper is out (at once when none is).
    void WhenIdle(std::function<void()> fn);
    bool Idle() const { return !_working; }
    const std::vector<Entry>& Entries() const { return _entries; }

    // The record changed the player's balance on its own, past the shop's count-down: a bag or a refund
    // credited, a price taken late. The coins (negative when taken).
    static inline ClassEvent<int> OnBalanceChanged;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    enum class Answer { kOk, kRefused, kUnknown };
    struct Reply {
        Answer answer = Answer::kUnknown;
        bool transport = true;  // no answer at all, rather than one that does not read
        std::string text;
    };
    using ReplyRef = std::shared_ptr<Reply>;
    using Balance = std::shared_ptr<std::optional<int>>;
    using DeckLines = std::shared_ptr<std::optional<std::vector<std::string>>>;
    using Job = std::function<Routine()>;

    void Queue(Job job);
    Routine Work();
    Routine __record(KOTRIL_PurchaseRecord::Kind kind, KOTRIL_PurchaseRecord::Step step, std::string offer,
                     int price, ResultRef result);
    Routine __buyCard(std::string offer, int price, ResultRef result);
    Routine __payPack(std::string pack, int price, ResultRef result);
    Routine __grantPack(int id, std::string type, int count, ResultRef result);
    Routine __credit(int coins);
    // Asks for a prize entry's card, the server's `deck` noted first. `goOn` is set when the deck must
    // tell whether the card came (the entry is then at kCheck); otherwise the entry is settled.
    Routine __askPrize(int id, std::vector<std::string> deck, ResultRef result, std::shared_ptr<bool> goOn);
    // Advances an entry until it is gone or cannot go further now.
    Routine __settle(int id, ResultRef result);
    // Takes or gives an entry's coins: kOk done, kRefused surely not done, kUnknown cannot tell yet.
    // Without `send` an earlier request is only judged.
    Routine __coins(int id, bool take, bool send, std::shared_ptr<Answer> out);
    // A request and its answer: the text, or none (transport) on a transport error.
    Routine __post(std::string url, RequestForm form, ReplyRef reply);
    // Stores an entry's streak step: kOk once the server's streak has reached its day, kUnknown while that
    // cannot be seen. A step that may have gone out already is read back before it is sent again.
    Routine __streak(int id, std::shared_ptr<Answer> out);
    // Whether the server's streak has reached the day of `line`; none when the streak cannot be read.
    Routine __streakReached(int player, std::string line, std::shared_ptr<std::optional<bool>> out);
    // The same, judged as a reply of the game's envelope: kOk, kRefused (a negative error id) or kUnknown.
    Routine __ask(std::string url, RequestForm form, ReplyRef reply);
    Routine __balance(int player, Balance out);
    Routine __deck(int player, DeckLines out);

    Entry* Find(int id);
    int Add(Entry entry, const std::function<void()>& alongside = {});
    void Drop(int id);
    void Save(const std::function<void()>& alongside = {});
    void Refund(Entry& entry, const ResultRef& result);
    void Finish(const ResultRef& result, Outcome outcome);
    void Stuck();
    // The new cards of the server's deck: for a card those with its name, for a pack any.
    static std::vector<std::string> Arrived(const Entry& entry, const std::vector<std::string>& deck);

    std::vector<Entry> _entries;
    std::deque<Job> _jobs;
    bool _working = false;
    std::set<int> _live;   // driven by the shop now
    std::set<int> _bound;  // stand for a store purchase of this run
    float _clock = 0;
    float _nextTry = 0;
    int _lastTried = 0;
    int _nextId = 1;
    std::vector<std::function<void()>> _whenIdle;

    static inline Ref<KOTRIL_PurchaseKeeper> _instance;
};
