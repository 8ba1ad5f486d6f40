/*
 * Shows the daily streak and pays the step that is due. Enabling the dialog starts the Streak
 * routine, which reads the last collected step from the server, from a step still waiting in the
 * purchase keeper or, offline, from PlayerPrefs, and counts the days since. One day later the next
 * step is paid, on the same day nothing is, and a longer gap, a reset or a finished row starts
 * again at the first step. Data that does not read becomes a state that pays nothing. The routines
 * hold the dialog by Ref because it may be destroyed while they wait.
 */
#include "shop/pieces/reward_fidelity.h"

#include <optional>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/audio_manager.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/request.h"
#include "shop/pieces/add_coins_popup.h"
#include "shop/pieces/purchase_keeper.h"
#include "shop/pieces/shop_dates.h"

namespace {

// Used offline only. It holds "date;step", the form the server's line has too, so ReadLine serves
// both.
constexpr const char* kDailyKey = "daily";

// Gives -1 when no player is logged on. Online, __daily_get then reads no streak and __daily_set
// pays nothing.
int PlayerId() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game && game->Player() ? game->Player()->GetID() : -1;
}

// Text of blanks alone gives an empty string, which is how __daily_get knows an empty reply. Past
// that test a character to keep exists, so the second search cannot fail.
std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The present moment, used as the date of a state that could not be read, so that Streak counts
// zero days and pays nothing.
std::string NowText() {
    return ShopDates::Text(Clock::Local());
}

// A fresh streak: today at midnight, no step, reset.
KOTRIL_RewardFidelity::DailyData NewStreak() {
    // The reset flag makes Streak begin at the first step whatever the date says.
    return {ShopDates::DayText(Clock::Local()), -1, true};
}

// Moves the object itself and not just the picture, so children are placed relative to it, as the
// bar's fill is.
Sprite* AddPicture(GameObject* g, const std::string& name, Vector2 size, Vector3 at, int order) {
    g->transform.SetLocalPosition(at);
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->sortingOrder = order;
    return s;
}

// The default order 123 lies over the pictures at 120 to 122; the labels that share their place
// with a picture at 124 pass 125.
TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, float size, const std::string& text,
                int order = 123) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->characterSize = size;
    t->text = text;
    t->sortingOrder = order;
    return t;
}

// A step: child 0 its coins popup, child 1 its collected mark, then its picture and captions.
GameObject* Step(GameObject* parent, int i) {
    auto* rock = GameObject::Create("Step" + std::to_string(i + 1), parent);
    // Spreads the steps evenly about the middle: step 0 at x -2.4, step 2 at 0 and step 4 at 2.4.
    rock->transform.SetLocalPosition({-2.4f + 1.2f * static_cast<float>(i), -0.05f, -0.1f});
    GameObject* popupObject = Instantiate(KOTRIL_AddCoinsPopup::PopupTemplate(), rock);
    popupObject->SetName("Coins");
    auto* popup = popupObject->GetComponent<KOTRIL_AddCoinsPopup>();
    popup->_autoPlay = true;
    popup->_autoPlayValueFromConfig = i + 1;
    popup->_autoDestroy = false;
    // Kept inactive because it is set to play by itself; Streak activates it once its listener is
    // in place.
    popupObject->SetActive(false);
    auto* mark = GameObject::Create("Collected", rock);
    AddPicture(mark, "TickOn", {0.5f, 0.5f}, {0.3f, 0.0f, -0.2f}, 124)->showLabel = false;
    mark->SetActive(false);
    AddPicture(GameObject::Create("Picture", rock), "Coin", {0.9f, 0.9f}, {0, 0.2f, 0}, 122)->showLabel =
        false;
    // The texts of the days must have consecutive ids, starting at kTextDay1.
    Label(rock, "Day", {0, 0.9f, -0.1f}, 0.22f, Util_Texts::getText(KOTRIL_RewardFidelity::kTextDay1 + i));
    // Asks with the same number the popup got above, so the amount under the step agrees with the
    // one the popup counts and Streak credits. A step without an amount shows +0.
    const int coins = KOTRIL_AddCoinsPopup::AutoPlayAmount(i + 1, 0).value_or(0);
    Label(rock, "Amount", {0, -0.5f, -0.1f}, 0.25f, "+" + std::to_string(coins));
    return rock;
}

}  // namespace

