#pragma once
// The logged-on player: the server's player record, the card collection and the coin count.
#include <memory>
#include <string>

#include "core/records/deck.h"
#include "server/model/server_protocol.h"

class KOTRIL_Player {
public:
    // The avatar's id, or -1 while no player record is set.
    int GetID() const;
    // Without a player record there is nobody to write the id to: logged and ignored.
    void SetID(int id);
    // The avatar's name, or text 212 while no player record is set.
    std::string GetName() const;
    void SetName(const std::string& name);

    const std::shared_ptr<KOTRIL_ServerProtocol::PLAYER>& Properties() const { return _properties; }
    void Properties(std::shared_ptr<KOTRIL_ServerProtocol::PLAYER> properties) {
        _properties = std::move(properties);
    }
    KOTRIL_Deck& Deck() { return _deck; }
    const KOTRIL_Deck& Deck() const { return _deck; }
    int Coins() const { return _coins; }
    void Coins(int coins) { _coins = coins; }
    bool TheAreIncompatibleCard() const { return _thereAreIncompatibleCards; }
    void TheAreIncompatibleCard(bool value) { _thereAreIncompatibleCards = value; }

    void Save(const std::string& file) const;
    void Load(const std::string& file);

private:
    KOTRIL_ServerProtocol::AVATAR* Avatar() const;

    int _coins = 0;
    KOTRIL_Deck _deck;
    std::shared_ptr<KOTRIL_ServerProtocol::PLAYER> _properties;
    bool _thereAreIncompatibleCards = false;
};
