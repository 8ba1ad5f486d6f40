// The shared fixture of the request tests (see server_fixture.h).
#include "server_fixture.h"

#include <pugixml.hpp>

#include "platform/engine/log.h"
#include "platform/engine/random.h"

// The order matters. Old subscriptions and global state go first, then the server starts and the
// client learns its certificate and address, and only then do the engine and the dispatcher come
// up, so their requests go to the loopback server. Record comes last, since the reset of the
// events would remove its listeners.
void ServerFixture::SetUp() {
    PlayerPrefs::UseMemoryStore();
    ClassEvents::ResetAll();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::OFFLINE = false;
    KOTRIL_GameData::DUNGEONMODE = false;
    KOTRIL_GameData::ARENAMODE = false;
    KOTRIL_GameData::userDeck.clear();
    // A fixed seed makes the random draws the same in each test.
    Random::Seed(7);

    server = std::make_unique<FakeServer>(FakeServer::kHttps);
    // The server speaks HTTPS with a certificate authority of its own, which the client has to
    // accept before any request can succeed.
    Http::SetTrustedCaFile(FakeServer::CaFile());
    std::string origin = server->BaseUrl();
    origin.pop_back();  // the table adds its own paths
    // A refused origin ends SetUp here, and the test framework then skips the test body, so
    // nothing is sent to the default address.
    ASSERT_TRUE(KOTRIL_Urls::SetOrigin(origin));

    StartRun();
    Record();
}

// A test may call this again to act out a restart. It replaces the driver and the game and control
// pointers, but leaves the server, the stored data and the recorded events as they are.
void ServerFixture::StartRun() {
    driver = std::make_unique<HeadlessDriver>();
    game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    auto* dispatcher = GameObject::Create("ServerControl");
    control = dispatcher->AddComponent<KOTRIL_ServerControl>();
    dispatcher->AddComponent<KOTRIL_ServerCommands>();
    dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
}

// Takes things down in reverse: first the engine with its components, then the client, then the
// server the client talks to. The address and the global flags are put back afterwards, because
// they are static and would carry over into tests that do not use this fixture.
void ServerFixture::TearDown() {
    driver.reset();
    Http::Shutdown();
    Http::SetTrustedCaFile("");
    server.reset();
    KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
    ClassEvents::ResetAll();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::OFFLINE = false;
    KOTRIL_GameData::DUNGEONMODE = false;
    KOTRIL_GameData::ARENAMODE = false;
    KOTRIL_GameData::userDeck.clear();
}

// Tests the condition before each frame, so one that already holds costs no frame, and once more
// at the end, so the last frame counts too. False means the limit was reached; callers assert on
// it.
bool ServerFixture::RunUntil(const std::function<bool()>& cond, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (cond()) return true;
        Http::WaitAndPoll(5);
        driver->Step(1);
    }
    return cond();
}

void ServerFixture::Settle(int frames) {
    for (int i = 0; i < frames; ++i) {
        Http::WaitAndPoll(2);
        driver->Step(1);
    }
}

std::vector<std::string> ServerFixture::FormsTo(const std::string& script) const {
    std::vector<std::string> forms;
    for (const auto& request : server->RequestsTo(Script(script))) {
        std::string form;
        // Names and values are joined without escaping, so they compare as plain text. A request
        // without fields gives an empty string, which keeps the size of the result equal to the
        // number of requests.
        for (const auto& [name, value] : request.form) form += (form.empty() ? "" : "&") + name + "=" + value;
        forms.push_back(form);
    }
    return forms;
}

void ServerFixture::LogOn(int id, const std::string& name) {
    auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    // Only the id and the name are set; the other fields keep the values of a new record.
    player->_avatar->_id = id;
    player->_avatar->_name = name;
    game->Player()->Properties(player);
}