Template KOTRIL_RewardFidelity::DialogTemplate() {
    return Template("Daily", [](GameObject* parent) {
        auto* g = GameObject::Create("Daily", parent);
        g->transform.SetLocalPosition({0, 0, -3});
        auto* dialog = g->AddComponent<KOTRIL_RewardFidelity>();
        // Child 0, shown once the streak is read.
        auto* panel = GameObject::Create("Panel", g);
        // From the top: the title, the hint (two lines at most), the days, the bar, the collected note on a
        // line of its own, and Close under it.
        AddPicture(GameObject::Create("skin", panel), "DailyPanel", {7.4f, 5.4f}, {0, 0, 0}, 120)->showLabel =
            false;
        Label(panel, "Title", {0, 2.3f, -0.1f}, 0.4f, Util_Texts::getText(kTextTitle));
        Label(panel, "Hint", {0, 1.75f, -0.1f}, 0.22f, Util_Texts::getText(kTextHint))->maxWidth = 6.6f;
        // The place in _rocks is the step number, from 0; __syncGFX and Streak both index it that
        // way.
        for (int i = 0; i < kSteps; ++i) dialog->_rocks.emplace_back(Step(panel, i));
        auto* barObject = GameObject::Create("Bar", panel);
        AddPicture(barObject, "BarSkin", {5.2f, 0.3f}, {0, -1.05f, -0.1f}, 121)->showLabel = false;
        auto* fill = GameObject::Create("Fill", barObject);
        Sprite* fillSprite = AddPicture(fill, "BarFill", {5.2f, 0.24f}, {0, 0, -0.05f}, 122);
        fillSprite->showLabel = false;
        auto* bar = barObject->AddComponent<ProgressBar>();
        bar->clippedFill = fillSprite;
        dialog->_progressBar = bar;
        TextMesh* collected =
            Label(panel, "NoReward", {0, -1.55f, -0.2f}, 0.24f, Util_Texts::getText(kTextCollected), 125);
        collected->maxWidth = 6.8f;
        dialog->_noRewardMessage = collected->GetGameObject();
        dialog->_noRewardMessage->SetActive(false);
        panel->SetActive(false);
        // Takes the touches meant for the hall while the dialog is up.
        auto* back = GameObject::Create("Background", g);
        // The veil has the size of the collider below, 40 by 20, so the darkened area is also the
        // area that takes touches.
        Sprite* veil = AddPicture(back, "Background", {40, 20}, {0, 0, 0.5f}, 119);
        veil->color = {0, 0, 0, 0.6f};
        veil->showLabel = false;
        back->AddComponent<BoxCollider>()->size = {40, 20, 0};
        back->AddComponent<TouchItem>();
        // Belongs to the dialog and not to the panel, so the player can close it while the panel
        // is still hidden and the streak is being read.
        auto* close = GameObject::Create("Close", g);
        AddPicture(close, "ButtonClose", {1.6f, 0.6f}, {0, -2.25f, -0.3f}, 124)->showLabel = false;
        close->AddComponent<BoxCollider>()->size = {1.6f, 0.6f, 0};
        close->AddComponent<TouchItem>()->OnClick.Add(dialog, &KOTRIL_RewardFidelity::DeatroyAll);
        Label(close, "Text", {0, 0, -0.1f}, 0.26f, Util_Texts::getText(kTextClose), 125)->color =
            Color::Black();
        dialog->_close = close;
        return g;
    });
}

// Each enabling starts a new routine, so a dialog shown again reads the streak afresh.
void KOTRIL_RewardFidelity::OnEnable() {
    StartRoutine(Streak(Ref<KOTRIL_RewardFidelity>(this)));
}

void KOTRIL_RewardFidelity::Finished() {
    _onFinished.Invoke();
}

// Only hides the dialog, then tells the listeners. Finished tells them too but leaves the dialog
// as it is.
void KOTRIL_RewardFidelity::DeatroyAll() {
    GetGameObject()->SetActive(false);
    _onFinished.Invoke();
}

// Turns "date;step" into a state and ignores what follows a second semicolon. A step of 0 or more
// keeps its date, and a negative one asks for a new streak. A missing or unreadable number gets
// the date in now and no reset, which Streak takes for a step collected today, so a broken line
// pays nothing.
KOTRIL_RewardFidelity::DailyData KOTRIL_RewardFidelity::ReadLine(const std::string& line,
                                                                 const std::string& now) {
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) return {now, -1, false};
    const std::size_t end = line.find(';', semicolon + 1);
    // In "D;12;x" the semicolons stand at 1 and 4, so the step has 4 - 1 - 1 = 2 characters, "12".
    // Without a second semicolon npos takes the rest of the line.
    const std::string step = line.substr(semicolon + 1, end == std::string::npos ? end : end - semicolon - 1);
    const std::optional<int> count = KOTRIL_Request::ParseInt(step);
    if (!count) return {now, -1, false};
    if (*count < 0) return {now, -1, true};
    return {Trim(line.substr(0, semicolon)), *count, false};
}

