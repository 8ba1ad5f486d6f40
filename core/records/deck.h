#pragma once
// An ordered collection of card records, with a text form of one card line per line, queries by
// family, id and type, and the player-strength figure.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records/card_properties.h"

class KOTRIL_Deck {
public:
    using CardRef = std::shared_ptr<KOTRIL_CardProperties>;
    using Type = KOTRIL_CardProperties::AAcard_Type;

    void CreateDeck(const std::string& args);
    // None for a comment line and for a line that does not read (logged by the record).
    CardRef AddCardFromString(const std::string& line);
    bool DecrementBlackCardByID(int id);
    void UpdateProperties(const CardRef& p);
    // Cards of equal type keep their order.
    void SortByType();

    int Count() const { return static_cast<int>(_cards.size()); }
    const CardRef& get(int index) const { return _cards.at(static_cast<std::size_t>(index)); }
    const CardRef& operator[](int index) const { return get(index); }
    std::vector<CardRef>& Cards() { return _cards; }
    const std::vector<CardRef>& Cards() const { return _cards; }
    std::vector<CardRef> CardsAnimals() const;
    std::vector<CardRef> CardsSpecials() const;
    std::vector<CardRef> CardsBlack() const;
    std::vector<CardRef> GetCardsByType(Type type) const;
    CardRef GetCardByID(int id) const;
    CardRef Card(int id) const { return GetCardByID(id); }
    bool IsSpecial(int id) const;
    // The special types that strengthen an animal of the given category.
    static std::vector<Type> CardsSpecials(Type type);
    int ExpFromCardsPower() const;
    std::string ToString() const;
    bool Ready() const { return _deckReady; }
    int CardCreated() const { return _cardCreated; }

    // Sends the text form of the whole deck, or of the listed cards in list order, to the server.
    void Save() const;
    void Save(const std::vector<int>& list) const;
    // Removes the first animal (type 6 or less) with that id; online, then saves the whole deck.
    void RemoveCardFromDeck(int id);
    // Removes the first special or black card with that id, also from the stored offline deck, then
    // saves the whole deck.
    void RemoveSpecialCardFromDeck(int index);
    // Where a save goes; the request dispatcher sets it while it lives.
    static inline std::function<void(std::string)> SaveSink;

    void LoadFromFile(const std::string& file);
    void LoadBlackFromFile(const std::string& file);
    void Dump(const std::string& title) const;

private:
    void Send(const std::string& text) const;

    std::vector<CardRef> _cards;
    bool _deckReady = false;
    int _cardCreated = 0;
};
