#pragma once
// The cross-promotion tile: reads one list entry from the promotion host, shows its icon and opens its
// link when touched. The host is a setting; without it (or offline) the tile stays inert.
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/net/http.h"

class GetMoreGames : public Component {
public:
    struct parseJSON {
        std::string game;
        std::string icon;
        std::string url;
    };

    // The entry of a reply, when it is a JSON object whose "game" is text and whose "icon" and "url" are
    // absolute https addresses; anything else counts as a missing member.
    static std::optional<parseJSON> ReadEntry(const std::string& body);

    void Start() override;
    void OnClick();

    std::optional<parseJSON> myJSON;
    std::string host;  // "https://host[:port]", a setting

private:
    static Routine Download(Ref<GetMoreGames> self, std::string address);
    void ShowIcon(const PngImage& image);
};

// The terms button: opens the terms address; gone offline.
class KOTRIL_TermsURLs : public Component {
public:
    void Start() override;
    void OpenURL();

    std::string URL;
};
