#pragma once
// The black-card prize as every screen that pays it runs it (the hall, the mission board, the maze): the
// full counter drains in a second, the prize screen runs, and the counter is reset once the prize card has
// come. No card, no reset: the full counter pays again at its next chance.
//
//   auto* prize = GetGameObject()->AddComponent<KOTRIL_BlackCardPrize>();
//   co_await KOTRIL_BlackCardPrize::Present(prize, counter, popup, [] { /* the prize screen ended */ });
//
// It listens for the card from the opening of the prize screen until the card or its failure comes, or
// until it is disabled (with its screen) or told to stop.
#include <functional>
#include <string>

#include "platform/engine/component.h"

class KOTRIL_CardBlackProgressBar;
class KOTRIL_WinBlackCard;

class KOTRIL_BlackCardPrize : public Component {
public:
    using EndCallback = std::function<void()>;

    static constexpr float kDrainSeconds = 1.0f;
    static constexpr const char* kOfflineCounter = "blackCard";

    // Drain, then the prize screen.
    static Routine Present(Ref<KOTRIL_BlackCardPrize> self, Ref<KOTRIL_CardBlackProgressBar> counter,
                           Ref<KOTRIL_WinBlackCard> prize, EndCallback onEnd);
    // The shown counter from full to empty over kDrainSeconds, with the prize's sound.
    static Routine Drain(Ref<KOTRIL_CardBlackProgressBar> counter);
    // Shows the prize screen and waits for its end; `onEnd` runs at that end.
    static Routine GetCard(Ref<KOTRIL_BlackCardPrize> self, Ref<KOTRIL_WinBlackCard> prize,
                           EndCallback onEnd);
    // The counter reset: online posted for the logged-on player (only logged), offline the stored counter 0.
    static Routine Reset();
    // True the first time a black card is won, wherever: the note on it shows once. Remembers it.
    static bool FirstWon();

    bool Listening() const { return _listening; }
    void StopListening();

    void OnDisable() override { StopListening(); }

private:
    void Listen();
    void HandleGetBlackCard(std::string card);
    void HandleGetBlackCardError(std::string error);
    bool _listening = false;
};
