#pragma once
// Asks once, when its object starts, whether new cards wait for the player, and shows its own badge if so.
#include "platform/engine/component.h"

class Drawable;

class KOTRIL_CheckNewCards : public Component {
public:
    void Start() override;

private:
    static Routine __getNewCards(Ref<KOTRIL_CheckNewCards> self, int playerId);
    void ReadReply(const std::string& reply);

    Ref<Drawable> _renderer;
};
