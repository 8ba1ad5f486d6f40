/*
 * Keeps one player's coins, deck and streak in memory and answers script requests from them, so a
 * test can check what the client's requests really did. The constructor registers one handler per
 * script; each request goes through State::Serve, which counts it, waits if it is to be held,
 * picks the fault and calls Apply when that fault lets the work happen. Test threads and server
 * threads share the State, and its one mutex guards it once the handlers are registered.
 */
#include "support/fake_economy.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>

namespace {

const char* const kScripts[] = {"get_coins.php",      "add_coins.php",  "remove_coins.php", "deck.php",
                                "bazar_buy_card.php", "deck_bazar.php", "daily_get.php",    "daily_set.php",
                                "deck_special.php"};

// The deck reply's attributes, in the order of a card line after its id.
const char* const kAttributes[] = {"grender",
                                   "id_text",
                                   "type",
                                   "animal_png",
                                   "background_png",
                                   "attack",
                                   "defense",
                                   "exp",
                                   "multi_exppet",
                                   "multi_expadult",
                                   "multi_expevolved",
                                   "att_max",
                                   "def_max",
                                   "exp_progress",
                                   "feeding_count_bread",
                                   "feeding_count_water",
                                   "digital"};

// Empty parts are dropped, so "@1@m@4501" gives "1", "m", "4501" with nothing before the first
// '@'. An empty value in the middle vanishes too and the later ones move forward, so a line must
// fill each place up to its last.
std::vector<std::string> Values(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, '@'))
        if (!part.empty()) out.push_back(part);
    return out;
}

// A field that is absent, not a number or out of range reads as 0, since stoi throws for each of
// them. Digits followed by other text still count: "12x" reads as 12.
int Number(const FakeRequest& r, const char* field) {
    try {
        return std::stoi(r.Field(field).value_or(""));
    } catch (...) {
        return 0;
    }
}

FakeResponse Ok(std::string body = "<result><error id=\"0\"/></result>") {
    return FakeResponse{200, std::move(body)};
}

}  // namespace

const char* FakeEconomy::Name(Fault fault) {
    switch (fault) {
        case kNone:
            return "none";
        case kFailed:
            return "failed";
        case kCut:
            return "cut";
        case kLostReply:
            return "lost reply";
        case kGarbledReply:
            return "garbled reply";
        case kFailedReply:
            return "failed reply";
        case kRefused:
            return "refused";
    }
    return "?";
}

struct FakeEconomy::State {
    std::mutex mutex;
    std::condition_variable changed;
    int coins = 0;
    std::vector<std::string> deck;
    std::string streak;
    int nextId = 1;
    std::map<int, std::string> catalogue;
    std::vector<std::string> packCards;
    std::size_t nextPackCard = 0;
    std::string prizeCard;
    // For each script, the fault and how many more requests meet it; at 0 the entry stays but has
    // no effect.
    std::map<std::string, std::pair<Fault, int>> faults;
    std::map<std::string, int> requests;
    std::string holdScript;
    bool holding = false;  // the held request waits
    bool released = false;
    bool served = false;  // the released request has done its part
    bool stopping = false;

    FakeResponse Serve(const std::string& script, const FakeRequest& request);
    FakeResponse Apply(const std::string& script, const FakeRequest& request);
    std::string AddCard(const std::string& line);
    std::string DeckReply() const;
};

FakeEconomy::FakeEconomy(FakeServer& server, std::string scripts, int coins, std::vector<std::string> deck)
    : _state(std::make_shared<State>()) {
    _state->coins = coins;
    // AddCard needs no lock here, as no handler is registered yet and no other thread can reach
    // the state. The starting cards get ids 1, 2, 3 and so on, whatever ids their lines carry.
    for (const std::string& line : deck) _state->AddCard(line);
    for (const char* script : kScripts) {
        const std::string name = script;
        // The prefix and the name are joined as they are, so the prefix must end with its slash.
        // The handler keeps its own reference to the state and none to this object.
        server.Handle(scripts + name,
                      [state = _state, name](const FakeRequest& r) { return state->Serve(name, r); });
    }
}

FakeEconomy::~FakeEconomy() {
    // A request still held must not wait for a release that never comes.
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->stopping = true;
    _state->changed.notify_all();
}

void FakeEconomy::Sell(int catalogueId, std::string cardLine) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->catalogue[catalogueId] = std::move(cardLine);
}

void FakeEconomy::PackCards(std::vector<std::string> cardLines) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->packCards = std::move(cardLines);
}

void FakeEconomy::PrizeCard(std::string cardLine) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->prizeCard = std::move(cardLine);
}

void FakeEconomy::Inject(const std::string& script, Fault fault, int times) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    // Replaces what was left of an earlier fault for this script; the counts do not add up.
    _state->faults[script] = {fault, times};
}

void FakeEconomy::Hold(const std::string& script) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->holdScript = script;
    _state->holding = _state->released = _state->served = false;
}

bool FakeEconomy::Holding() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->holding;
}

void FakeEconomy::Release() {
    std::unique_lock<std::mutex> lock(_state->mutex);
    // A release with no request waiting does nothing and is not remembered, so a test must first
    // see Holding() return true.
    if (!_state->holding) return;
    _state->released = true;
    _state->changed.notify_all();
    // Waiting gives up the mutex, which the held request needs to go on. Once served is true, the
    // coins and deck show what the request did, though the client may not have its reply yet. The
    // limit keeps a stuck request from hanging the test.
    _state->changed.wait_for(lock, std::chrono::seconds(10), [this] { return _state->served; });
}

