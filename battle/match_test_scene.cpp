/*
 * Starts an offline match straight from stored data. Register installs the builder that makes the
 * missing services, the camera, a title and this component; Start then runs the __run coroutine.
 * __run sends a request to the server control and waits for a flag set by one of the handlers,
 * first for the logon and then for the deck, before it picks the cards and asks for the match. The
 * handlers must be attached by then, which OnEnable does. The start answer loads "FakeGame", and a
 * login error ends either wait through _failed.
 */
#include "battle/match_test_scene.h"

#include <algorithm>
#include <cstdlib>

#include "battle/game_scene.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/music_manager.h"
#include "core/records/card_properties.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/render/camera.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"

namespace {

constexpr int kAnimals = 5;
constexpr int kMaxExtras = 4;

// Started by name the scene has no boot behind it: bring the services a match needs.
void EnsureServices() {
    // Each service is made only when its instance is missing, so entering the scene from a running
    // app does not create a second one.
    if (!KOTRIL_GameData::Instance()) GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    if (!KOTRIL_GameProperties::Instance())
        GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>();
    if (!Util_Texts::getInstance()) GameObject::Create("Texts")->AddComponent<Util_Texts>();
    if (!Util_AudioManager::Instance())
        GameObject::Create("AudioManager")->AddComponent<Util_AudioManager>()->_sounds =
            Util_AudioManager::BuiltInSounds();
    if (!KOTRIL_MusicManager::Instance())
        GameObject::Create("MusicManager")->AddComponent<KOTRIL_MusicManager>();
    if (!KOTRIL_ServerControl::Instance()) {
        auto* g = GameObject::Create("ServerControl");
        g->AddComponent<KOTRIL_ServerControl>();
        g->AddComponent<KOTRIL_ServerCommands>();
        g->AddComponent<KOTRIL_ServerCommandsNull>();
    }
}

// Unset or empty gives 0. Text with anything after the number is refused whole, so "3x" gives 0
// and a warning, while "9" is cut to 4 and "-2" raised to 0.
int ExtrasSetting() {
    const char* value = std::getenv("KOTRIL_TEST_MATCH_EXTRAS");
    if (!value || !*value) return 0;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (*end != '\0') {
        Log::Warning(std::string("TestMatch: KOTRIL_TEST_MATCH_EXTRAS is not a number: ") + value);
        return 0;
    }
    // Clamped as a long before the cast, so a huge number ends at the limit instead of being
    // narrowed to some other int.
    return static_cast<int>(std::clamp<long>(n, 0, kMaxExtras));
}

struct Opponent {
    // The id stays -1 and the face 0 when the list or its first player cannot be read.
    int id = -1;
    int face = 0;
};

// The first player of the built-in hall list.
Opponent FirstHallPlayer() {
    Opponent o;
    auto doc = XmlDocument::Parse(Resources::LoadText("Xmls/hall").value_or(""));
    if (!doc) return o;
    // A missing child yields a null node that can still be searched, so the one test on player
    // also covers a list without "players".
    pugi::xml_node player = doc->Root().child("players").child("player");
    if (!player) return o;
    // The two attributes are read independently: an unreadable face keeps 0 without losing the id.
    if (const Parsed<int> id = XmlAttr::Int(player, "player_id"); id.Ok()) o.id = id.value;
    if (const Parsed<int> face = XmlAttr::Int(player, "player_avatar_face"); face.Ok()) o.face = face.value;
    return o;
}

}  // namespace

void KOTRIL_MatchTestScene::Register() {
    SceneManager::Register(kSceneName, [] {
        EnsureServices();
        auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->GetGameObject()->SetTag("MainCamera");
        camera->GetGameObject()->transform.SetLocalPosition({0, 0, -10});
        auto* label = GameObject::Create("Title")->AddComponent<TextMesh>();
        label->text = kSceneName;
        label->characterSize = 0.6f;
        // The setting is read once, while the scene is built; __run uses it only after the deck
        // has loaded.
        GameObject::Create("MatchTest")->AddComponent<KOTRIL_MatchTestScene>()->_extras = ExtrasSetting();
    });
}

void KOTRIL_MatchTestScene::OnEnable() {
    using C = KOTRIL_ServerCallback;
    // Each Add here has its Remove with the same handler in OnDisable; keep both lists in step so
    // the object listens only while it is enabled.
    C::OnLogon.Add(this, &KOTRIL_MatchTestScene::HandleLogon);
    C::OnLoadedDeck.Add(this, &KOTRIL_MatchTestScene::HandleLoadedDeck);
    C::OnCreateMatchStartGame.Add(this, &KOTRIL_MatchTestScene::HandleStartGame);
    C::OnCreateMatchError.Add(this, &KOTRIL_MatchTestScene::HandleError);
    C::OnLoginError.Add(this, &KOTRIL_MatchTestScene::HandleLoginError);
}

