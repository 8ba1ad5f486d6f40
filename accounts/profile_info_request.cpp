/*
 * Cuts the built-in hall list down to one player and returns it as XML text, so an offline request
 * is parsed by the same code as a server reply.
 */
#include "accounts/profile_info_request.h"

#include <vector>

#include "platform/formats/resources.h"

namespace ProfileInfo {

std::string HallListFor(int idPlayer) {
    auto doc = XmlDocument::Parse(Resources::LoadText("Xmls/hall").value_or(""));
    if (!doc) return "";
    pugi::xml_node players = doc->Root().child("players");
    std::vector<pugi::xml_node> others;
    for (const pugi::xpath_node& found : players.select_nodes(".//*[@player_id]")) {
        pugi::xml_node n = found.node();
        const Parsed<int> id = XmlAttr::Int(n, "player_id");
        // An id that does not parse counts as another player.
        if (!id.Ok() || id.value != idPlayer) others.push_back(n);
    }
    for (pugi::xml_node n : others) n.parent().remove_child(n);
    return doc->ToString();
}

}  // namespace ProfileInfo
