#pragma once
// "TestMatch": a developer scene that starts an offline match without the deck screen. It logs the
// offline player on when nobody is, takes five animal cards of the stored deck (and up to four extras),
// takes an opponent of the built-in hall list, creates the match and loads "FakeGame".
#include <string>

#include "platform/engine/component.h"

class KOTRIL_MatchTestScene : public Component {
public:
    static constexpr const char* kSceneName = "TestMatch";
    // Special and black cards taken beside the five animals (0 to 4); the setting
    // KOTRIL_TEST_MATCH_EXTRAS gives it in the scene.
    int _extras = 0;

    // The cards the match was created with, ids joined by "@".
    const std::string& Chosen() const { return _chosen; }

    static void Register();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine __run();
    void HandleLogon(std::string id);
    void HandleLoadedDeck(std::string id);
    void HandleStartGame(std::string matchID);
    void HandleError(std::string error);
    void HandleLoginError(std::string error);

    bool _logged = false;
    bool _failed = false;
    bool _deckLoaded = false;
    std::string _chosen;
};
