/*
 * Keeps a list of purchase entries as one XML text under a single PlayerPrefs key and turns it
 * back into entries. Store goes through Write, Load through Read, which hands each element to
 * ReadEntry. Nothing is cached here: a Store replaces the whole stored list, so callers pass every
 * entry they want kept, not just the changed one. Damage is handled at two levels: an entry that
 * does not read is logged and left out, while a text that does not read as a whole is moved to
 * another key.
 */
#include "shop/pieces/purchase_record.h"

#include <algorithm>
#include <utility>

#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "server/model/offline_deck.h"

namespace {

using Kind = KOTRIL_PurchaseRecord::Kind;
using Step = KOTRIL_PurchaseRecord::Step;

// ByName finds only what these two tables list. A new kind or step needs a place here as well as a
// case in Name, or its stored entries are left out on reading.
constexpr Kind kKinds[] = {Kind::kCard, Kind::kPack, Kind::kCredit, Kind::kStreak, Kind::kPrize};
constexpr Step kSteps[] = {Step::kGrant, Step::kCheck,  Step::kCharge,
                           Step::kPaid,  Step::kCredit, Step::kStreak};

void LogError(const std::string& text) {
    Log::Error(text);
    DebugConsole::LogError(text);
}

// Reads a name by comparing it with what Name gives for each listed value, so writing and reading
// share one spelling. A missing attribute arrives as "" and matches none.
template <class T, std::size_t N>
std::optional<T> ByName(const T (&values)[N], const std::string& name) {
    for (T value : values)
        if (name == KOTRIL_PurchaseRecord::Name(value)) return value;
    return std::nullopt;
}

// ReadEntry splits the deck at commas again and nothing is escaped here, so no item may contain
// one.
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

// One `purchase` element, or none (with the reason) when a value does not read.
std::optional<KOTRIL_PurchaseRecord::Entry> ReadEntry(const pugi::xml_node& node, std::string* why) {
    KOTRIL_PurchaseRecord::Entry entry;
    const Parsed<int> id = XmlAttr::Int(node, "id");
    const Parsed<int> player = XmlAttr::Int(node, "player");
    const Parsed<int> coins = XmlAttr::Int(node, "coins");
    const std::optional<Kind> kind = ByName(kKinds, node.attribute("kind").value());
    const std::optional<Step> step = ByName(kSteps, node.attribute("step").value());
    // Without these values an entry cannot be settled, so one bad value rejects it whole. Coins
    // are stored as an amount without direction, hence never negative; 0 is accepted.
    if (!id.Ok() || !player.Ok() || !coins.Ok() || coins.value < 0 || !kind || !step) {
        *why = "id, player, coins, kind or step";
        return std::nullopt;
    }
    entry.id = id.value;
    entry.player = player.value;
    entry.coins = coins.value;
    entry.kind = *kind;
    entry.step = *step;
    entry.offer = node.attribute("offer").value();
    entry.product = node.attribute("product").value();
    entry.deck = KOTRIL_OfflineDeck::Split(node.attribute("deck").value(), ',');
    // Absent means no balance was noted, which differs from a noted 0. A value that is present but
    // unreadable rejects the entry rather than passing for absent.
    if (node.attribute("before")) {
        const Parsed<int> before = XmlAttr::Int(node, "before");
        if (!before.Ok()) {
            *why = "before";
            return std::nullopt;
        }
        entry.before = before.value;
    }
    const Parsed<bool> sent = XmlAttr::Bool(node, "sent");
    // Write leaves the attribute out when false, so absence is normal and only a present,
    // unreadable value is an error.
    if (node.attribute("sent") && !sent.Ok()) {
        *why = "sent";
        return std::nullopt;
    }
    entry.sent = sent.Or(false);
    return entry;
}

}  // namespace

const char* KOTRIL_PurchaseRecord::Name(Kind kind) {
    switch (kind) {
        case Kind::kCard:
            return "card";
        case Kind::kPack:
            return "pack";
        case Kind::kStreak:
            return "streak";
        case Kind::kPrize:
            return "prize";
        case Kind::kCredit:
            break;
    }
    return "credit";
}

