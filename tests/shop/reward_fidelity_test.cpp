// The daily streak dialog: from the stored line or the server's reply and today's date to the marks,
// the bar, the step paid, the line stored and the requests sent.
#include "shop/pieces/reward_fidelity.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gui.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/screen_templates.h"
#include "foundation/online_fixture.h"
#include "foundation/texts.h"
#include "platform/engine/clock.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/render/camera.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/touch_manager.h"
#include "server/model/server_protocol.h"
#include "shop/pieces/purchase_keeper.h"
#include "shop/pieces/shop_dates.h"
#include "support/fake_economy.h"

namespace {

// 2026-12-27 10:30:00 UTC.
constexpr std::int64_t kToday = 1'798'367'400;
// Midnight of the day kToday falls on, the form in which the dialog stores its day ahead of ";"
// and the step. ShopDates::DayText leaves month and day unpadded, and December 27 reads the same
// either way, so comparisons with this text do not depend on padding.
const std::string kTodayText = "2026/12/27 00:00:00";

// Builds a small offline scene with the clock held at kToday. A test sets the "daily" line or a
// fake server first, then calls Open and RunToPanel, and reads the dialog through Marks, Paid and
// Coins. Steps count from zero: a stored step n shows n + 1 marks and a bar at n quarters.
class DailyStreak : public ::testing::Test {
protected:
    void SetUp() override {
        ClassEvents::ResetAll();
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = true;
        Clock::SetUnixSeconds(kToday);
        TouchManager::Reset();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>();
        auto* game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
        player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        // The online cases expect this id as user_id in the requests.
        player->_avatar->_id = 7;
        game->Player()->Properties(player);
        Instantiate(ScreenTemplates::CoinCounter());
        driver.Step();
    }
    // The offline flag and the clock are global, so both are put back for whatever test runs next
    // in the same process.
    void TearDown() override {
        KOTRIL_GameData::OFFLINE = false;
        Clock::UseSystem();
        ClassEvents::ResetAll();
    }
    // Sets the dialog member that Panel, Marks and Paid read, so it has to run before them, and
    // again after a dialog has been destroyed.
    KOTRIL_RewardFidelity* Open() {
        GameObject* g = Instantiate(KOTRIL_RewardFidelity::DialogTemplate());
        g->SetActive(true);
        dialog = g->GetComponent<KOTRIL_RewardFidelity>();
        return dialog;
    }
    // The dialog's own object is active from Open on, while this first child appears later. That
    // is why RunToPanel watches the child.
    GameObject* Panel() const { return dialog->GetGameObject()->GetChild(0); }
    // One character for each rock in order, from the rock's second child: a stored step 2 gives
    // "xxx..".
    std::string Marks() const {
        std::string s;
        for (const auto& rock : dialog->_rocks) s += rock->GetChild(1)->ActiveSelf() ? 'x' : '.';
        return s;
    }
    // Index of the step whose popup was shown; -1 for none.
    int Paid() const {
        for (std::size_t i = 0; i < dialog->_rocks.size(); ++i)
            if (dialog->_rocks[i]->GetChild(0)->ActiveSelf()) return static_cast<int>(i);
        return -1;
    }
    static int Coins() { return PlayerPrefs::GetInt("coins", 0); }
    // Steps until the panel shows, then reads it.
    void RunToPanel() {
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(driver.RunUntil([this] { return Panel()->ActiveSelf(); }, 5));
    }