void FakeEconomy::SetStreak(std::string line) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->streak = std::move(line);
}

std::string FakeEconomy::Streak() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->streak;
}

int FakeEconomy::Coins() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->coins;
}

std::vector<std::string> FakeEconomy::Deck() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->deck;
}

int FakeEconomy::Requests(const std::string& script) const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    auto it = _state->requests.find(script);
    return it == _state->requests.end() ? 0 : it->second;
}

// Runs on a server thread.
FakeResponse FakeEconomy::State::Serve(const std::string& script, const FakeRequest& request) {
    std::unique_lock<std::mutex> lock(mutex);
    ++requests[script];
    // Only the first matching request is held: another one to the same script that arrives
    // meanwhile sees holding true and goes straight on.
    const bool held = script == holdScript && !holding && !served;
    if (held) {
        FakeHold hold;  // headless frames go on while it waits
        holding = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released || stopping; });
        holdScript.clear();
    }
    Fault fault = kNone;
    // Looked up after the hold, so a fault injected while the request waits still meets it.
    if (auto it = faults.find(script); it != faults.end() && it->second.second > 0) {
        fault = it->second.first;
        --it->second.second;
    }
    FakeResponse response = Applies(fault) ? Apply(script, request) : FakeResponse{};
    if (held) {
        holding = false;
        served = true;
        changed.notify_all();
    }
    // kFailed and kFailedReply send the same answer, as do kCut and kLostReply. They differ only
    // in whether Apply has run by now, which the client cannot tell from the reply.
    switch (fault) {
        case kNone:
            return response;
        case kFailed:
        case kFailedReply:
            return FakeResponse{500, "Internal Server Error", "text/plain"};
        case kCut:
        case kLostReply: {
            FakeResponse cut{200, "never sent"};
            cut.drop = true;
            return cut;
        }
        case kGarbledReply:
            return FakeResponse{200, "<html><body>Bad Gateway</bo", "text/html"};
        case kRefused:
            return FakeResponse{200, "<result><error id=\"-1\"/></result>"};
    }
    return response;
}

// Does what the script is asked, with the lock held; the reply it would send.
FakeResponse FakeEconomy::State::Apply(const std::string& script, const FakeRequest& r) {
    if (script == "get_coins.php") return FakeResponse{200, std::to_string(coins), "text/plain"};
    if (script == "add_coins.php") {
        coins += Number(r, "coins");
        return Ok();
    }
    if (script == "remove_coins.php") {
        coins -= Number(r, "coins");
        return Ok();
    }
    if (script == "deck.php") return Ok(DeckReply());
    // The streak scripts answer plain text; the store's answer says nothing.
    if (script == "daily_get.php") return FakeResponse{200, streak, "text/plain"};
    if (script == "daily_set.php") {
        // A missing field leaves its side empty, so a request with neither stores ";", which is
        // not the "" of no streak.
        streak = r.Field("date").value_or("") + ";" + r.Field("counter").value_or("");
        return FakeResponse{200, "ok", "text/plain"};
    }
    if (script == "bazar_buy_card.php") {
        auto it = catalogue.find(Number(r, "id_card"));
        if (it == catalogue.end()) return Ok("<result><error id=\"-1\"/></result>");
        AddCard(it->second);
        return Ok("<result><error id=\"0\"/><message>Card bought</message></result>");
    }
    if (script == "deck_special.php") {
        if (prizeCard.empty()) return Ok("<result><error id=\"-1\"/></result>");
        return Ok("<result><error id=\"0\"/><card value=\"" + AddCard(prizeCard) + "\"/></result>");
    }
    // deck_bazar.php
    std::string body = "<result><error id=\"0\"/>";
    // With three pack cards and a count of 5, the first request deals cards 0, 1, 2, 0, 1 and the
    // next one starts at 2. The check for an empty list also keeps the modulo from dividing by
    // zero.
    for (int i = 0; i < Number(r, "count") && !packCards.empty(); ++i)
        body += "<card value=\"" + AddCard(packCards[nextPackCard++ % packCards.size()]) + "\"/>";
    return Ok(body + "</result>");
}

// Gives the card (a line with an id of its own, which is replaced) the next id; its new line.
std::string FakeEconomy::State::AddCard(const std::string& line) {
    std::vector<std::string> values = Values(line);
    std::string out = "@" + std::to_string(nextId++);
    // Starts at 1 to skip the line's own id: with nextId at 4, "@101@m@4501" becomes "@4@m@4501".
    // A line without an id would lose its first value instead.
    for (std::size_t i = 1; i < values.size(); ++i) out += "@" + values[i];
    deck.push_back(out);
    return out;
}

std::string FakeEconomy::State::DeckReply() const {
    std::string body = "<result><error id=\"0\"/><deck><cards count=\"" + std::to_string(deck.size()) + "\">";
    for (const std::string& line : deck) {
        const std::vector<std::string> values = Values(line);
        // values[0] exists because deck lines are added by AddCard alone, which puts an id first.
        body += "<card id=\"" + values[0] + "\"";
        // Attribute i pairs with value i + 1, as value 0 is the id. The shorter list ends the
        // loop: an id with three values gets grender, id_text and type alone.
        for (std::size_t i = 0; i < std::size(kAttributes) && i + 1 < values.size(); ++i)
            body += std::string(" ") + kAttributes[i] + "=\"" + values[i + 1] + "\"";
        body += "/>";
    }
    return body + "</cards></deck></result>";
}