const char* KOTRIL_PurchaseRecord::Name(Step step) {
    switch (step) {
        case Step::kGrant:
            return "grant";
        case Step::kCheck:
            return "check";
        case Step::kCharge:
            return "charge";
        case Step::kPaid:
            return "paid";
        case Step::kStreak:
            return "streak";
        case Step::kCredit:
            break;
    }
    return "credit";
}

std::string KOTRIL_PurchaseRecord::Write(const std::vector<Entry>& entries) {
    XmlDocument doc;
    pugi::xml_node root = doc.Doc().append_child("purchases");
    for (const Entry& e : entries) {
        pugi::xml_node node = root.append_child("purchase");
        XmlAttr::Set(node, "id", e.id);
        XmlAttr::Set(node, "player", e.player);
        XmlAttr::Set(node, "kind", Name(e.kind));
        XmlAttr::Set(node, "step", Name(e.step));
        XmlAttr::Set(node, "coins", e.coins);
        if (!e.offer.empty()) XmlAttr::Set(node, "offer", e.offer);
        if (!e.product.empty()) XmlAttr::Set(node, "product", e.product);
        if (!e.deck.empty()) XmlAttr::Set(node, "deck", Joined(e.deck));
        // Tests whether the optional is set, not its value, so a balance of 0 is still written.
        if (e.before) XmlAttr::Set(node, "before", *e.before);
        if (e.sent) XmlAttr::Set(node, "sent", "true");
    }
    return doc.ToString();
}

std::optional<std::vector<KOTRIL_PurchaseRecord::Entry>> KOTRIL_PurchaseRecord::Read(
    const std::string& text) {
    std::string why;
    auto doc = XmlDocument::Parse(text, &why);
    // None is returned only for the text as a whole; a root without purchases gives an empty list,
    // which Load accepts as a valid record.
    if (!doc || std::string_view(doc->Root().name()) != "purchases") return std::nullopt;
    std::vector<Entry> entries;
    for (pugi::xml_node node : doc->Root().children("purchase")) {
        if (std::optional<Entry> entry = ReadEntry(node, &why))
            entries.push_back(std::move(*entry));
        else
            LogError("purchase record: an entry left out, its " + why + " does not read");
    }
    return entries;
}

std::vector<KOTRIL_PurchaseRecord::Entry> KOTRIL_PurchaseRecord::Load() {
    const std::string text = PlayerPrefs::GetString(kKey, "");
    if (text.empty()) return {};
    if (std::optional<std::vector<Entry>> entries = Read(text)) return std::move(*entries);
    // Set aside under the first free name, so that no earlier one is written over.
    std::string aside = kUnreadableKey;
    // With the plain key taken it tries the key with 1 appended, then 2, until one is free.
    for (int n = 1; PlayerPrefs::HasKey(aside); ++n) aside = std::string(kUnreadableKey) + std::to_string(n);
    LogError("purchase record: \"" + Log::Excerpt(text) + "\" does not read; kept under " + aside);
    PlayerPrefs::SetString(aside, text);
    // Clearing the main key keeps the next Load from setting the same text aside again. The copy
    // is made first, and both changes go out in one save.
    PlayerPrefs::DeleteKey(kKey);
    PlayerPrefs::Save();
    return {};
}

void KOTRIL_PurchaseRecord::Store(const std::vector<Entry>& entries, const std::function<void()>& alongside) {
    if (entries.empty())
        PlayerPrefs::DeleteKey(kKey);
    else
        PlayerPrefs::SetString(kKey, Write(entries));
    // Set before `alongside` runs: a commit of its own takes the record with it.
    if (alongside) alongside();
    // Comes after `alongside`, so that PlayerPrefs values set there are saved together with the
    // record.
    PlayerPrefs::Save();
}

// One past the highest id present, or 1 for an empty list: ids 3 and 7 give 8. Gaps are not
// filled, but the id of a removed highest entry can come up again.
int KOTRIL_PurchaseRecord::NextId(const std::vector<Entry>& entries) {
    int next = 1;
    for (const Entry& e : entries) next = std::max(next, e.id + 1);
    return next;
}