    HeadlessDriver driver;
    KOTRIL_RewardFidelity* dialog = nullptr;
};

// Each line is checked twice, as the panel appears and after today's step is settled. With step 2
// stored yesterday the panel first shows three marks and a half-full bar; then step 3 pays 100
// coins, the bar goes to 0.75 and ";3" is stored.
TEST_F(DailyStreak, StoredLineAndTodayGiveMarksBarPaymentAndStoredLine) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        // Marks and bar are those seen before today's step is paid.
        std::string marks;
        float bar;
        int paid;  // -1: the already-collected message instead
        std::string after;
    };
    const std::string same = "2026/12/27 00:00:00;2";
    // Two kinds of line give no marks. A readable one that does not continue a streak starts again
    // at step 0 and is overwritten; one that cannot be read pays nothing and stays as it was.
    const Case cases[] = {
        {"first use", std::nullopt, ".....", 0, 0, kTodayText + ";0"},
        {"same day", same, "xxx..", 0.5f, -1, same},
        {"next day", "2026/12/26 00:00:00;2", "xxx..", 0.5f, 3, kTodayText + ";3"},
        {"single digits", "2026/12/26 0:00:00;1", "xx...", 0.25f, 2, kTodayText + ";2"},
        {"after the fifth", "2026/12/26 00:00:00;4", ".....", 0, 0, kTodayText + ";0"},
        {"two days missed", "2026/12/25 00:00:00;1", ".....", 0, 0, kTodayText + ";0"},
        {"future date", "2026/12/28 00:00:00;1", ".....", 0, 0, kTodayText + ";0"},
        {"minus one", same.substr(0, 20) + "-1", ".....", 0, 0, kTodayText + ";0"},
        // Past the fifth step however far: a new streak.
        {"step as large as an int", "2026/12/26 00:00:00;2147483647", ".....", 0, 0, kTodayText + ";0"},
        {"step not a number", "2026/12/26 00:00:00;two", ".....", 0, -1, "2026/12/26 00:00:00;two"},
        {"no step", "2026/12/26 00:00:00", ".....", 0, -1, "2026/12/26 00:00:00"},
        {"date unreadable", "26.12.2026;2", ".....", 0, -1, "26.12.2026;2"},
        {"date impossible", "2026/02/30 00:00:00;2", ".....", 0, -1, "2026/02/30 00:00:00;2"},
    };
    // Coins by step index, the same index that Paid returns.
    const int rewards[] = {10, 20, 40, 100, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlasts each pass, so the line left by the previous case has to go; "first
        // use" depends on there being no key.
        PlayerPrefs::DeleteKey("daily");
        if (c.stored) PlayerPrefs::SetString("daily", *c.stored);
        // From zero, the balance afterwards is exactly the payment.
        PlayerPrefs::SetInt("coins", 0);
        Open();
        RunToPanel();
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_FLOAT_EQ(dialog->_progressBar->Value(), c.bar);
        EXPECT_FALSE(dialog->_noRewardMessage->ActiveSelf());
        // Long enough for the dialog to have decided: either the message is up, or a payment is
        // running and the close button is hidden.
        driver.RunFor(1.1f);
        if (c.paid < 0) {
            EXPECT_TRUE(dialog->_noRewardMessage->ActiveSelf());
            EXPECT_EQ(Paid(), -1);
            EXPECT_TRUE(dialog->_close->ActiveSelf());
        } else {
            EXPECT_FALSE(dialog->_close->ActiveSelf()) << "closing waits for the credit";
            ASSERT_TRUE(driver.RunUntil([&] { return dialog->_close->ActiveSelf(); }, 5));
            EXPECT_FLOAT_EQ(dialog->_progressBar->Value(), (c.paid) * 0.25f);
            EXPECT_EQ(Coins(), rewards[c.paid]);
        }
        // Line and coins are compared after further frames too, so a second credit arriving just
        // after the close button would show up.
        driver.Step(2);
        EXPECT_EQ(PlayerPrefs::GetString("daily"), c.after);
        EXPECT_EQ(Coins(), c.paid < 0 ? 0 : rewards[c.paid]);
        Object::Destroy(dialog->GetGameObject());
        driver.Step();
    }
}

