#pragma once
// The daily streak dialog: five steps of coins for playing on consecutive days. Shown, it reads the last
// step and its date (the server, offline the stored "daily"), draws the marks and the bar, shows the next
// step's coins popup and stores the new step with today's date. A day missed, or a day after the fifth
// step, starts the streak again. Closing hides the dialog, which is what the hall waits for.
//
// A step and its coins are one unit: offline both go into one commit; online the purchase keeper stores
// the step on the server and then credits the coins, and finishes what a kill or a lost reply cut short.
// The popup only counts the coin counter up.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class ProgressBar;

class KOTRIL_RewardFidelity : public Component {
public:
    struct DailyData {
        std::string _data;
        int _count = -1;
        bool _reset = false;
    };

    static constexpr int kSteps = 5;
    static constexpr int kTextTitle = 2210;
    static constexpr int kTextHint = 2211;
    static constexpr int kTextCollected = 2212;
    static constexpr int kTextDay1 = 2213;  // to 2217 for day 5
    static constexpr int kTextClose = 2218;

    // Child 0 of each: the step's coins popup (inactive until paid); child 1: its collected mark.
    std::vector<Ref<GameObject>> _rocks;
    CallbackList _onFinished;
    Ref<ProgressBar> _progressBar;
    bool _test = false;
    std::string _test_giorno = "18";
    std::string _currentDate;
    Ref<GameObject> _noRewardMessage;
    // The close control; it waits while a step's coins are being credited.
    Ref<GameObject> _close;

    static Template DialogTemplate();

    void Finished();
    void DeatroyAll();

    // The state a streak line ("date;step") stands for; `now` is handed over for an unreadable step.
    static DailyData ReadLine(const std::string& line, const std::string& now);
    // The day of the step a streak line says was collected; none for a line that holds no collected step.
    static std::optional<DateTime> CollectedDay(const std::string& line);
    static Routine __daily_get(Ref<KOTRIL_RewardFidelity> self, int userid,
                               std::shared_ptr<DailyData> result);
    // Stores the step paid with its coins.
    static Routine __daily_set(Ref<KOTRIL_RewardFidelity> self, int userid, std::string date, int count,
                               int coins);
    static Routine __syncGFX(Ref<KOTRIL_RewardFidelity> self, int counter);

protected:
    void OnEnable() override;

private:
    static Routine Streak(Ref<KOTRIL_RewardFidelity> self);
};
