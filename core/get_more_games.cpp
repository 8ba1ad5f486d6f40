/*
 * Fetches one promotion entry and turns it into a touchable picture. Start checks the setting and
 * starts Download, which reads the entry, stores it in myJSON and then fetches the icon for
 * ShowIcon. OnClick uses the stored entry, so it does nothing until that has arrived. The terms
 * button at the end is separate and opens a fixed setting.
 */
#include "core/get_more_games.h"

#include "core/model/game_data.h"
#include "platform/engine/log.h"
#include "platform/formats/json.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/web_page.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/touch_item.h"
#include "server/request.h"

namespace {

// The authority is what stands before the first slash, question mark or hash: "host:8080/a" gives
// "host:8080". It may not be empty or hold blanks, a backslash or "@", since text before "@" is
// user information and not the host. The scheme must be in lower case.
bool IsAbsoluteHttps(const std::string& address) {
    const std::string scheme = "https://";
    if (address.rfind(scheme, 0) != 0) return false;
    const std::string rest = address.substr(scheme.size());
    const std::size_t end = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, end);
    return !authority.empty() && authority.find_first_of(" \t\r\n@\\") == std::string::npos;
}

// The type is tested first because get<std::string>() throws on a value that is not text.
std::optional<std::string> TextMember(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<GetMoreGames::parseJSON> GetMoreGames::ReadEntry(const std::string& body) {
    std::optional<nlohmann::json> json = Json::Parse(body);
    if (!json || !json->is_object()) return std::nullopt;
    std::optional<std::string> game = TextMember(*json, "game");
    std::optional<std::string> icon = TextMember(*json, "icon");
    std::optional<std::string> url = TextMember(*json, "url");
    // The null tests must come first: the address checks dereference icon and url.
    if (!game || !icon || !url || !IsAbsoluteHttps(*icon) || !IsAbsoluteHttps(*url)) return std::nullopt;
    return parseJSON{*game, *icon, *url};
}

void GetMoreGames::Start() {
    if (KOTRIL_GameData::OFFLINE) {
        Object::Destroy(GetGameObject());
        return;
    }
    if (auto* touch = GetComponent<TouchItem>()) touch->OnClick.Add(this, &GetMoreGames::OnClick);
    if (!IsAbsoluteHttps(host)) return;  // no promotion host configured
    std::string address = host;
    // Avoids a double slash in the joined address. back() needs a text that is not empty, which
    // the check above ensures.
    if (address.back() == '/') address.pop_back();
    StartRoutine(Download(this, address + "/gmg_cdn/qvh.json"));
}

// The tile can be destroyed while a transfer is pending, so self is tested after each wait before
// anything is stored or shown.
Routine GetMoreGames::Download(Ref<GetMoreGames> self, std::string address) {
    HttpTransfer list = Http::Get(address);
    co_await *list;
    if (!self) co_return;
    if (!list->Error().empty()) {
        Log::Error("ERROR: " + list->Error());
        co_return;
    }
    std::optional<parseJSON> entry = ReadEntry(list->Text());
    if (!entry) {
        Log::Error("ERROR: the promotion entry lacks a game, an https icon or an https url");
        co_return;
    }
    // Stored before the icon is requested, so the link works even when the picture fails to load.
    self->myJSON = entry;
    HttpTransfer icon = Http::Get(entry->icon, Http::kMaxPictureBytes);
    co_await *icon;
    if (!self) co_return;
    if (icon->Image()) self->ShowIcon(*icon->Image());
}

void GetMoreGames::ShowIcon(const PngImage& image) {
    auto* renderer = GetComponent<SpriteRenderer>();
    if (!renderer) renderer = GetGameObject()->AddComponent<SpriteRenderer>();
    renderer->sprite = SpriteFrame::FromPicture(Picture::FromImage(image), {0, 0}, 100, "more_games");
    const Vector2 size = renderer->sprite->WorldSize();
    auto* box = GetComponent<BoxCollider>();
    if (!box) box = GetGameObject()->AddComponent<BoxCollider>();
    box->size = Vector3(size.x, size.y, 0);
    // Half the size as the centre makes the touch box start at the object's origin: a 2 by 1
    // picture gets its centre at (1, 0.5).
    box->center = Vector3(size.x / 2, size.y / 2, 0);
}

void GetMoreGames::OnClick() {
    if (myJSON) WebPage::Open(myJSON->url);
}

void KOTRIL_TermsURLs::Start() {
    if (KOTRIL_GameData::OFFLINE) Object::Destroy(GetGameObject());
}

void KOTRIL_TermsURLs::OpenURL() {
    if (!URL.empty()) WebPage::Open(URL);
}
