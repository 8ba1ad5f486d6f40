// A step of the daily streak is one unit: the coins go up if and only if the step paid is stored where the
// game reads it (offline the stored "daily", online the server's streak), and a kill at any frame of the
// dialog, or a failed, lost or garbled reply to any of its requests, completes the step or leaves it
// unpaid. Nothing is paid twice: the next start finds the step collected, or pays it once.
//
// Each case starts from a streak whose second step (index 1) was paid yesterday, so the dialog pays the
// third step, DAILY_REWARD_3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/render/camera.h"
#include "purchase_unit_fixture.h"
#include "shop/pieces/reward_fidelity.h"

namespace {

using Fault = FakeEconomy::Fault;

// 2026-12-27 10:30:00 UTC, and a day.
constexpr std::int64_t kToday = 1'798'367'400;
constexpr std::int64_t kDay = 24 * 3600;
const std::string kYesterday = "2026/12/26 00:00:00;1";
const std::string kPaidToday = "2026/12/27 00:00:00;2";
constexpr int kStep = 2;
constexpr int kReward = 40;

// The requests of a paid step online, in the order they go: the dialog's streak read, the store of the
// step, its read back, the balance read that later judges the credit, and the credit.
const char* const kRequests[] = {"daily_get.php (the dialog's)", "daily_set.php", "daily_get.php",
                                 "get_coins.php", "add_coins.php"};

std::string ScriptOf(const std::string& request) {
    return request.substr(0, request.find(' '));
}
bool TheDialogsRead(const std::string& request) {
    return request.find(' ') != std::string::npos;
}

class DailyUnit : public PurchaseUnitFixture {
protected:
    void SetUp() override {
        PurchaseUnitFixture::SetUp();
        Clock::SetUnixSeconds(kToday);
        PlayerPrefs::SetString("daily", kYesterday);
        PlayerPrefs::Save();
        economy->SetStreak(kYesterday + "\n");
    }
    void TearDown() override {
        dialog = nullptr;
        PurchaseUnitFixture::TearDown();
        Clock::UseSystem();
    }

    // A start of the game up to the daily dialog shown over a screen with a coin counter, a player logged on.
    void OpenDaily(bool online) {
        dialog = nullptr;
        StartGame(online, [] {
            SceneManager::Register("DailyTest", [] {
                auto* cam = GameObject::Create("Camera");
                cam->transform.SetLocalPosition({0, 0, -10});
                cam->SetTag("MainCamera");
                cam->AddComponent<Camera>();
                Instantiate(ScreenTemplates::CoinCounter());
            });
        });
        ASSERT_TRUE(driver->Boot("DailyTest"));
        GameObject* g = Instantiate(KOTRIL_RewardFidelity::DialogTemplate());
        g->SetActive(true);
        dialog = g->GetComponent<KOTRIL_RewardFidelity>();
    }
    // The same, online, stepped until `request` (of kRequests) is the next one to go out.
    void OpenDailyBefore(const std::string& request) {
        OpenDaily(true);
        // The dialog's read goes out at the end of its first frame; the others once it has drawn the streak.
        if (!TheDialogsRead(request)) {
            ASSERT_TRUE(RunUntil([this] { return PanelShown(); }, 10));
        }
    }

    // The step whose popup is shown; -1 for none.
    int Shown() const {
        for (std::size_t i = 0; i < dialog->_rocks.size(); ++i)
            if (dialog->_rocks[i]->GetChild(0)->ActiveSelf()) return static_cast<int>(i);
        return -1;
    }
    bool PanelShown() const { return dialog->GetGameObject()->GetChild(0)->ActiveSelf(); }
    // Runs the open dialog to its end: the already-collected message, or the popup of the step it pays
    // risen and the close control back. The step paid; -1 for none, -2 when the dialog never ended.
    int RunDialog() {
        int paid = -1;
        const bool ended = RunUntil(
            [&] {
                paid = std::max(paid, Shown());
                return dialog->_noRewardMessage->ActiveSelf() ||
                       (paid >= 0 && Shown() < 0 && dialog->_close->ActiveSelf());
            },
            10);
        return ended ? paid : -2;
    }

    // A new start with the stored preferences and the server's streak as each case begins.
    void Restart() {
        PlayerPrefs::SetString("daily", kYesterday);
        PlayerPrefs::SetInt("coins", kCoins);
        PlayerPrefs::Save();
    }

    KOTRIL_RewardFidelity* dialog = nullptr;
};

// Offline: killed at frames all through the dialog, the stored balance and streak hold the step and its
// coins or neither, and the next start pays what is left once.
TEST_F(DailyUnit, OfflineAKillAtAnyFrameFindsTheStepAndItsCoinsOrNeither) {
    // A run without a kill tells the frames of the dialog's stages: the popup shown, the dialog ended.
    OpenDaily(false);
    int popupAt = -1, frames = 0;
    for (; frames < 600 && !(popupAt >= 0 && Shown() < 0); ++frames) {
        if (popupAt < 0 && Shown() >= 0) popupAt = frames;
        Step(1);
    }
    ASSERT_GE(popupAt, 0);
    ASSERT_EQ(PlayerPrefs::GetInt("coins", 0), kCoins + kReward);
    ASSERT_EQ(PlayerPrefs::GetString("daily"), kPaidToday);

    // Every frame around the popup's showing and its commit, and every fifth through the whole dialog.
    std::vector<int> kills;
    for (int f = 0; f <= frames + 10; ++f)
        if (f % 5 == 0 || std::abs(f - popupAt) <= 3) kills.push_back(f);
    for (int kill : kills) {
        SCOPED_TRACE("killed at frame " + std::to_string(kill) + ", the popup shows at " +
                     std::to_string(popupAt));
        Kill();
        Restart();
        OpenDaily(false);
        Step(kill);
        Kill();
        const bool stored = PlayerPrefs::GetString("daily") == kPaidToday;
        EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), stored ? kCoins + kReward : kCoins);
        EXPECT_EQ(PlayerPrefs::GetString("daily"), stored ? kPaidToday : kYesterday);

