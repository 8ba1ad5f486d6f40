/*
 * Keeps an ordered list of shared card records and moves it between text, stored files and the
 * server. Text enters through CreateDeck, which feeds its lines to AddCardFromString; both file
 * loaders end there too. The queries hand out pointers to the deck's own records, so an edit made
 * through a result is an edit of the deck. Ids are not checked for duplicates, and lookups take
 * the first match. Both Save forms build card lines and pass them to Send, which needs SaveSink to
 * be set beforehand.
 */
#include "core/records/deck.h"

#include <algorithm>

#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "platform/engine/log.h"

namespace {

// The family queries and the sort compare these numbers, so renumbering the enumerators would move
// cards from one family to another.
int TypeValue(KOTRIL_CardProperties::AAcard_Type type) {
    return static_cast<int>(type);
}

// Keeps the deck's order. The result has its own pointers to the same records, so reordering or
// shortening it leaves the deck alone.
template <class Pred>
std::vector<KOTRIL_Deck::CardRef> Filter(const std::vector<KOTRIL_Deck::CardRef>& cards, Pred pred) {
    std::vector<KOTRIL_Deck::CardRef> out;
    for (const auto& card : cards)
        if (pred(*card)) out.push_back(card);
    return out;
}

}  // namespace

void KOTRIL_Deck::CreateDeck(const std::string& args) {
    _cards.clear();
    _cardCreated = 0;
    _deckReady = false;
    std::size_t start = 0;
    // The last line needs no newline. For two one-letter lines, size 3, the pieces are 0 to 1 and
    // 2 to 3; then start becomes 4 and the loop ends. A blank line has end equal to start and is
    // skipped.
    while (start <= args.size()) {
        std::size_t end = args.find('\n', start);
        if (end == std::string::npos) end = args.size();
        if (end > start) AddCardFromString(args.substr(start, end - start));
        start = end + 1;
    }
}

KOTRIL_Deck::CardRef KOTRIL_Deck::AddCardFromString(const std::string& line) {
    // Tested before a record is made, so comment lines are dropped without the warning below.
    if (!line.empty() && line[0] == '#') return nullptr;
    auto card = std::make_shared<KOTRIL_CardProperties>();
    // A half-read record would be sent back to the server with made-up or stale fields.
    if (card->InitFromString(line) == -1) {
        Log::Warning("* KOTRIL_Deck: card line left out: " + line);
        return nullptr;
    }
    _cards.push_back(card);
    return card;
}

bool KOTRIL_Deck::DecrementBlackCardByID(int id) {
    const auto card = GetCardByID(id);
    // What is counted down is the bread count. It is not lowered past 0, and a card that reaches 0
    // stays in the deck.
    if (!card || card->_feeding_count_bread <= 0) return false;
    --card->_feeding_count_bread;
    return true;
}

void KOTRIL_Deck::UpdateProperties(const CardRef& p) {
    if (!p) return;
    for (auto& card : _cards) {
        if (card->ID() == p->ID()) {
            // Swaps the pointer instead of copying fields: the deck now shares p's record, and
            // whoever still holds the former one no longer edits the deck.
            card = p;
            return;
        }
    }
}

void KOTRIL_Deck::SortByType() {
    std::stable_sort(_cards.begin(), _cards.end(), [](const CardRef& a, const CardRef& b) {
        return TypeValue(a->Type()) < TypeValue(b->Type());
    });
}

std::vector<KOTRIL_Deck::CardRef> KOTRIL_Deck::CardsAnimals() const {
    // Has no lower bound, so a card of type kNone, 0, counts as an animal.
    return Filter(_cards, [](const KOTRIL_CardProperties& c) { return TypeValue(c.Type()) <= 6; });
}

std::vector<KOTRIL_Deck::CardRef> KOTRIL_Deck::CardsSpecials() const {
    return Filter(_cards, [](const KOTRIL_CardProperties& c) {
        const int t = TypeValue(c.Type());
        return t >= 7 && t <= 41;
    });
}

std::vector<KOTRIL_Deck::CardRef> KOTRIL_Deck::CardsBlack() const {
    // Has no upper bound, so kCustom, 49, is returned along with the black types 42 to 48.
    return Filter(_cards, [](const KOTRIL_CardProperties& c) { return TypeValue(c.Type()) > 41; });
}

std::vector<KOTRIL_Deck::CardRef> KOTRIL_Deck::GetCardsByType(Type type) const {
    return Filter(_cards, [type](const KOTRIL_CardProperties& c) { return c.Type() == type; });
}

KOTRIL_Deck::CardRef KOTRIL_Deck::GetCardByID(int id) const {
    for (const auto& card : _cards)
        if (card->ID() == id) return card;
    return nullptr;
}