TEST_F(DailyStreak, TheBarRunsAQuarterInAQuarterOfASecond) {
    PlayerPrefs::SetString("daily", "2026/12/26 00:00:00;2");
    Open();
    RunToPanel();
    float startedAt = -1, endedAt = -1;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            const float v = dialog->_progressBar->Value();
            // Timing starts at the first frame that shows movement, not when the dialog opens, so
            // the wait before payment is not counted.
            if (startedAt < 0 && v > 0.5f) startedAt = Time::time;
            if (v >= 0.75f) endedAt = Time::time;
            return endedAt >= 0;
        },
        3));
    // The tolerance is a little over two frames at 1/60 s, since both ends are only seen on frame
    // boundaries.
    EXPECT_NEAR(endedAt - startedAt, 0.25f, 0.035f);
    EXPECT_FLOAT_EQ(dialog->_progressBar->Value(), 0.75f);
    // More frames after the end show that the bar rests on its target and does not run past it.
    driver.Step(5);
    EXPECT_FLOAT_EQ(dialog->_progressBar->Value(), 0.75f);
    EXPECT_EQ(Paid(), 3);
}

TEST_F(DailyStreak, OnlineReadsAndStoresOnTheServer) {
    KOTRIL_GameData::OFFLINE = false;
    struct Case {
        const char* name;
        std::optional<std::string> streak;  // none: the connection drops
        int paid;
        // The counter expected in the store request; none means that no such request may be sent.
        std::optional<std::string> counterStored;
    };
    const Case cases[] = {
        {"next day", "2026/12/26 00:00:00;2\n", 3, "3"},
        {"no streak yet", "", 0, "0"},
        {"transport error", std::nullopt, -1, std::nullopt},
        {"malformed", "<result/>", -1, std::nullopt},
    };
    const int rewards[] = {10, 20, 40, 100, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and economy in every pass, so request lists start empty and the balance
        // starts at 1000.
        OnlineFixture online;
        FakeEconomy economy(online.server, "/qv/scripts/", 1000, {});
        // The dropped connection still has a payable streak behind it, so only the failed read can
        // explain the missing payment.
        economy.SetStreak(c.streak.value_or("2026/12/26 00:00:00;2"));
        if (!c.streak) economy.Inject("daily_get.php", FakeEconomy::kCut);
        Open();
        RunToPanel();
        int paid = -1;
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                // Looked at in every frame: the wait ends with the first popup, or with the
                // message, in which case paid stays -1.
                paid = std::max(paid, Paid());
                return paid >= 0 || dialog->_noRewardMessage->ActiveSelf();
            },
            3));
        EXPECT_EQ(paid, c.paid);
        ASSERT_TRUE(driver.RunUntil([&] { return dialog->_close->ActiveSelf(); }, 5));
        // The purchase keeper stores the step and then credits its coins.
        ASSERT_TRUE(driver.RunUntil(
            [] {
                KOTRIL_PurchaseKeeper* keeper = KOTRIL_PurchaseKeeper::Existing();
                // No keeper at all counts as done, because then nothing is waiting to be stored or
                // credited.
                return !keeper || (keeper->Idle() && keeper->Entries().empty());
            },
            5));
        EXPECT_EQ(dialog->_noRewardMessage->ActiveSelf(), c.paid < 0);
        const auto read = online.server.RequestsTo("/qv/scripts/daily_get.php");
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read[0].Field("user_id"), "7");
        // The first read carries an empty date; the one after storing carries today's.
        EXPECT_EQ(read[0].Field("date"), "");
        const auto stored = online.server.RequestsTo("/qv/scripts/daily_set.php");
        // A failed read must not lead to a store, which would overwrite a streak the dialog never
        // saw.
        ASSERT_EQ(stored.size(), c.counterStored ? 1u : 0u);
        if (c.counterStored) {
            EXPECT_EQ(stored[0].Field("user_id"), "7");
            EXPECT_EQ(stored[0].Field("date"), kTodayText);
            EXPECT_EQ(stored[0].Field("counter"), *c.counterStored);
            EXPECT_EQ(economy.Streak(), kTodayText + ";" + *c.counterStored);
            // Read back: the step is the server's before its coins are given.
            ASSERT_EQ(read.size(), 2u);
            EXPECT_EQ(read[1].Field("date"), kTodayText);
            EXPECT_EQ(economy.Requests("add_coins.php"), 1);
            // For "next day" this is 1000 + 100, for "no streak yet" 1000 + 10.
            EXPECT_EQ(economy.Coins(), 1000 + rewards[c.paid]);
        } else {
            EXPECT_EQ(read.size(), 1u);
            EXPECT_EQ(economy.Requests("add_coins.php"), 0);
            EXPECT_EQ(economy.Coins(), 1000);
        }
        // Online the streak lives on the server alone, and the local line is not written.
        EXPECT_FALSE(PlayerPrefs::HasKey("daily"));
        Object::Destroy(dialog->GetGameObject());
        driver.Step();
    }
}

