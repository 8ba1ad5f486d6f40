#pragma once
// The stored deck kept offline: a document shaped like the server's deck reply
// (result/deck/cards/card with 18 attributes). These helpers read and edit its text;
// callers decide where the text is kept (userDeck, "user_deck").
#include <optional>
#include <string>
#include <vector>

class KOTRIL_OfflineDeck {
public:
    // The 18 attributes of a stored card, in the order a card line carries them.
    static const std::vector<std::string>& CardAttributes();

    // Overwrites, for each line ("@id@..." with "," already turned into "."), every card with that
    // id attribute by attribute in document order. Special cards are overwritten like any other:
    // saving a card never takes it out of the collection. Returns the new text, or nothing when
    // the document is unreadable.
    static std::optional<std::string> OverwriteLines(const std::string& doc,
                                                     const std::vector<std::string>& lines);

    // Removes the first card with that id and lowers count. Nothing when unreadable or no such card.
    static std::optional<std::string> RemoveCard(const std::string& doc, int id);

    struct Added {
        std::string doc;   // the new document text
        std::string line;  // "@" + new id + "@" + the 17 fields
    };
    // Appends a card with the smallest free positive id and the 17 given fields. Nothing when the
    // document is unreadable or the fields are not exactly 17.
    static std::optional<Added> AddCard(const std::string& doc, const std::vector<std::string>& fields);

    // The id_text of every black card ("b" or "B") below cards.
    static std::vector<std::string> BlackCardNames(const std::string& doc);

    // Index of the entry of blackCards whose id_text (second field) the player owns the fewest times;
    // ties go to the earlier entry. -1 for an empty list.
    static int LeastOwnedBlack(const std::vector<std::string>& owned,
                               const std::vector<std::string>& blackCards);

    // The bots' built-in cards: every "cards" element below result whose 17th piece names the owner,
    // as "@" + the first 16 pieces trimmed. Nothing when the text has no result element.
    static std::optional<std::vector<std::string>> BotCardLines(const std::string& botsDoc,
                                                                const std::string& owner);

    // Entries of a built-in card list worth drawing: not empty and not a "#" comment.
    static std::vector<std::string> UsableEntries(const std::vector<std::string>& entries);

    // Splits at sep, dropping empty pieces.
    static std::vector<std::string> Split(const std::string& text, char sep);
};
