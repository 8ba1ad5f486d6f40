#pragma once
// Challenge alerts: whether a challenge or a combat waits for the logged-on player. KOTRIL_CheckChallenge
// asks every 5 s and fires one of two scene-bound lists; the shared request and reply reading live in
// KOTRIL_ChallengeAlert.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/net/http.h"

class KOTRIL_ChallengeAlert {
public:
    // A player is logged on: the global state exists and the player's id is 0 or more.
    static bool PlayerLoggedOn();
    // The two challenge checks also need the player's collection: the deck created with the player counts
    // once it holds the cards of a deck load.
    static bool PlayerWithDeckLoggedOn();
    static HttpTransfer Post(int playerId);
    // Reads a reply; a text that is no XML document is logged.
    enum class Answer { kNotXml, kNoResult, kNotWaited, kWaited };
    static Answer Read(const std::string& reply);
    // Posts the question for the logged-on player and hands the reply's reading on; a transport error
    // goes to the server callback instead, and nothing is asked without a player and its deck.
    static Routine Ask(std::function<void(Answer)> answered);
};

class KOTRIL_CheckChallenge : public Component {
public:
    CallbackList _onNewChallenge;
    CallbackList _onNoChallenge;

    void Check();

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    static Routine __check(Ref<KOTRIL_CheckChallenge> self);
};