std::optional<DateTime> KOTRIL_RewardFidelity::CollectedDay(const std::string& line) {
    // The empty date does not reach Parse: the results that carry it have step -1, and the next
    // test turns them away.
    const DailyData state = ReadLine(Trim(line), "");
    if (state._reset || state._count < 0) return std::nullopt;
    return ShopDates::Parse(state._data);
}

Routine KOTRIL_RewardFidelity::__daily_get(Ref<KOTRIL_RewardFidelity> self, int userid,
                                           std::shared_ptr<DailyData> result) {
    co_await EndOfFrame();
    Log::Info("*** WWW:__reward_fidelity");
    if (!self) co_return;
    std::string line;
    if (!KOTRIL_GameData::OFFLINE) {
        // Without a streak read nothing is paid and nothing is stored: the step is unreadable.
        if (userid < 0) {
            DebugConsole::LogError("daily: no player logged on");
            *result = {NowText(), -1, false};
            co_return;
        }
        // A step paid here that the server does not show yet is the last one collected.
        KOTRIL_PurchaseKeeper::Resume();
        // Asked before the server, which would still show the step before this one, so that the
        // same step would fall due again. The waiting line goes through ReadLine like a reply:
        // dated today it pays nothing, dated yesterday it lets the next step follow.
        if (KOTRIL_PurchaseKeeper* keeper = KOTRIL_PurchaseKeeper::Existing())
            if (std::optional<std::string> waiting = keeper->StreakWaiting(userid)) {
                Log::Info("daily: a step waits for the server, " + *waiting);
                *result = ReadLine(*waiting, NowText());
                co_return;
            }
        HttpTransfer transfer = KOTRIL_Request::Post(
            KOTRIL_Urls::kDailyGet, {{"user_id", std::to_string(userid)}, {"date", self->_currentDate}});
        co_await *transfer;
        const RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        // A failed request leaves the streak unknown, so nothing is paid. The empty reply below is
        // different: the server did answer, and a new streak starts.
        if (reply.error) {
            DebugConsole::LogError(*reply.error);
            Log::Error("daily: " + *reply.error);
            *result = {NowText(), -1, false};
            co_return;
        }
        if (Trim(reply.text).empty()) {
            DebugConsole::LogError("daily: empty streak");
            *result = NewStreak();
            co_return;
        }
        Log::Info(Log::Excerpt(reply.text));
        line = Trim(reply.text);
    } else {
        line = PlayerPrefs::GetString(kDailyKey);
        // The step -1 makes ReadLine report a reset, so a first offline visit starts at the first
        // step.
        if (line.empty()) line = ShopDates::DayText(Clock::Local()) + ";-1";
    }
    *result = ReadLine(line, NowText());
}

Routine KOTRIL_RewardFidelity::__daily_set(Ref<KOTRIL_RewardFidelity> self, int userid, std::string date,
                                           int count, int coins) {
    co_await EndOfFrame();
    Log::Info("*** WWW:__reward_fidelity");
    // Nothing has been stored yet, so a dialog destroyed by now leaves both the step and its coins
    // untouched.
    if (!self) co_return;
    if (KOTRIL_GameData::OFFLINE) {
        // One commit: the step is stored if and only if its coins are.
        PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins", 0) + coins);
        PlayerPrefs::SetString(kDailyKey, date + ";" + std::to_string(count));
        PlayerPrefs::Save();
        co_return;
    }
    // Kept in the purchase record before anything is sent: the store, then the credit.
    if (userid >= 0) KOTRIL_PurchaseKeeper::Instance()->PayStreak(userid, date, count, coins);
}

// The counter is the last collected step, from 0, or -1 for none: 2 marks the first three steps
// and sets the bar to 0.5. The loop also stops at the last existing step, because a step read from
// outside can be larger.
Routine KOTRIL_RewardFidelity::__syncGFX(Ref<KOTRIL_RewardFidelity> self, int counter) {
    if (!self) co_return;
    for (int i = 0; i < static_cast<int>(self->_rocks.size()) && i <= counter; ++i) {
        GameObject* rock = self->_rocks[static_cast<std::size_t>(i)].Get();
        if (rock && rock->ChildCount() > 1) rock->GetChild(1)->SetActive(true);
    }
    if (self->_progressBar) self->_progressBar->SetValue(static_cast<float>(counter) * 0.25f);
    // The panel appears only after its marks and bar are set, so it is not seen half filled.
    if (self->GetGameObject()->ChildCount() > 0) self->GetGameObject()->GetChild(0)->SetActive(true);
    co_await EndOfFrame();
}

