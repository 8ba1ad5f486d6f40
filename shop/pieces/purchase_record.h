#pragma once
// The purchase record: what was bought online and how far it got, kept in stored preferences from before
// the first request that changes coins or goods until the purchase is complete or undone, so that a
// purchase cut short (a kill, a lost reply, a server that does not answer) is settled later, by this run
// or the next one. Coin credits that must reach the server (a coin bag, a refund) are kept the same way,
// and so is a step of the daily streak with its coins.
//
// A card:   kGrant -> (kCheck) -> kCharge -> gone           (the card is granted first, then paid)
// A pack:   kCharge -> kPaid -> kGrant -> (kCheck) -> gone  (paid first; a pack that never came is refunded)
// Credits:  kCredit -> gone
// A streak: kStreak -> kCredit -> gone                      (the step is stored first, then its coins given)
// A prize:  kPaid -> kGrant -> (kCheck) -> gone             (won, so due; one that never came is asked again)
#include <functional>
#include <optional>
#include <string>
#include <vector>

class KOTRIL_PurchaseRecord {
public:
    static constexpr const char* kKey = "purchase_record";
    // Where a record that does not read is kept, untouched, when a new one starts (a number follows when
    // the name is taken).
    static constexpr const char* kUnreadableKey = "purchase_record_unreadable";

    enum class Kind { kCard, kPack, kCredit, kStreak, kPrize };
    enum class Step {
        kGrant,   // the goods were asked for: the request may have reached the server
        kCheck,   // the grant's answer was lost: the server's deck tells whether the goods came
        kCharge,  // the price is being taken
        kPaid,    // a pack's price is taken, or a prize won: its cards are not asked for yet
        kCredit,  // coins are being given
        kStreak,  // a streak step is being stored on the server; its coins follow
    };

    struct Entry {
        int id = 0;
        int player = -1;
        Kind kind = Kind::kCredit;
        Step step = Step::kCredit;
        int coins = 0;                  // the price, or the credit
        std::string offer;              // the card line of the card or pack bought; a streak step's line
        std::string product;            // a coin bag's store product
        std::vector<std::string> deck;  // the ids of the server's deck before the grant
        std::optional<int> before;      // the server's balance before the coin request
        bool sent = false;              // the coin (or streak) request may have reached the server
    };

    // The record as stored; empty when there is none. A record that does not read is set aside under
    // kUnreadableKey (never written over) and the record starts empty; an entry that does not read is
    // left out, with a log line each time.
    static std::vector<Entry> Load();
    // Writes the entries and commits the stored preferences, with whatever `alongside` changes in them.
    static void Store(const std::vector<Entry>& entries, const std::function<void()>& alongside = {});
    // A fresh id, larger than every id stored so far.
    static int NextId(const std::vector<Entry>& entries);

    static std::string Write(const std::vector<Entry>& entries);
    // Nothing when the text is no record.
    static std::optional<std::vector<Entry>> Read(const std::string& text);

    static const char* Name(Kind kind);
    static const char* Name(Step step);
};
