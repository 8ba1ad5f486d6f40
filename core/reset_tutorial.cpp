/*
 * Sets the stored tutorial flags back to 0 and, on request, removes the player's local dungeon
 * data. Reset can be called without an object; Start runs it for a component placed in a scene and
 * then looks at _resetFiles. The notice callbacks are separate and just open web pages.
 */
#include "core/reset_tutorial.h"

#include "core/model/game_data.h"
#include "foundation/file.h"
#include "foundation/urls.h"
#include "platform/services/web_page.h"
#include "platform/storage/player_prefs.h"

// Built once, on the first call, and shared by reference afterwards. Some keys begin with one
// underscore and some with two; they must match the stored names exactly.
const std::vector<std::string>& KOTRIL_ResetTutorial::Keys() {
    static const std::vector<std::string> keys = {
        "_tutorial1",
        "_tutorial2",
        "_tutorial3",
        "_tutorial4",
        "_tutorial5",
        "_tutorial6",
        "_tutorial7",
        "_tutorial8",
        "_tutorial9",
        "_tutorial10",
        "_zarvento",
        "_matches",
        "_openregister",
        "_tutorialFavorite",
        "_dungeonTutorial",
        "_dungeonNuovoAlert",
        "_tutorialDungeonIntro",
        "_tutorialfindobject1",
        "_tutorialfindobject2",
        "_tutorialkillobject",
        "__tutorialDungeonMissionAvailable",
        "__tutorialDungeonMissionAvailableCountBattle",
        "__dungeonMasterDefeat",
        "__dungeonCerberoMessage",
        "__dungeonCerberoDefeat",
        "_dungeonIntroMessage",
        "__tutorialTestRennaAndBlacksCard",
        "__tutorialGetFirstBlackCard",
        "__tutorialBlackCards",
        "_tutorial4slots",
        "_deckmessage",
        "__tutorialFeeding",
    };
    return keys;
}

void KOTRIL_ResetTutorial::Reset() {
    // Writes 0 instead of deleting, so the keys exist afterwards.
    for (const auto& key : Keys()) PlayerPrefs::SetInt(key, 0);
    PlayerPrefs::Save();
}

void KOTRIL_ResetTutorial::Start() {
    Reset();
    if (!_resetFiles) return;
    auto* data = KOTRIL_GameData::Instance();
    // Without game data the id falls back to 0, and the flag below is reset under its plain name.
    std::string p = std::to_string(data ? data->IdPlayerLocal() : 0);
    // The dungeon keeps its records under the player's id as tag: "<id>_" followed by the name.
    PlayerPrefs::DeleteKey(p + "_dungeonarena_mission.bin");
    PlayerPrefs::DeleteKey(p + "_dungeonmap.bin");
    PlayerPrefs::SetInt(data ? p + "__dungeonCerberoDefeat" : "__dungeonCerberoDefeat", 0);
    Util_File::RemoveAllFiles(true);
}

void KOTRIL_TutorialNoticeCallback::CallPageFacebook() {
    WebPage::Open(KOTRIL_Urls::kFacebookPage);
}

void KOTRIL_TutorialNoticeCallback::CallGroupFacebook() {
    WebPage::Open(KOTRIL_Urls::kFacebookGroup);
}
