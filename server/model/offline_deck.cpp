/*
 * Edits and queries a card deck held as XML text. The editing methods parse the text, change the
 * cards under result/deck/cards and return the whole document as new text, or nothing when the
 * input does not fit. No document is kept between calls, so the caller must carry the returned
 * text into the next one. Cards also travel as lines of fields joined by "@", which AddCard and
 * BotCardLines build and OverwriteLines takes apart.
 */
#include "server/model/offline_deck.h"

#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "platform/formats/number.h"
#include "server/model/server_protocol.h"

namespace {

// A missing element yields a null node instead of a failure, which is why Load tests the same path
// first.
pugi::xml_node CardsOf(pugi::xml_document& doc) {
    return doc.child("result").child("deck").child("cards");
}

bool Load(pugi::xml_document& doc, const std::string& text) {
    return doc.load_string(text.c_str()) && doc.child("result").child("deck").child("cards");
}

std::optional<int> ReadInt(const char* text) {
    const auto parsed = Number::ParseInt(text);
    if (!parsed.Ok()) return std::nullopt;
    return parsed.value;
}

// count as stored; a stored deck always carries it, a damaged one is recounted.
int CountOf(pugi::xml_node cards) {
    if (auto n = ReadInt(cards.attribute("count").value())) return *n;
    int n = 0;
    for (auto card : cards.children("card")) {
        (void)card;
        ++n;
    }
    return n;
}

void SetCount(pugi::xml_node cards, int count) {
    auto attr = cards.attribute("count");
    if (!attr) attr = cards.append_attribute("count");
    attr.set_value(std::to_string(count).c_str());
}

std::string Text(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

const std::vector<std::string>& KOTRIL_OfflineDeck::CardAttributes() {
    // Built once and kept, so the returned reference stays valid. AddCard relies on the order: the
    // first name takes the id, the others take the fields.
    static const std::vector<std::string> kAttributes(KOTRIL_ServerProtocol::kCardAttributes.begin(),
                                                      KOTRIL_ServerProtocol::kCardAttributes.end());
    return kAttributes;
}

// Empty pieces are dropped, so "@5@@7" gives "5" and "7". An empty field therefore shifts the
// positions of those after it.
std::vector<std::string> KOTRIL_OfflineDeck::Split(const std::string& text, char sep) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == sep) {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// Each line updates the cards whose id equals its first piece; a line with an unknown id changes
// nothing.
std::optional<std::string> KOTRIL_OfflineDeck::OverwriteLines(const std::string& text,
                                                              const std::vector<std::string>& lines) {
    pugi::xml_document doc;
    if (!Load(doc, text)) return std::nullopt;
    auto cards = CardsOf(doc);
    for (const auto& line : lines) {
        // Drop the leading "@" and keep empty pieces: they overwrite by position.
        std::vector<std::string> pieces;
        std::string rest = line.empty() ? line : line.substr(1);
        std::string::size_type start = 0;
        while (true) {
            auto at = rest.find('@', start);
            // Pushed before the end test, so even an empty line gives one piece and pieces[0]
            // below exists.
            pieces.push_back(rest.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        for (auto card : cards.children("card")) {
            if (pieces[0] != card.attribute("id").value()) continue;
            std::size_t i = 0;
            // Values go in by attribute order, not by name, so a line must follow the order stored
            // in the card. "@3@@x" writes "3", an empty text and "x" to the first three attributes
            // and leaves the rest; surplus pieces are ignored.
            for (auto attr = card.first_attribute(); attr && i < pieces.size(); attr = attr.next_attribute())
                attr.set_value(pieces[i++].c_str());
        }
    }
    return Text(doc);
}

// Removes the first card with this id; without a match the result is empty, not the unchanged
// text.
std::optional<std::string> KOTRIL_OfflineDeck::RemoveCard(const std::string& text, int id) {
    pugi::xml_document doc;
    if (!Load(doc, text)) return std::nullopt;
    auto cards = CardsOf(doc);
    const std::string key = std::to_string(id);
    for (auto card : cards.children("card")) {
        if (key != card.attribute("id").value()) continue;
        // Read before the removal: with no stored count the cards are counted, and counting
        // afterwards would subtract the card twice.
        const int count = CountOf(cards);
        cards.remove_child(card);
        SetCount(cards, count - 1);
        return Text(doc);
    }
    return std::nullopt;
}

std::optional<KOTRIL_OfflineDeck::Added> KOTRIL_OfflineDeck::AddCard(const std::string& text,
                                                                     const std::vector<std::string>& fields) {
    const auto& names = CardAttributes();
    // The id is assigned here, so the caller passes one field fewer than there are attributes.
    if (fields.size() != names.size() - 1) return std::nullopt;
    pugi::xml_document doc;
    if (!Load(doc, text)) return std::nullopt;
    auto cards = CardsOf(doc);
    // Taken before the new card is appended, or a recount would include it and the total would be
    // one too high.
    const int count = CountOf(cards);
    std::set<int> used;
    for (auto card : cards.children("card"))
        if (auto n = ReadInt(card.attribute("id").value())) used.insert(*n);
    // The lowest free id from 1 up is used: with 1, 2 and 4 taken the new card gets 3.
    int id = 1;
    while (used.count(id)) ++id;

    auto card = cards.append_child("card");
    Added added;
    // The line has the form OverwriteLines reads: the id first, then the fields in attribute
    // order.
    added.line = "@" + std::to_string(id);
    card.append_attribute(names[0].c_str()).set_value(std::to_string(id).c_str());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        card.append_attribute(names[i + 1].c_str()).set_value(fields[i].c_str());
        added.line += "@" + fields[i];
    }
    SetCount(cards, count + 1);
    added.doc = Text(doc);
    return added;
}

// A name appears once per copy in the deck, so copies can be counted. A text that does not load
// gives an empty list.
std::vector<std::string> KOTRIL_OfflineDeck::BlackCardNames(const std::string& text) {
    std::vector<std::string> names;
    pugi::xml_document doc;
    if (!Load(doc, text)) return names;
    for (auto card : CardsOf(doc).children("card")) {
        const std::string grender = card.attribute("grender").value();
        if (grender == "b" || grender == "B") names.push_back(card.attribute("id_text").value());
    }
    return names;
}

// Returns the index of the entry whose name occurs least often in owned, or -1 without entries.
// With owned x, x, y and entries naming x, y, z the counts are 2, 1 and 0, so the result is 2.
int KOTRIL_OfflineDeck::LeastOwnedBlack(const std::vector<std::string>& owned,
                                        const std::vector<std::string>& blackCards) {
    int best = -1;
    std::size_t bestCount = 0;
    for (std::size_t i = 0; i < blackCards.size(); ++i) {
        const auto fields = Split(blackCards[i], '@');
        // Split drops the empty piece before a leading "@", so in "@a@b" the name is "b".
        const std::string name = fields.size() > 1 ? fields[1] : "";
        std::size_t count = 0;
        for (const auto& o : owned) count += (o == name);
        // The strict comparison keeps the earliest entry on a tie.
        if (best < 0 || count < bestCount) {
            best = static_cast<int>(i);
            bestCount = count;
        }
    }
    return best;
}

// Collects the cards whose 17th piece names the owner. No result element gives no value, while an
// owner without cards gives an empty list.
std::optional<std::vector<std::string>> KOTRIL_OfflineDeck::BotCardLines(const std::string& botsDoc,
                                                                         const std::string& owner) {
    pugi::xml_document doc;
    doc.load_string(botsDoc.c_str());
    auto result = doc.child("result");
    if (!result) return std::nullopt;
    std::vector<std::string> lines;
    for (auto node : result.select_nodes(".//cards")) {
        const auto pieces = Split(node.node().attribute("value").value(), '@');
        // Split skips empty fields, so an entry with one of its 17 fields empty falls short and is
        // passed over.
        if (pieces.size() < 17) continue;
        std::string id;
        for (char c : Trim(pieces[16]))
            if (c != ';') id += c;
        if (id != owner) continue;
        std::string line;
        // The owner piece is left out; the line carries the 16 pieces before it.
        for (std::size_t i = 0; i < 16; ++i) line += "@" + Trim(pieces[i]);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> KOTRIL_OfflineDeck::UsableEntries(const std::vector<std::string>& entries) {
    std::vector<std::string> usable;
    for (const auto& e : entries)
        if (!Trim(e).empty() && e[0] != '#') usable.push_back(e);
    return usable;
}
