/*
 * Exercises the event lists of the server hub: adding and removing listeners, raising events, and
 * what happens when a listener is removed or destroyed around a raise. Screen is a listener that
 * keeps each text it receives and can unsubscribe another screen in the middle of a raise. The
 * lists are static and outlive a single test, so the fixture empties them on both sides of each
 * one.
 */
#include "server/server_callback.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

namespace {

using Hub = KOTRIL_ServerCallback;

struct Screen : Component {
    std::vector<std::string> seen;
    Ref<Screen> other;
    void Error(std::string text) { seen.push_back(text); }
    // Removes the other screen's entry while the hub is still walking the list that holds it.
    void DropOther(std::string text) {
        seen.push_back("drop " + text);
        if (other) Hub::OnLoginError.Remove(other.Get(), &Screen::Error);
    }
};

class ResultHub : public ::testing::Test {
protected:
    void SetUp() override { ClassEvents::ResetAll(); }
    // Runs before the driver member is destroyed, so the lists are emptied while the engine still
    // exists.
    void TearDown() override { ClassEvents::ResetAll(); }
    HeadlessDriver driver;
};

TEST_F(ResultHub, DuplicatesRunTwiceAndRemoveTakesOneCopy) {
    auto* screen = GameObject::Create("Screen")->AddComponent<Screen>();
    Hub::CallLoginError("nobody listens");
    Hub::OnLoginError.Remove(screen, &Screen::Error);  // never subscribed: nothing changes
    Hub::OnLoginError.Add(screen, &Screen::Error);
    Hub::OnLoginError.Add(screen, &Screen::Error);
    // The two entries each receive "a". One removal leaves a single entry for "b", and the second
    // leaves none for "c".
    Hub::CallLoginError("a");
    Hub::OnLoginError.Remove(screen, &Screen::Error);
    Hub::CallLoginError("b");
    Hub::OnLoginError.Remove(screen, &Screen::Error);
    Hub::CallLoginError("c");
    EXPECT_EQ(screen->seen, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(ResultHub, RaiseWalksTheListAsItStoodAndSkipsDestroyedOwners) {
    auto* first = GameObject::Create("First")->AddComponent<Screen>();
    auto* second = GameObject::Create("Second")->AddComponent<Screen>();
    first->other = second;
    // Order matters here: first is called before second and removes second's entry before its turn
    // comes. The raise of "x" still reaches second, because it walks the list as it stood at the
    // start, and only "y" misses it.
    Hub::OnLoginError.Add(first, &Screen::DropOther);
    Hub::OnLoginError.Add(second, &Screen::Error);
    Hub::CallLoginError("x");
    Hub::CallLoginError("y");
    EXPECT_EQ(first->seen, (std::vector<std::string>{"drop x", "drop y"}));
    EXPECT_EQ(second->seen, (std::vector<std::string>{"x"}));

    auto* gone = GameObject::Create("Gone")->AddComponent<Screen>();
    Hub::OnSavedDeckError.Add(gone, &Screen::Error);
    // Added after gone, so it also shows that skipping a destroyed owner does not end the walk.
    Hub::OnSavedDeckError.Add(second, &Screen::Error);
    Object::Destroy(gone->GetGameObject());
    Hub::CallSavedDeckError("late");  // the destroyed screen is still in memory until the frame ends
    EXPECT_TRUE(gone->seen.empty());
    driver.Step();
    Hub::CallSavedDeckError("later");  // and then freed: a call into it would be a use after free
    EXPECT_EQ(second->seen, (std::vector<std::string>{"x", "late", "later"}));
}

TEST_F(ResultHub, EachRaiserReachesItsOwnEvent) {
    std::string log;
    // The inner lambda accepts any arguments, so one helper fits events with different signatures.
    // It copies the name, because it outlives the call that made it, but refers to the one shared
    // log.
    auto note = [&log](const char* name) {
        return [&log, name](auto&&...) { log += std::string(name) + " "; };
    };
    // Only the addresses are used: each gives one subscription its own key, since there is no
    // component to act as owner.
    static int keys[12];
    Hub::OnRegisterDone.Add(nullptr, &keys[0], note("registered"));
    Hub::OnGameGetInfoBattle.Add(nullptr, &keys[1], note("info"));
    Hub::OnGameGetInfoBattleError.Add(nullptr, &keys[2], note("info-error"));
    Hub::OnGameBattleDownloadedPlayerCards.Add(nullptr, &keys[3], note("player"));
    Hub::OnGameBattleDownloadedPlayerCardsError.Add(nullptr, &keys[4], note("player-error"));
    Hub::OnGameBattleDownloadedOpponentCards.Add(nullptr, &keys[5], note("opponent"));
    Hub::OnGameBattleDownloadedOpponentCardsError.Add(nullptr, &keys[6], note("opponent-error"));
    Hub::OnGameBattleSaveResultMatch.Add(nullptr, &keys[7], note("saved"));
    Hub::OnGameBattleSaveResultMatchError.Add(nullptr, &keys[8], note("save-error"));
    Hub::OnGameCloseMatch.Add(nullptr, &keys[9], note("closed"));
    Hub::OnGameCloseMatchError.Add(nullptr, &keys[10], note("close-error"));
    Hub::OnCreateMatchStartGame.Add(nullptr, &keys[11],
                                    [&log](std::string id) { log += "start " + id + " "; });

    // The calls follow the order of the subscriptions above. A raiser that reached a wrong event,
    // or a second one, would change the words or their order in the log.
    Hub::CallResisterDone();
    Hub::CallGetInfoBattle(1, "a", 2, "b");
    Hub::CallGetInfoBattleError("e");
    // The Local raisers reach the Player events and the Remote raisers the Opponent events.
    Hub::CallGameBattleDownloadedLocalCards("c");
    Hub::CallGameBattleDownloadedLocalCardsError("e");
    Hub::CallGameBattleDownloadedRemoteCards("c");
    Hub::CallGameBattleDownloadedRemoteCardsError("e");
    Hub::CallSaveResultMatch();
    Hub::CallSaveResultMatchError("e");
    Hub::CallCloseMatch();
    Hub::CallCloseMatchError("e");
    Hub::CallCreateMatchStartGame("-2");
    EXPECT_EQ(
        log,
        "registered info info-error player player-error opponent opponent-error saved save-error closed "
        "close-error start -2 ");
    // The listeners refer to the local log, so they are dropped before it goes out of scope. This
    // also checks that a reset empties the lists.
    ClassEvents::ResetAll();
    EXPECT_TRUE(Hub::OnGameCloseMatch.Empty());
    EXPECT_TRUE(Hub::OnCreateMatchStartGame.Empty());
}

}  // namespace
