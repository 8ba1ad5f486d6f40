/*
 * Edits and reads the stored deck and avatar documents as text, with no state of its own. Each
 * call parses the text it is given; the editing calls return a whole new document, which the
 * caller has to store. An empty optional means there is nothing to store or read.
 */
#include "battle/match_end_offline.h"

#include "foundation/xml.h"
#include "platform/engine/log.h"

namespace {

// Cards whose id does not read are passed over, and the first match wins. A null cards node has no
// children, so the result is then an empty node too.
pugi::xml_node FindCard(pugi::xml_node cards, int id) {
    for (pugi::xml_node card : cards.children("card")) {
        const auto cardId = XmlAttr::Int(card, "id");
        if (cardId.Ok() && cardId.value == id) return card;
    }
    return {};
}

const char* OutcomeAttribute(KOTRIL_MatchEndRules::Outcome outcome) {
    switch (outcome) {
        case KOTRIL_MatchEndRules::Outcome::kWin:
            return "avatar_win";
        case KOTRIL_MatchEndRules::Outcome::kDraw:
            return "avatar_draw";
        case KOTRIL_MatchEndRules::Outcome::kLose:
            return "avatar_lose";
    }
    // Covers a value outside the enumerators, which the switch lets through; it counts as a loss.
    return "avatar_lose";
}

}  // namespace

// Takes one use off a card and removes the card with its last use. With 3 uses it stays with 2;
// with 1 it goes, and a deck count of 5 becomes 4.
std::optional<std::string> KOTRIL_MatchEndOffline::DecrementUse(const std::string& deckDoc, int id) {
    auto doc = ParseSafeXml(deckDoc, nullptr);
    // In pugixml a child of a null node is again null, so the single test below covers a gap at
    // any level of the path.
    pugi::xml_node cards = doc ? doc->Doc().child("result").child("deck").child("cards") : pugi::xml_node();
    if (!cards) {
        Log::Warning("__decrementBlackCard: the stored deck does not read; use of " + std::to_string(id) +
                     " not taken off");
        return std::nullopt;
    }
    pugi::xml_node card = FindCard(cards, id);
    if (!card) {
        Log::Warning("__decrementBlackCard: card " + std::to_string(id) + " is not in the stored deck");
        return std::nullopt;
    }
    // A missing or unreadable number counts as 0, giving -1, so such a card is removed as well.
    const int uses = XmlAttr::Int(card, "feeding_count_bread").Or(0) - 1;
    if (uses < 1) {
        cards.remove_child(card);
        // Falls back to 1 before subtracting, so a missing count ends at 0 rather than below it.
        XmlAttr::Set(cards, "count", XmlAttr::Int(cards, "count").Or(1) - 1);
    } else {
        XmlAttr::Set(card, "feeding_count_bread", uses);
    }
    return doc->ToString();
}

std::optional<std::string> KOTRIL_MatchEndOffline::CountOutcome(const std::string& avatarDoc,
                                                                KOTRIL_MatchEndRules::Outcome outcome) {
    auto doc = ParseSafeXml(avatarDoc, nullptr);
    pugi::xml_node avatar = doc ? doc->Doc().child("result").child("avatar") : pugi::xml_node();
    if (!avatar) {
        Log::Warning("match end: the stored avatar does not read; the outcome is not counted");
        return std::nullopt;
    }
    const char* name = OutcomeAttribute(outcome);
    // The first outcome of its kind creates the attribute: missing reads as 0 and is written as 1.
    XmlAttr::Set(avatar, name, XmlAttr::Int(avatar, name).Or(0) + 1);
    return doc->ToString();
}

// Unlike the decrement, a missing or unreadable number is not taken as 0 here; the caller gets an
// empty optional, the same as for a missing card.
std::optional<int> KOTRIL_MatchEndOffline::CardUses(const std::string& deckDoc, int id) {
    auto doc = ParseSafeXml(deckDoc, nullptr);
    if (!doc) return std::nullopt;
    pugi::xml_node card = FindCard(doc->Doc().child("result").child("deck").child("cards"), id);
    if (!card) return std::nullopt;
    const auto uses = XmlAttr::Int(card, "feeding_count_bread");
    return uses.Ok() ? std::optional<int>(uses.value) : std::nullopt;
}

// Returns the stored "count" attribute and does not count the card elements, so it shows what the
// last writer recorded.
std::optional<int> KOTRIL_MatchEndOffline::CardCount(const std::string& deckDoc) {
    auto doc = ParseSafeXml(deckDoc, nullptr);
    if (!doc) return std::nullopt;
    const auto count = XmlAttr::Int(doc->Doc().child("result").child("deck").child("cards"), "count");
    return count.Ok() ? std::optional<int>(count.value) : std::nullopt;
}

std::optional<std::string> KOTRIL_MatchEndOffline::AvatarAttribute(const std::string& avatarDoc,
                                                                   const std::string& name) {
    auto doc = ParseSafeXml(avatarDoc, nullptr);
    if (!doc) return std::nullopt;
    return XmlAttr::Text(doc->Doc().child("result").child("avatar"), name.c_str());
}