// Covers the three ways a dialog can go: a step paid, already collected today, and an unreadable
// line.
TEST_F(DailyStreak, ClosingAlwaysEndsTheDialog) {
    for (const char* stored : {"2026/12/26 00:00:00;1", "2026/12/27 00:00:00;1", "garbage"}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetString("daily", stored);
        Open();
        int finished = 0;
        // The listener holds a reference to this pass's counter, so the dialog is destroyed before
        // the pass ends.
        dialog->_onFinished.AddListener([&finished] { ++finished; });
        ASSERT_TRUE(
            driver.RunUntil([&] { return Panel()->ActiveSelf() && dialog->_close->ActiveSelf(); }, 6));
        // A visible close button is not yet final: while a step is being paid it is hidden 1.1 s
        // after the panel shows. Hence the second wait beyond that point.
        driver.RunFor(1.1f);
        ASSERT_TRUE(driver.RunUntil([&] { return dialog->_close->ActiveSelf(); }, 5));
        HeadlessInput::PressOn(dialog->_close.Get());
        driver.Step();
        HeadlessInput::ReleaseOn(dialog->_close.Get());
        driver.Step();
        EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf());
        // Exactly one notice for each closing, not merely at least one.
        EXPECT_EQ(finished, 1);
        Object::Destroy(dialog->GetGameObject());
        driver.Step();
    }
}

TEST(ShopDates, OneFixedForm) {
    const DateTime d{2025, 3, 7, 9, 5, 1};
    EXPECT_EQ(ShopDates::Text(d), "2025/03/07 09:05:01");
    // Unlike Text, DayText does not pad month and day and sets the time to midnight.
    EXPECT_EQ(ShopDates::DayText(d), "2025/3/7 00:00:00");
    // Month, day and hour may have one digit; the list below shows that minutes may not.
    for (const char* good : {"2025/03/07 09:05:01", "2025/3/7 9:05:01"}) {
        auto parsed = ShopDates::Parse(good);
        ASSERT_TRUE(parsed) << good;
        EXPECT_EQ(ShopDates::Text(*parsed), "2025/03/07 09:05:01");
    }
    // Among these, 2025 is no leap year, hour 24 is out of range, and a trailing character spoils
    // an otherwise good text.
    for (const char* bad :
         {"", "2025/03/07", "07/03/2025 09:05:01", "2025/13/07 09:05:01", "2025/02/29 00:00:00",
          "2025/03/07 24:00:00", "2025/03/07 09:5:01", "2025/03/07 09:05:01x", "2025-03-07 09:05:01"})
        EXPECT_FALSE(ShopDates::Parse(bad)) << bad;
    // Across midnight the two times are one second apart, so the day has to enter the count.
    EXPECT_EQ(ShopDates::Seconds(*ShopDates::Parse("2025/03/08 00:00:00")) -
                  ShopDates::Seconds(*ShopDates::Parse("2025/03/07 23:59:59")),
              1);
}

}  // namespace