void ServerFixture::Record() {
    using CB = KOTRIL_ServerCallback;
    // These two make recorders for events with one string and for events with no argument. The
    // name is kept as a pointer, which is sound because the macro below passes string literals.
    auto text = [this](const char* name) {
        return [this, name](std::string a) { events.push_back(std::string(name) + "(" + a + ")"); };
    };
    auto none = [this](const char* name) {
        return [this, name]() { events.push_back(std::string(name) + "()"); };
    };
// The name is made from the event itself, so the recorded text cannot differ from the event
// subscribed to: OnSavedDeck is recorded as "OnSavedDeck()". There is no owning component, so the
// fixture's address serves as the key.
#define KOTRIL_RECORD(event, make) CB::event.Add(nullptr, this, make(#event))
    KOTRIL_RECORD(OnRegisterError, text);
    KOTRIL_RECORD(OnRegisterDone, none);
    KOTRIL_RECORD(OnLogon, text);
    KOTRIL_RECORD(OnLoginError, text);
    KOTRIL_RECORD(OnCreatedNewDeck, text);
    KOTRIL_RECORD(OnLoadedDeck, text);
    KOTRIL_RECORD(OnSavedDeck, none);
    KOTRIL_RECORD(OnSavedDeckError, text);
    KOTRIL_RECORD(OnGameGetInfoBattleError, text);
    KOTRIL_RECORD(OnGameBattleDownloadedPlayerCards, text);
    KOTRIL_RECORD(OnGameBattleDownloadedPlayerCardsError, text);
    KOTRIL_RECORD(OnGameBattleDownloadedOpponentCards, text);
    KOTRIL_RECORD(OnGameBattleDownloadedOpponentCardsError, text);
    KOTRIL_RECORD(OnGameGetSpecialCard, text);
    KOTRIL_RECORD(OnGameGetSpecialCardError, text);
    KOTRIL_RECORD(OnGameGetBlackCard, text);
    KOTRIL_RECORD(OnGameGetBlackCardError, text);
    KOTRIL_RECORD(OnGameGetAnimalCard, text);
    KOTRIL_RECORD(OnGameGetAnimalCardError, text);
    KOTRIL_RECORD(OnCreateMatchInviteSent, text);
    KOTRIL_RECORD(OnCreateMatchStartGame, text);
    KOTRIL_RECORD(OnCreateMatchError, text);
    KOTRIL_RECORD(OnGameBattleSaveResultMatch, none);
    KOTRIL_RECORD(OnGameBattleSaveResultMatchError, text);
    KOTRIL_RECORD(OnGameCloseMatch, none);
    KOTRIL_RECORD(OnGameCloseMatchError, text);
#undef KOTRIL_RECORD
    // Four arguments fit neither helper, so this recorder is written out: ids 1 and 2 with names a
    // and b give "OnGameGetInfoBattle(1,a,2,b)".
    CB::OnGameGetInfoBattle.Add(nullptr, this, [this](int id1, std::string n1, int id2, std::string n2) {
        events.push_back("OnGameGetInfoBattle(" + std::to_string(id1) + "," + n1 + "," + std::to_string(id2) +
                         "," + n2 + ")");
    });
    CB::OnGetCoins.Add(nullptr, this,
                       [this](int coins) { events.push_back("OnGetCoins(" + std::to_string(coins) + ")"); });
}

// Only id, grender and type vary; all other attributes are the same for each card. Each entry must
// contain both colons.
std::string DeckXml(const std::vector<std::string>& cards, bool withCount) {
    std::string xml = "<result><deck><cards";
    if (withCount) xml += " count=\"" + std::to_string(cards.size()) + "\"";
    xml += ">";
    for (const auto& c : cards) {
        // For "2:s:l1" the colons are at 1 and 3, which gives the pieces "2", "s" and "l1".
        const auto a = c.find(':'), b = c.find(':', a + 1);
        xml += "<card id=\"" + c.substr(0, a) + "\" grender=\"" + c.substr(a + 1, b - a - 1) +
               "\" id_text=\"4001\" type=\"" + c.substr(b + 1) +
               "\" animal_png=\"bear\" background_png=\"bg\" attack=\"10\" defense=\"8\" exp=\"1\" "
               "multi_exppet=\"1\" multi_expadult=\"1\" multi_expevolved=\"1\" att_max=\"20\" def_max=\"16\" "
               "exp_progress=\"0\" feeding_count_bread=\"2\" feeding_count_water=\"2\" digital=\"1\"/>";
    }
    return xml + "</cards></deck></result>";
}

// Only text that does not parse gives "unreadable". Where a node is absent, pugixml returns an
// empty one, so valid text without cards gives just "count=".
std::string DumpStoredDeck(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str())) return "unreadable";
    auto cards = doc.child("result").child("deck").child("cards");
    std::string out;
    for (auto c : cards.children("card"))
        out += std::string(c.attribute("id").value()) + ":" + c.attribute("grender").value() + ":" +
               c.attribute("attack").value() + " ";
    // This is the stored attribute, not a count of the cards listed, so a test can see whether the
    // two agree.
    return out + "count=" + cards.attribute("count").value();
}