        // The next start: the step collected, or paid now; either way paid once.
        OpenDaily(false);
        EXPECT_EQ(RunDialog(), stored ? -1 : kStep);
        Step(60);
        EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), kCoins + kReward);
        EXPECT_EQ(PlayerPrefs::GetString("daily"), kPaidToday);
    }
}

std::string CaseName(const std::string& request, const std::string& what) {
    std::string name = (TheDialogsRead(request) ? "read_" : "") + ScriptOf(request) + "_" + what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct FaultCase {
    std::string request;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.request << " " << FakeEconomy::Name(c.fault);
}

class DailyFaults : public DailyUnit, public ::testing::WithParamInterface<FaultCase> {};

std::vector<FaultCase> FaultCases() {
    std::vector<FaultCase> cases;
    for (const char* request : kRequests)
        for (Fault fault : {Fault::kFailed, Fault::kCut, Fault::kLostReply, Fault::kGarbledReply,
                            Fault::kFailedReply, Fault::kRefused})
            cases.push_back({request, fault});
    return cases;
}

// A fault on one request: a streak that cannot be read pays nothing; any later fault ends with the step
// stored on the server and its coins credited there, once. The client's own stored balance and streak stay
// as they were, and the next start the same day finds the step collected.
TEST_P(DailyFaults, EndWithTheStepAndItsCoinsOnTheServerOrNeither) {
    const FaultCase& c = GetParam();
    const bool read = TheDialogsRead(c.request);
    OpenDailyBefore(c.request);
    economy->Inject(ScriptOf(c.request), c.fault);
    EXPECT_EQ(RunDialog(), read ? -1 : kStep);
    ASSERT_TRUE(Settle()) << "the purchase record still holds "
                          << KOTRIL_PurchaseRecord::Write(KOTRIL_PurchaseKeeper::Existing()->Entries());
    EXPECT_EQ(economy->Coins(), read ? kCoins : kCoins + kReward);
    EXPECT_EQ(economy->Streak(), read ? kYesterday + "\n" : kPaidToday);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), kCoins);
    EXPECT_EQ(PlayerPrefs::GetString("daily"), kYesterday);

    if (read) return;
    OpenDaily(true);
    EXPECT_EQ(RunDialog(), -1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(economy->Coins(), kCoins + kReward);
}

INSTANTIATE_TEST_SUITE_P(EachRequest, DailyFaults, ::testing::ValuesIn(FaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return CaseName(info.param.request, FakeEconomy::Name(info.param.fault));
                         });

struct KillCase {
    std::string request;
    bool done;  // the held request reached the server, which did its part
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << "killed during " << c.request << (c.done ? ", done" : ", not done");
}

std::vector<KillCase> KillCases() {
    std::vector<KillCase> cases;
    for (const char* name : kRequests) {
        const std::string request = name;
        cases.push_back({request, true});
        if (request == "daily_set.php" || request == "add_coins.php") cases.push_back({request, false});
    }
    return cases;
}

class DailyKills : public DailyUnit, public ::testing::WithParamInterface<KillCase> {};

// Killed while a request is out; the next start pays the step if it was never paid, or finds it collected
// and completes what the kill cut, once the player is logged on.
TEST_P(DailyKills, TheNextStartPaysTheStepOnce) {
    const KillCase& c = GetParam();
    const bool read = TheDialogsRead(c.request);
    OpenDailyBefore(c.request);
    economy->Hold(ScriptOf(c.request));
    ASSERT_TRUE(RunUntil([this] { return economy->Holding(); }, 10));
    Kill();
    if (!c.done) economy->Inject(ScriptOf(c.request), Fault::kCut);
    economy->Release();

    OpenDaily(true);
    EXPECT_EQ(RunDialog(), read ? kStep : -1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(economy->Coins(), kCoins + kReward);
    EXPECT_EQ(economy->Streak(), kPaidToday);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), kCoins);
}

INSTANTIATE_TEST_SUITE_P(EachRequest, DailyKills, ::testing::ValuesIn(KillCases()),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return CaseName(info.param.request, info.param.done ? "done" : "not_done");
                         });

// A step the server does not take stays the last one collected: the same day nothing more is paid, the next
// day the streak goes on from it, and once the server takes the stores both steps are its own, each with
// its coins.
TEST_F(DailyUnit, StepsTheServerDoesNotTakeYetCountAsCollected) {
    economy->Inject("daily_set.php", Fault::kFailed, 1000);
    OpenDaily(true);
    EXPECT_EQ(RunDialog(), kStep);
    Step(60 * 6);
    EXPECT_EQ(economy->Streak(), kYesterday + "\n");
    EXPECT_EQ(economy->Coins(), kCoins) << "no coins before the step is the server's";

    OpenDaily(true);
    EXPECT_EQ(RunDialog(), -1);
    Clock::SetUnixSeconds(kToday + kDay);
    OpenDaily(true);
    EXPECT_EQ(RunDialog(), kStep + 1);
    EXPECT_EQ(economy->Coins(), kCoins);

    economy->Inject("daily_set.php", Fault::kNone, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(economy->Streak(), "2026/12/28 00:00:00;3");
    EXPECT_EQ(economy->Coins(), kCoins + kReward + 100);
}

}  // namespace
