#pragma once
// The game server's side of the shop behind a FakeServer: one player's coin balance, deck and daily streak
// that its scripts really change (get_coins, add_coins, remove_coins, deck, bazar_buy_card, deck_bazar,
// daily_get, daily_set, and the prize card of deck_special), and faults to put in their way. A fault is met
// by the next requests to its script: the server fails before doing anything, or does what was asked and
// then loses, garbles or fails its reply. A held request waits in the server until the test releases it,
// so a test can stop the client (Back, a kill)
// while the request is out, deterministically.
//
//   FakeEconomy economy(*server, "/qv/scripts/", 1000, {"@1@m@4501@l@bear@..."});
//   economy.Sell(101, "@101@m@4501@l@bear@...");  economy.PackCards({...});
//   economy.Inject("remove_coins.php", FakeEconomy::kLostReply);
//   economy.Hold("bazar_buy_card.php");  ... until economy.Holding() ...;  economy.Release();
//   EXPECT_EQ(economy.Coins(), 865);  EXPECT_EQ(economy.DeckSize(), 4);
#include <memory>
#include <string>
#include <vector>

#include "support/fake_server.h"

class FakeEconomy {
public:
    enum Fault {
        kNone,
        kFailed,        // answers 500 and does nothing
        kCut,           // closes the connection and does nothing
        kLostReply,     // does what was asked, then closes the connection without a reply
        kGarbledReply,  // does what was asked, then answers with something that is no reply
        kFailedReply,   // does what was asked, then answers 500
        kRefused,       // does nothing and says so (error id -1)
    };
    static const char* Name(Fault fault);
    // Whether the server did what was asked under the fault.
    static bool Applies(Fault fault) { return fault == kNone || (fault >= kLostReply && fault != kRefused); }

    // Serves the money and deck scripts under `scripts` (e.g. "/qv/scripts/").
    FakeEconomy(FakeServer& server, std::string scripts, int coins, std::vector<std::string> deck);
    ~FakeEconomy();
    FakeEconomy(const FakeEconomy&) = delete;
    FakeEconomy& operator=(const FakeEconomy&) = delete;

    // What bazar_buy_card.php gives for a catalogue id (the card line, its own id first).
    void Sell(int catalogueId, std::string cardLine);
    // The cards deck_bazar.php deals, in turn.
    void PackCards(std::vector<std::string> cardLines);
    // The card deck_special.php gives as a prize.
    void PrizeCard(std::string cardLine);

    // The next `times` requests to the script meet the fault.
    void Inject(const std::string& script, Fault fault, int times = 1);
    // The next request to the script waits in the server until Release.
    void Hold(const std::string& script);
    // A held request has arrived and waits.
    bool Holding() const;
    // Lets the held request go on, and waits until the server has done its part.
    void Release();

    // The streak line daily_get.php answers ("" for none) and daily_set.php writes ("date;counter").
    void SetStreak(std::string line);
    std::string Streak() const;

    int Coins() const;
    std::vector<std::string> Deck() const;
    int DeckSize() const { return static_cast<int>(Deck().size()); }
    // The requests each script got, by script name.
    int Requests(const std::string& script) const;

private:
    // Shared with the server's handlers, which may outlive the economy by a request.
    struct State;
    std::shared_ptr<State> _state;
};
