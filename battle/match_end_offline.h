#pragma once
// Offline edits the end of a match makes to stored documents: a black card's use taken off in the
// stored deck ("user_deck") and the outcome counted in the stored avatar ("user_avatar"). Each edit
// gives the new text, or nothing (logged) when the document or the element is not there, so a
// caller never stores a damaged document over a good one.
#include <optional>
#include <string>

#include "battle/match_end_rules.h"

class KOTRIL_MatchEndOffline {
public:
    // result/deck/cards/card with that "id": one use less in "feeding_count_bread"; the last use
    // removes the element and lowers "count" by one.
    static std::optional<std::string> DecrementUse(const std::string& deckDoc, int id);
    // result/avatar: "avatar_win", "avatar_draw" or "avatar_lose" plus one (a missing or unreadable
    // count starts from 0).
    static std::optional<std::string> CountOutcome(const std::string& avatarDoc,
                                                   KOTRIL_MatchEndRules::Outcome outcome);

    // Readers for the screens and tests: uses left of a stored card, the deck's "count", an avatar
    // attribute. Nothing when not there.
    static std::optional<int> CardUses(const std::string& deckDoc, int id);
    static std::optional<int> CardCount(const std::string& deckDoc);
    static std::optional<std::string> AvatarAttribute(const std::string& avatarDoc, const std::string& name);
};
