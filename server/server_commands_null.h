#pragma once
// Local executors the dispatcher runs in place of a server request.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class KOTRIL_ServerCommandsNull : public Component {
public:
    // Offline registration: one frame later, done. Stores nothing.
    Routine __registerUser(std::string user, std::string pass);
    // Rebuilds the player's deck from the stored black-card record, when there is one.
    Routine __deckLoadBlack(std::string idplayer);
};
