#include <gtest/gtest.h>

#include "core/admob_manager.h"
#include "core/game_center.h"
#include "core/get_more_games.h"
#include "core/model/game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/png.h"
#include "platform/headless/headless_driver.h"
#include "platform/net/http.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/adverts.h"
#include "platform/services/web_page.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/touch_item.h"
#include "support/fake_server.h"

namespace {

// Resets the shared state both before and after, so a test neither inherits adverts, opened pages
// or offline mode nor leaves them behind.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        Adverts::Reset();
        KOTRIL_GameData::OFFLINE = false;
        WebPage::SetHeadless(true);
        WebPage::ClearOpened();
    }
    void TearDown() override {
        Adverts::Reset();
        WebPage::SetHeadless(std::nullopt);
        WebPage::ClearOpened();
        KOTRIL_GameData::OFFLINE = false;
    }
    // Uses one string for both the app id and the advert unit id; an empty string gives a manager
    // without ids. The ids are set while the build scope is open, before a test steps the driver.
    AdmobManager* Manager(const std::string& ids) {
        GameObject* g = GameObject::Create("AdmobManager");
        BuildScope build;
        auto* m = g->AddComponent<AdmobManager>();
        m->appID = ids;
        m->adUnitId = ids;
        return m;
    }
    HeadlessDriver driver;
};

TEST_F(Services, AdvertFlowFromRequestToRelease) {
    AdmobManager* ads = Manager("test-ids");
    driver.Step();
    ASSERT_EQ(AdmobManager::_instance(), ads);
    ads->RequestInterstitial();
    // The request only starts the load; its result comes with the next frame.
    EXPECT_FALSE(ads->AdLoaded());
    driver.Step();
    EXPECT_TRUE(ads->AdLoaded());
    EXPECT_FALSE(ads->Error());
    ads->ShowAd();
    EXPECT_FALSE(ads->AdClosed);  // at once, before the service reports it opened
    ASSERT_TRUE(Adverts::Showing());
    // Closing happens on the service's side, and the manager learns of it through the advert's own
    // report.
    Adverts::Showing()->Close();
    EXPECT_TRUE(ads->AdClosed);
    ads->DestroyAd();
    EXPECT_FALSE(ads->interstitial);
}

// The error flag is not cleared by a new request. It stays set until that request has its own
// result one frame later.
TEST_F(Services, AFailedLoadIsRememberedUntilTheNextAdvertReports) {
    AdmobManager* ads = Manager("test-ids");
    driver.Step();
    Adverts::SetLoadsSucceed(false);
    ads->RequestInterstitial();
    driver.Step();
    EXPECT_TRUE(ads->Error());
    ads->ShowAd();
    // With nothing to show, the advert counts as closed right away, so code that waits for the
    // close is not held up.
    EXPECT_TRUE(ads->AdClosed);
    Adverts::SetLoadsSucceed(true);
    ads->RequestInterstitial();
    EXPECT_TRUE(ads->Error());
    driver.Step();
    EXPECT_FALSE(ads->Error());
    EXPECT_TRUE(ads->AdLoaded());
}

TEST_F(Services, WithoutIdsEveryAdvertFailsAtOnce) {
    AdmobManager* ads = Manager("");
    driver.Step();
    EXPECT_FALSE(Adverts::IsInitialized());
    ads->RequestInterstitial();
    // There is no step before this check: without ids the request fails inside the call, while a
    // failed load takes a frame.
    EXPECT_TRUE(ads->Error());
    EXPECT_FALSE(ads->AdLoaded());
    ads->ShowAd();
    EXPECT_TRUE(ads->AdClosed);
}

TEST_F(Services, OfflineTheOnlinePiecesRemoveThemselves) {
    KOTRIL_GameData::OFFLINE = true;
    // These are Refs because the components are expected to destroy themselves or their objects
    // during the step.
    Ref<AdmobManager> ads = Manager("test-ids");
    Ref<GameObject> tile = GameObject::Create("Tile");
    tile->AddComponent<GetMoreGames>()->host = "https://127.0.0.1:1";
    Ref<GameObject> terms = GameObject::Create("Terms");
    terms->AddComponent<KOTRIL_TermsURLs>();
    driver.Step();
    EXPECT_FALSE(ads);
    EXPECT_FALSE(tile);
    EXPECT_FALSE(terms);
    EXPECT_EQ(AdmobManager::_instance(), nullptr);
}

