#pragma once
// The match screen. For now only what the rest of the game listens to: the match is ready to play.
// Raised once per match, after the loading overlay has gone or the first tutorial has finished.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_GameArcade : public Component {
public:
    using DelegateGameStarted = ClassEvent<>;
    static inline DelegateGameStarted OnGameStarted;
};
