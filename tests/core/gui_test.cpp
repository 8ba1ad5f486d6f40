// The coin counter: offline balance, the add request, the count-up and the coin-store button.
#include "core/gui.h"

#include <gtest/gtest.h>

#include <set>

#include "core/model/game_data.h"
#include "foundation/audio_manager.h"
#include "foundation/online_fixture.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"
#include "shop/pieces/purchaser.h"

namespace {

// Builds the counter by hand: a label with a plus button beneath it, an icon, and a store window
// that starts out closed. The references are assigned before the first frame, so the counter finds
// them when it starts.
class CoinCounter : public ::testing::Test {
protected:
    void SetUp() override {
        ClassEvents::ResetAll();
        PlayerPrefs::UseMemoryStore();
        data = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        auto* g = GameObject::Create("Gui");
        // The label is added as a child before the counter component, under the name that the path
        // Gui/COINS/+ relies on.
        coins = GameObject::Create("COINS", g)->AddComponent<TextMesh>();
        GameObject::Create("+", coins->GetGameObject());
        icon = GameObject::Create("Icon", g);
        store = GameObject::Create("Store");
        store->AddComponent<KOTRIL_Purchaser>();
        store->SetActive(false);
        gui = g->AddComponent<KOTRIL_Gui>();
        gui->_icon = icon;
        gui->_iapWindow = store;
    }
    void TearDown() override { KOTRIL_GameData::OFFLINE = false; }
    void LogOn(int id) {
        // The record has to be attached before the id is set, because a player without a record
        // ignores writes.
        auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
        record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        data->Player()->Properties(record);
        data->Player()->SetID(id);
    }
    // The number shown after each frame until nothing is left to count.
    std::vector<int> CountUp() {
        std::vector<int> shown;
        // Runs at least one frame even when nothing is pending, and gives up after 100 so that a
        // stuck counter fails the test and does not hang it.
        for (int i = 0; i < 100 && (gui->CoinsToAdd() > 0 || shown.empty()); ++i) {
            driver.Step(1);
            shown.push_back(gui->Coins());
        }
        return shown;
    }
    HeadlessDriver driver;
    KOTRIL_GameData* data = nullptr;
    KOTRIL_Gui* gui = nullptr;
    TextMesh* coins = nullptr;
    GameObject* icon = nullptr;
    GameObject* store = nullptr;
};

}  // namespace