bool KOTRIL_Deck::IsSpecial(int id) const {
    const auto card = GetCardByID(id);
    if (!card) return false;
    // Goes by the gender field, not by the type ranges that the family queries use.
    return card->Grender() == KOTRIL_CardProperties::AAcard_Grender::kSpecial ||
           card->Grender() == KOTRIL_CardProperties::AAcard_Grender::kBlack;
}

std::vector<KOTRIL_Deck::Type> KOTRIL_Deck::CardsSpecials(Type type) {
    std::vector<Type> out;
    const int c = TypeValue(type);
    // The offsets lead from a category to its powers 1 to 5: kLand, 1, gives 7, 13, 19, 30 and 36.
    // They jump from 18 to 29 because 25 to 29 are not tied to a category. Any other type gets
    // just the general powers below.
    if (c >= 1 && c <= 6)
        for (int offset : {6, 12, 18, 29, 35}) out.push_back(static_cast<Type>(c + offset));
    for (Type all : {Type::kSpecial_Power_1_All, Type::kSpecial_Power_2_All, Type::kSpecial_Power_3_All,
                     Type::kSpecial_Power_5_All})
        out.push_back(all);
    return out;
}

int KOTRIL_Deck::ExpFromCardsPower() const {
    if (_cards.empty()) return -1;
    std::vector<int> levels;
    for (const auto& card : _cards)
        if (card->Grender() != KOTRIL_CardProperties::AAcard_Grender::kSpecial) levels.push_back(card->Exp());
    std::sort(levels.begin(), levels.end(), std::greater<>());
    long long sum = 0;
    for (std::size_t i = 0; i < levels.size() && i < 5; ++i) sum += levels[i];
    // Divides by five even when fewer levels were found, so a small deck scores lower: three cards
    // of level 10 give 30 / 5 = 6. Black cards count, and a deck of special cards alone gives 0,
    // unlike the -1 of an empty deck.
    return static_cast<int>(sum / 5);
}

std::string KOTRIL_Deck::ToString() const {
    std::string text;
    text.reserve(_cards.size() * 96);
    for (const auto& card : _cards) {
        // Although the deck is const here, this call can change the record, since a missing
        // picture name is stored as "none".
        text += card->ToString();
        text += '\n';
    }
    return text;
}

void KOTRIL_Deck::Save() const {
    Send(ToString());
}

void KOTRIL_Deck::Save(const std::vector<int>& list) const {
    std::string text;
    for (int id : list) {
        // Unknown ids are passed over and a repeated id writes its line again. If no id is found
        // the text stays empty and Send refuses it.
        if (const auto card = GetCardByID(id)) {
            text += card->ToString();
            text += '\n';
        }
    }
    Send(text);
}

void KOTRIL_Deck::Send(const std::string& text) const {
    if (text.empty()) {
        DebugConsole::LogWarning("* KOTRIL_Deck: Si e' tentato di salvare nel server un deck vuoto");
        return;
    }
    // Calling an empty std::function would throw, so a missing sink is logged and the text
    // dropped.
    if (!SaveSink) {
        Log::Error("* KOTRIL_Deck: no server to save the deck to");
        return;
    }
    SaveSink(text);
}

void KOTRIL_Deck::LoadFromFile(const std::string& file) {
    try {
        auto record = Util_File::OpenRead(file, true, false);
        if (!record) {
            Log::Warning("* KOTRIL_Deck: no stored deck " + file);
            return;
        }
        const std::string text = record->ReadString();
        // Reached only after the whole text was read, so a missing or unreadable file leaves the
        // present cards in place.
        CreateDeck(text);
        record->Close(true, false);
    } catch (const std::exception& e) {
        Log::Error("* KOTRIL_Deck: stored deck " + file + " unreadable: " + e.what());
    }
}

void KOTRIL_Deck::LoadBlackFromFile(const std::string& file) {
    try {
        auto record = Util_File::OpenRead(file, true, false);
        if (!record) {
            Log::Warning("* KOTRIL_Deck: no stored deck " + file);
            return;
        }
        const std::string text = record->ReadString();
        // Closed before the deck is rebuilt, so an exception while closing keeps the former cards;
        // in LoadFromFile the new ones are already in.
        record->Close(true, false);
        CreateDeck(text);
    } catch (const std::exception& e) {
        Log::Error("* KOTRIL_Deck: stored deck " + file + " unreadable: " + e.what());
    }
}

void KOTRIL_Deck::Dump(const std::string& title) const {
    DebugConsole::Log(title);
    Log::Info(title);
    for (const auto& card : _cards) {
        DebugConsole::Log(std::to_string(card->ID()));
        Log::Info(std::to_string(card->ID()));
    }
}
