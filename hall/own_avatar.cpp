/*
 * Reads an avatar document into the player's avatar record. QueryOffline joins the steps:
 * PlayerAvatar finds or makes the record, OfflineReply supplies the document from the player
 * preferences or the built-in resource, and ReadReply checks it and copies it over. ReadReply
 * works on any reply text and writes to the record it is given only after the required attributes
 * have been read.
 */
#include "hall/own_avatar.h"

#include <cctype>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"

namespace {

// Writes the field only on success and logs the attribute's name otherwise, so each bad attribute
// can be told apart in the log.
bool ReadRequired(pugi::xml_node node, const char* name, int& field) {
    const auto v = XmlAttr::Int(node, name);
    if (v.Ok()) {
        field = v.value;
        return true;
    }
    Log::Warning(std::string("KOTRIL_OwnAvatar: ") + name + " missing or not a whole number");
    return false;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string KOTRIL_OwnAvatar::OfflineReply() {
    if (PlayerPrefs::HasKey(kStoredKey)) return PlayerPrefs::GetString(kStoredKey);
    const std::string seed = Resources::LoadText("Xmls/avatar_user").value_or("");
    // Stored on first use, so later calls take the branch above and no longer load the resource.
    PlayerPrefs::SetString(kStoredKey, seed);
    PlayerPrefs::Save();
    return seed;
}

bool KOTRIL_OwnAvatar::ReadReply(const std::string& reply, KOTRIL_ServerProtocol::AVATAR& avatar) {
    auto doc = XmlDocument::Parse(reply);
    if (!doc || std::string(doc->Root().name()) != "result" || !doc->Root().child("avatar")) {
        DebugConsole::LogError("KOTRIL_OwnAvatar: the avatar reply has no result/avatar");
        return false;
    }
    const pugi::xml_node node = doc->Root().child("avatar");
    // Filled on a copy: a half-read reply must not leave the player with a mixed look.
    KOTRIL_ServerProtocol::AVATAR read = avatar;
    // The &= form does not short-circuit: each attribute is read even after one has failed, and a
    // single pass logs all that are missing.
    bool ok = true;
    ok &= ReadRequired(node, "avatar_hair", read._index_hair);
    ok &= ReadRequired(node, "avatar_face", read._index_head);
    ok &= ReadRequired(node, "avatar_dressup", read._index_body);
    ok &= ReadRequired(node, "avatar_dressdown", read._index_legs);
    ok &= ReadRequired(node, "avatar_gadget", read._index_gadget);
    ok &= ReadRequired(node, "avatar_color", read._index_color);
    ok &= ReadRequired(node, "avatar_win", read._challenge_win);
    ok &= ReadRequired(node, "avatar_lose", read._challenge_lose);
    ok &= ReadRequired(node, "avatar_draw", read._challenge_draw);
    const auto sex = XmlAttr::Text(node, "avatar_sex");
    if (!sex) {
        Log::Warning("KOTRIL_OwnAvatar: avatar_sex missing");
        ok = false;
    }
    if (!ok) {
        DebugConsole::LogError("KOTRIL_OwnAvatar: the avatar reply lacks a required attribute");
        return false;
    }
    // Only an exact "M" gives 1; any other text, a lower-case "m" included, gives 2.
    read._grender = *sex == "M" ? 1 : 2;
    // Optional, unlike those above: when it is absent or unreadable, the value already in the
    // record stays and the reply is still accepted. Case does not matter, so "True" is read as
    // true.
    if (const auto bot = XmlAttr::Text(node, "avatar_bot")) {
        const std::string value = Lower(*bot);
        if (value == "true" || value == "false")
            read._isBot = value == "true";
        else
            Log::Warning("KOTRIL_OwnAvatar: avatar_bot is neither true nor false: " + *bot);
    }
    // Optional in the same way: a version that is no number is logged and the earlier one kept.
    if (const auto version = XmlAttr::Text(node, "avatar_version")) {
        const auto number = Number::ParseFloat(*version);
        if (number.Ok())
            read._version = number.value;
        else
            Log::Warning("KOTRIL_OwnAvatar: avatar_version is no number: " + *version);
    }
    // The one write to the caller's record, placed after the last return of false.
    avatar = read;
    return true;
}

// Returns null when the game data, the player or its properties are missing. The pointer is
// borrowed: the properties own the record through a shared pointer, so callers must not delete it.
KOTRIL_ServerProtocol::AVATAR* KOTRIL_OwnAvatar::PlayerAvatar() {
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player() || !game->Player()->Properties()) return nullptr;
    auto& properties = *game->Player()->Properties();
    if (!properties._avatar) properties._avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    return properties._avatar.get();
}

bool KOTRIL_OwnAvatar::QueryOffline() {
    KOTRIL_ServerProtocol::AVATAR* avatar = PlayerAvatar();
    // The null test comes first, so without a player record the stored document is neither read
    // nor seeded. If the reply fails, a record that PlayerAvatar has just made remains with its
    // initial values.
    return avatar && ReadReply(OfflineReply(), *avatar);
}