void KOTRIL_MatchTestScene::OnDisable() {
    using C = KOTRIL_ServerCallback;
    C::OnLogon.Remove(this, &KOTRIL_MatchTestScene::HandleLogon);
    C::OnLoadedDeck.Remove(this, &KOTRIL_MatchTestScene::HandleLoadedDeck);
    C::OnCreateMatchStartGame.Remove(this, &KOTRIL_MatchTestScene::HandleStartGame);
    C::OnCreateMatchError.Remove(this, &KOTRIL_MatchTestScene::HandleError);
    C::OnLoginError.Remove(this, &KOTRIL_MatchTestScene::HandleLoginError);
}

void KOTRIL_MatchTestScene::Start() {
    StartRoutine(__run());
}

void KOTRIL_MatchTestScene::HandleLogon(std::string) {
    _logged = true;
}
void KOTRIL_MatchTestScene::HandleLoadedDeck(std::string) {
    _deckLoaded = true;
}
void KOTRIL_MatchTestScene::HandleStartGame(std::string) {
    SceneManager::LoadScene("FakeGame");
}
// Does not set _failed: the match request is the last step of __run, so no wait is left to
// release.
void KOTRIL_MatchTestScene::HandleError(std::string error) {
    Log::Error("TestMatch: the match was not created: " + error);
}
// A stored account or deck that does not read: the player is told and the run stops waiting.
void KOTRIL_MatchTestScene::HandleLoginError(std::string error) {
    Log::Error("TestMatch: " + error);
    _failed = true;
    KOTRIL_FormMessageBox::ShowError(error);
}

Routine KOTRIL_MatchTestScene::__run() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    KOTRIL_ServerControl* control = KOTRIL_ServerControl::Instance();
    if (!game || !control || !game->Player()) {
        Log::Error("TestMatch: no game data or server access");
        co_return;
    }
    // The Logon flag alone is not enough: a negative player id also counts as nobody logged on.
    if (!KOTRIL_GameData::Logon || game->Player()->GetID() < 0) {
        // Set before the login call, so the request is already made under the offline flag.
        KOTRIL_GameData::OFFLINE = true;
        control->User_Login("", "");
        // The flags stay set, so an answer raised inside User_Login itself, before the wait
        // begins, is not lost.
        auto logged = [this] { return _logged || _failed; };
        co_await WaitUntil(logged);
        if (_failed) co_return;
        KOTRIL_GameData::Logon = true;
    }
    // The id is read again here because the login above may have been entered with a negative one.
    control->Deck_Load(std::to_string(game->Player()->GetID()));
    auto loaded = [this] { return _deckLoaded || _failed; };
    co_await WaitUntil(loaded);
    if (_failed) co_return;

    KOTRIL_Deck& deck = game->Player()->Deck();
    const auto animals = deck.CardsAnimals();
    // Too few animals end the run before any preference or match data is written.
    if (static_cast<int>(animals.size()) < kAnimals) {
        Log::Error("TestMatch: the stored deck has " + std::to_string(animals.size()) + " animal cards");
        co_return;
    }
    std::string chosen;
    // The separator goes before each id but the first: ids 1 to 5 give "1@2@3@4@5".
    for (int i = 0; i < kAnimals; ++i) chosen += (i ? "@" : "") + std::to_string(animals[i]->ID());
    int extras = 0;
    // Specials come before black cards and share one counter: with _extras at 4 and three
    // specials, only one black card gets in.
    for (const auto& list : {deck.CardsSpecials(), deck.CardsBlack()})
        for (const auto& card : list)
            if (extras < _extras) {
                chosen += "@" + std::to_string(card->ID());
                ++extras;
            }
    _chosen = chosen;

    // Watched without a hand: the match's tutorials (intro, end, special card, coins) would wait for a
    // tap for ever.
    for (const char* seen : {"_tutorial5", "_tutorial6", "_tutorial7", "_tutorialCoins"})
        PlayerPrefs::SetInt(seen, 1);
    // A won test match shows the special-card prize.
    PlayerPrefs::SetInt("_special", 1000);
    const Opponent opponent = FirstHallPlayer();
    // The match data is stored before Game_CreateMatch, because its answer loads "FakeGame" as
    // soon as it arrives, possibly within the call.
    game->MatchId(-1);
    game->MatchCardsId(chosen);
    game->IdPlayerRemote(opponent.id);
    game->PlayerRemoteName("Bot " + std::to_string(opponent.id));
    game->PlayerRemoteAvatar(opponent.face);
    Log::Info("TestMatch: cards " + chosen + " against " + std::to_string(opponent.id));
    control->Game_CreateMatch("-1", std::to_string(game->Player()->GetID()), std::to_string(opponent.id),
                              chosen);
}
