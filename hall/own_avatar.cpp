#include "hall/own_avatar.h"

#include "core/game_data.h"
#include "core/player.h"
#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"

namespace {

void ReadInt(pugi::xml_node node, const char* name, int& field) {
    const auto v = XmlAttr::Int(node, name);
    if (v.Ok())
        field = v.value;
    else
        Log::Warning(std::string("KOTRIL_OwnAvatar: ") + name + " unreadable, kept " + std::to_string(field));
}

}  // namespace

std::string KOTRIL_OwnAvatar::OfflineReply() {
    if (PlayerPrefs::HasKey(kStoredKey)) return PlayerPrefs::GetString(kStoredKey);
    const std::string seed = Resources::LoadText("Xmls/avatar_user").value_or("");
    PlayerPrefs::SetString(kStoredKey, seed);
    PlayerPrefs::Save();
    return seed;
}

bool KOTRIL_OwnAvatar::ReadReply(const std::string& reply, KOTRIL_ServerProtocol::AVATAR& avatar) {
    DebugConsole::Log(reply);
    auto doc = XmlDocument::Parse(reply);
    if (!doc || std::string(doc->Root().name()) != "result" || !doc->Root().child("avatar")) {
        DebugConsole::LogError("KOTRIL_OwnAvatar: the avatar reply has no result/avatar");
        return false;
    }
    pugi::xml_node node = doc->Root().child("avatar");
    ReadInt(node, "avatar_hair", avatar._index_hair);
    ReadInt(node, "avatar_face", avatar._index_head);
    ReadInt(node, "avatar_dressup", avatar._index_body);
    ReadInt(node, "avatar_dressdown", avatar._index_legs);
    ReadInt(node, "avatar_gadget", avatar._index_gadget);
    ReadInt(node, "avatar_color", avatar._index_color);
    avatar._grender = XmlAttr::Text(node, "avatar_sex").value_or("") == "M" ? 1 : 2;
    ReadInt(node, "avatar_win", avatar._challenge_win);
    ReadInt(node, "avatar_lose", avatar._challenge_lose);
    ReadInt(node, "avatar_draw", avatar._challenge_draw);
    if (const auto bot = XmlAttr::Bool(node, "avatar_bot"); bot.Ok()) avatar._isBot = bot.value;
    if (const auto version = XmlAttr::Float(node, "avatar_version"); version.Ok())
        avatar._version = version.value;
    return true;
}

bool KOTRIL_OwnAvatar::QueryOffline() {
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player() || !game->Player()->Properties()) return false;
    auto& properties = *game->Player()->Properties();
    if (!properties._avatar) properties._avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    return ReadReply(OfflineReply(), *properties._avatar);
}