TEST_F(CoinCounter, OfflineCreditsTheStoredBalanceAtOnceAndCountsUpInTensThenOnes) {
    KOTRIL_GameData::OFFLINE = true;
    // The stored balance and the shown number are separate: 5 + 30 = 35 is stored at once, while
    // the label counts from 0 to 30.
    PlayerPrefs::SetInt("coins", 5);
    driver.Step(1);
    EXPECT_FALSE(driver.IsActive("Gui/COINS/+"));
    EXPECT_EQ(coins->text, "0");
    gui->AddCoins(30);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 35);
    // Tens are taken while more than ten remain, so 30 goes down to 20 and 10, and the last ten
    // are counted one by one.
    EXPECT_EQ(CountUp(), (std::vector<int>{10, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
    EXPECT_EQ(data->Player()->Coins(), 30);
    driver.Step(1);
    // Once the count has ended, the icon must be back at its resting height.
    EXPECT_EQ(icon->transform.LocalPosition().y, 0);
}

TEST_F(CoinCounter, ACountUpStartsItsSoundOnce) {
    auto* audio = GameObject::Create("Audio")->AddComponent<Util_AudioManager>();
    audio->_sounds = Util_AudioManager::BuiltInSounds();
    KOTRIL_GameData::OFFLINE = true;
    driver.Step(1);
    // Each sound object that ever played, by its life block (an address could be reused).
    std::set<std::shared_ptr<ObjectLife>> sounds;
    gui->AddCoins(30);
    // 30 frames cover the whole twelve-frame count, and looking after each one also catches a
    // sound object that lives only briefly.
    for (int i = 0; i < 30; ++i) {
        driver.Step(1);
        for (GameObject* child : audio->GetGameObject()->Children())
            if (child->Name() == "OttieniXp") sounds.insert(child->Life());
    }
    // Guards the premise: one clip outlasts the 30 frames, so a second object could only mean a
    // second start.
    ASSERT_GT(AudioMixer::ClipLength("OttieniXp"), 30 * driver.StepSeconds());
    EXPECT_EQ(sounds.size(), 1u);
    AudioMixer::Reset();
}

TEST_F(CoinCounter, TheServersBalanceReplacesWhatIsShown) {
    driver.Step(1);
    gui->AddCoins(7);
    CountUp();
    // The report is the whole balance and not an addition, so 120 replaces the 7 and does not make
    // 127.
    KOTRIL_ServerCallback::CallGetCoins(120);
    EXPECT_EQ(data->Player()->Coins(), 120);
    EXPECT_EQ(coins->text, "120");
    driver.Step(2);
    EXPECT_EQ(gui->Coins(), 120);  // nothing is added on top
}

TEST_F(CoinCounter, ALargeAmountIsCountedInHundredsTensAndOnes) {
    KOTRIL_GameData::OFFLINE = true;
    driver.Step(1);
    gui->AddCoins(1234);
    auto shown = CountUp();
    // 1234 takes 12 hundreds, 3 tens and 4 ones, which is 19 frames.
    ASSERT_EQ(shown.size(), 19u);
    EXPECT_EQ(shown.back(), 1234);
}

TEST_F(CoinCounter, OnlineSendsEveryAmountAndCountsThemAll) {
    OnlineFixture online;
    online.server.Reply("/qv/scripts/add_coins.php", "<result><error id=\"0\"/></result>");
    LogOn(9);
    driver.Step(1);
    EXPECT_TRUE(driver.IsActive("Gui/COINS/+"));
    gui->AddCoins(250);
    driver.Step(1);
    // Arrives while the 250 is still being counted; the new amount must join what is left and not
    // replace it.
    gui->AddCoins(20);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return online.server.RequestsTo("/qv/scripts/add_coins.php").size() == 2; }, 5));
    // Ample time: after one step of a hundred, 150 + 20 = 170 remain, needing 1 hundred, 6 tens
    // and 10 ones, or 17 frames.
    driver.Step(30);
    EXPECT_EQ(data->Player()->Coins(), 270);
    EXPECT_EQ(coins->text, "270");
    auto sent = online.server.RequestsTo("/qv/scripts/add_coins.php");
    ASSERT_EQ(sent.size(), 2u);
    // Both requests are in flight at once: they may arrive in either order.
    std::multiset<std::string> amounts;
    for (const auto& r : sent) {
        EXPECT_EQ(r.form.size(), 2u);
        EXPECT_EQ(r.form.at(0), (std::pair<std::string, std::string>{"user_id", "9"}));
        amounts.insert(r.Field("coins").value_or(""));
    }
    EXPECT_EQ(amounts, (std::multiset<std::string>{"20", "250"}));

    // The coin query's report sets the balance.
    KOTRIL_ServerCallback::CallGetCoins(1000);
    EXPECT_EQ(coins->text, "1000");
    // Removing more than the balance stops at 0, so the label never shows -4000.
    gui->RemoveCoins(5000);
    driver.Step(1);
    EXPECT_EQ(coins->text, "0");
}

// With no id to send there is no request, but the counter on screen still runs.
TEST_F(CoinCounter, NoPlayerLoggedOnSendsNothingButStillCounts) {
    OnlineFixture online;
    driver.Step(1);
    gui->AddCoins(3);
    EXPECT_EQ(CountUp().back(), 3);
    driver.Step(5);
    EXPECT_TRUE(online.server.Requests().empty());
}

// The window is closed once from outside and once through its own Close. Opening has to work after
// both, so the counter cannot rely on remembering that it opened the window.
TEST_F(CoinCounter, ThePlusButtonOpensTheStoreAgainAfterItClosed) {
    driver.Step(1);
    gui->OpenIAP();
    EXPECT_TRUE(store->ActiveSelf());
    store->SetActive(false);
    gui->OpenIAP();
    EXPECT_TRUE(store->ActiveSelf());
    store->GetComponent<KOTRIL_Purchaser>()->Close();
    EXPECT_FALSE(store->ActiveSelf());
    gui->OpenIAP();
    EXPECT_TRUE(store->ActiveSelf());
}