Routine KOTRIL_RewardFidelity::Streak(Ref<KOTRIL_RewardFidelity> self) {
    // Taken once, so the streak is read and paid for the same player even if another logs on
    // during the waits.
    const int id = PlayerId();
    // Shared with __daily_get, which fills it; either routine may end first without leaving the
    // other a dead pointer.
    auto state = std::make_shared<DailyData>();
    co_await __daily_get(self, id, state);
    if (!self) co_return;
    Util_AudioManager::Play("VinciCartaSpeciale");

    DateTime today = Clock::Local();
    if (self->_test)
        if (std::optional<int> day = KOTRIL_Request::ParseInt(self->_test_giorno)) today.day = *day;
    today.hour = today.minute = today.second = 0;
    // This midnight date is what __daily_set stores with the step, so a visit tomorrow counts
    // exactly one day.
    self->_currentDate = ShopDates::Text(today);
    Log::Info("daily: today " + self->_currentDate);

    int counter = state->_count;
    // Stays zero when the date does not read, which leads to the branch that pays nothing unless a
    // reset was asked for.
    long long days = 0;
    if (const std::optional<DateTime> last = ShopDates::Parse(state->_data)) {
        // The division cuts toward zero. Yesterday's midnight gives 86400 / 86400 = 1, and a time
        // later today, such as 15:00 from NowText, gives -54000 / 86400 = 0, which is still today.
        days = (ShopDates::Seconds(today) - ShopDates::Seconds(*last)) / 86400;
    } else {
        // As an unreadable step: the marks stay empty and today counts as collected.
        DebugConsole::LogWarning("daily: unreadable date \"" + Log::Excerpt(state->_data) + "\"");
        counter = -1;
    }

    // Taken for a step already collected today and for a streak that could not be read: the known
    // marks are shown, then the note, and nothing is stored.
    if (!state->_reset && days == 0) {
        co_await __syncGFX(self, counter);
        co_await WaitForSeconds(1.0f);
        if (!self) co_return;
        if (self->_noRewardMessage) self->_noRewardMessage->SetActive(true);
        co_return;
    }
    // Past the fifth step a new streak starts; a step read from outside may be as large as an int holds.
    if (state->_reset || days != 1 || counter >= kSteps - 1) counter = -1;
    // Shows the streak as it stood before today's step; the bar grows from there.
    co_await __syncGFX(self, counter);

    // Paying: the close control waits until the popup has counted the coins up.
    if (self->_close) self->_close->SetActive(false);
    co_await WaitForSeconds(1.0f);
    if (!self) co_return;
    // The counter is at most kSteps - 2 here, so this is a step that exists: 0 for a new streak, 3
    // when step 2 was collected yesterday.
    const int value = counter + 1;
    // The first step has no stretch of bar leading to it. For step 3 the bar runs from 0.5 to 0.75
    // at a full bar a second, so in a quarter of a second, and min stops it exactly at the end.
    if (value >= 1 && self->_progressBar) {
        const float end = static_cast<float>(value) * 0.25f;
        float bar = static_cast<float>(value - 1) * 0.25f;
        // Tested on every turn, since the dialog or its bar may be destroyed during any of these
        // frames.
        while (self && self->_progressBar && bar < end) {
            bar = std::min(end, bar + Time::deltaTime);
            self->_progressBar->SetValue(bar);
            co_await EndOfFrame();
        }
        if (!self) co_return;
    }
    GameObject* rock = value < static_cast<int>(self->_rocks.size())
                           ? self->_rocks[static_cast<std::size_t>(value)].Get()
                           : nullptr;
    GameObject* popupObject = rock && rock->ChildCount() > 0 ? rock->GetChild(0) : nullptr;
    auto* popup = popupObject ? popupObject->GetComponent<KOTRIL_AddCoinsPopup>() : nullptr;
    // The coins the popup shows; they are credited with the step, and the popup only counts them up.
    const int coins =
        popup ? KOTRIL_AddCoinsPopup::AutoPlayAmount(popup->_autoPlayValueFromConfig, popup->_autoPlayValue)
                    .value_or(0)
              : KOTRIL_AddCoinsPopup::AutoPlayAmount(value + 1, 0).value_or(0);
    if (popup) {
        popup->_alreadyCredited = true;
        // A copy for the listener, which then needs nothing of the dialog but its button and does
        // nothing when that is gone.
        Ref<GameObject> close = self->_close;
        popup->OnFinished.AddListener(
            [close] {
                if (close) close->SetActive(true);
            },
            self.Get());
        // Comes after the flag and the listener: the popup plays by itself once active, and its
        // end must find them set.
        popupObject->SetActive(true);
    } else {
        Log::Error("daily: step " + std::to_string(value) + " has no coins popup");
        // No popup will report its end, so the button has to come back now, or it would stay
        // hidden.
        if (self->_close) self->_close->SetActive(true);
    }
    // Does not wait for the popup to finish, so closing the dialog after the count finds the step
    // already handed over.
    co_await __daily_set(self, id, self->_currentDate, value, coins);
}