TEST_F(Services, PromotionEntryNeedsAbsoluteHttpsAddresses) {
    struct Case {
        const char* body;
        bool kept;
    };
    // The first entry is the only valid one. The others each break one rule: a plain http link or
    // icon, another scheme, a relative path, an address without a host, a missing or non-text
    // link, a body that is not an object, and text that is not JSON.
    const Case cases[] = {
        {R"({"game":"G","icon":"https://cdn.example.com/i.png","url":"https://example.com/g"})", true},
        {R"({"game":"G","icon":"https://cdn.example.com/i.png","url":"http://example.com/g"})", false},
        {R"({"game":"G","icon":"http://cdn.example.com/i.png","url":"https://example.com/g"})", false},
        {R"({"game":"G","icon":"https://cdn.example.com/i.png","url":"javascript:void0"})", false},
        {R"({"game":"G","icon":"https://cdn.example.com/i.png","url":"file:///etc/passwd"})", false},
        {R"({"game":"G","icon":"https://cdn.example.com/i.png","url":"/games/g"})", false},
        {R"({"game":"G","icon":"https://cdn.example.com/i.png","url":"https://"})", false},
        {R"({"game":"G","icon":"https://cdn.example.com/i.png"})", false},
        {R"({"game":"G","icon":"https://cdn.example.com/i.png","url":5})", false},
        {R"(["https://example.com"])", false},
        {"not json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GetMoreGames::ReadEntry(c.body).has_value(), c.kept) << c.body;
}

// Adds a local HTTPS server that hands out an icon. The client is told to accept the server's
// certificate authority; otherwise the encrypted connection would be refused.
class PromotionTile : public Services {
protected:
    void SetUp() override {
        Services::SetUp();
        Http::SetTrustedCaFile(FakeServer::CaFile());
        // A picture of 4 by 2 pixels with four bytes each, so the buffer holds 32 bytes.
        PngImage icon{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200)};
        std::vector<std::uint8_t> png = Png::Encode(icon);
        server.Reply("/icon.png", std::string(png.begin(), png.end()), "image/png");
    }
    void TearDown() override {
        // The client is shut down first, while the server still exists, and the certificate
        // setting is removed after that.
        Http::Shutdown();
        Http::SetTrustedCaFile("");
        Services::TearDown();
    }
    // The touch item is added before the tile, and the host is set while the build scope is open,
    // so the tile asks the local server from the start.
    GetMoreGames* Tile() {
        GameObject* g = GameObject::Create("Tile");
        g->AddComponent<TouchItem>();
        BuildScope build;
        auto* tile = g->AddComponent<GetMoreGames>();
        tile->host = server.BaseUrl();
        return tile;
    }
    // Network replies are collected before each frame, so the components can use them in that same
    // frame.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Http::WaitAndPoll(5);
            driver.Step();
        }
    }
    FakeServer server{FakeServer::kHttps};
};

TEST_F(PromotionTile, ShowsTheIconAndOpensTheLink) {
    server.Reply(
        "/gmg_cdn/qvh.json",
        R"({"game":"Other","icon":")" + server.Url("/icon.png") + R"(","url":"https://example.com/other"})",
        "application/json");
    GetMoreGames* tile = Tile();
    // The sprite appears only after both the entry and the icon have been loaded, so its presence
    // marks the end of the wait. After 300 frames the assertion below fails.
    for (int i = 0; i < 300 && !tile->GetComponent<SpriteRenderer>(); ++i) Run(1);
    auto* sprite = tile->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite);
    // The pivot is in the corner, so the picture extends from the object's origin and the
    // collider's centre lies at half its size.
    EXPECT_EQ(sprite->sprite->pivot, Vector2(0, 0));
    auto* box = tile->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->size.x, sprite->sprite->WorldSize().x);
    EXPECT_FLOAT_EQ(box->center.y, sprite->sprite->WorldSize().y / 2);
    tile->GetComponent<TouchItem>()->OnClick.Raise();
    EXPECT_EQ(WebPage::Opened(), (std::vector<std::string>{"https://example.com/other"}));
}

TEST_F(PromotionTile, AnEntryWithABadLinkKeepsTheTileInert) {
    server.Reply(
        "/gmg_cdn/qvh.json",
        R"({"game":"Other","icon":")" + server.Url("/icon.png") + R"(","url":"http://example.com/x"})",
        "application/json");
    LogCapture log;
    GetMoreGames* tile = Tile();
    // Nothing visible happens to a rejected entry, so the logged error is the sign that the reply
    // has been handled.
    for (int i = 0; i < 300 && !log.Contains("ERROR: "); ++i) Run(1);
    EXPECT_TRUE(log.Contains("ERROR: "));
    EXPECT_FALSE(tile->myJSON);
    tile->GetComponent<TouchItem>()->OnClick.Raise();
    EXPECT_TRUE(WebPage::Opened().empty());
    // The bad link rejects the entry as a whole, before the icon is requested, even though the
    // icon's address is valid.
    EXPECT_TRUE(server.RequestsTo("/icon.png").empty());
}

TEST_F(Services, TermsButtonOpensOnlyAWebAddress) {
    auto* terms = GameObject::Create("Terms")->AddComponent<KOTRIL_TermsURLs>();
    driver.Step();
    terms->OpenURL();  // no address set: nothing
    // The address is checked at the moment of opening, so each new value is judged afresh. Only
    // the last one ends up in the list.
    terms->URL = "file:///etc/passwd";
    terms->OpenURL();
    terms->URL = "https://example.com/terms";
    terms->OpenURL();
    EXPECT_EQ(WebPage::Opened(), (std::vector<std::string>{"https://example.com/terms"}));
}

TEST_F(Services, GameServicesFacadeIsAlwaysAuthenticated) {
    EXPECT_EQ(GameCenter::Instance(), nullptr);
    auto* first = GameObject::Create("GameCenter")->AddComponent<GameCenter>();
    // The first object keeps the role of instance; a later one does not replace it and reports no
    // authentication.
    auto* second = GameObject::Create("GameCenter2")->AddComponent<GameCenter>();
    driver.Step();
    EXPECT_EQ(GameCenter::Instance(), first);
    EXPECT_TRUE(first->IsAuthenticated());
    EXPECT_FALSE(second->IsAuthenticated());
    EXPECT_TRUE(GameCenterSingleton::Instance()->IsUserAuthenticated());
    EXPECT_FALSE(GameCenterSingleton::Instance()->IsAchievementComplete("x"));
}

}  // namespace
