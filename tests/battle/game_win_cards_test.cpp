// The prize popups of the match on a fixed step: the fixed card without a server, the prize from the
// loopback server, and the roads that finish without a card.
#include <functional>

#include "battle/game_win_black_card.h"
#include "battle/game_win_special_card.h"
#include "cards/card_black_entity.h"
#include "cards/card_special_entity.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "server/server_fixture.h"

namespace {

// The first field is the card's id, which the online test reads back as 903 through
// Properties()->ID(); the black line carries 904. The ids differ, so a prize shown by the wrong
// popup would be noticed.
constexpr const char* kSpecialPrize = "@903@s@4532@all2@sp_all@bg_special@2@2@1@1@1@1@0@0@0@0@0@1";
constexpr const char* kBlackPrize = "@904@b@4538@bkfz@bk_forza@bg_black@3@3@1@1@1@1@0@0@0@2@2@1";

// Open notes the clock, RunTo steps against that note, and Cards reads what a popup has laid under
// its Card object.
class GameWinCardsTest : public ServerFixture {
protected:
    template <typename Popup>
    Popup* Open() {
        // The clock is read right after the instantiation with no frame in between, so t = 0 is
        // the opening itself. A second Open moves the origin that RunTo counts from.
        GameObject* object = Instantiate(Popup::Popup());
        opened = Time::timeAsDouble;
        return object->GetComponent<Popup>();
    }
    // Steps to t seconds after the opening, polling the loopback sockets on the way.
    void RunTo(double t) {
        // The slack of 1e-4 s absorbs rounding in the summed frame times; without it a clock a
        // hair below t would cost one extra frame. A time already passed steps nothing.
        while (Time::timeAsDouble - opened < t - 1e-4) {
            Http::WaitAndPoll(1);
            driver->Step(1);
        }
    }
    // The list is a snapshot of raw pointers, so the tests call this again after stepping. The
    // popup needs a child named Card even while no prize lies in it.
    static std::vector<GameObject*> Cards(Component* popup) {
        return popup->GetGameObject()->Find("Card")->Children();
    }

    double opened = 0;
};

TEST_F(GameWinCardsTest, WithoutServerTheSpecialPopupShowsThePrehistoricCardAndIsDoneAfterTwoSeconds) {
    // The control object goes first and a frame runs before the opening, so the popup starts with
    // no server side to ask.
    Object::Destroy(control->GetGameObject());
    driver->Step(1);
    auto* popup = Open<KOTRIL_GameWinSpecialCard>();
    driver->Step(1);
    ASSERT_EQ(Cards(popup).size(), 1u);
    auto* view = Cards(popup)[0]->GetComponent<KOTRIL_CardSpecialEntity>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Properties()->Type(), KOTRIL_CardProperties::AAcard_Type::kSpecial_Power_5_Prehistoric);
    // The card comes out turned, and the same flag must be false once the popup is done, which
    // shows that the flip ran.
    EXPECT_TRUE(view->_turned);
    EXPECT_EQ(view->GetPriority(), 100);
    // The sample times bracket the changes: 0.95 and 1.1 stand around the turn at 1 s, 1.95 and
    // 2.1 around the end at 2 s.
    RunTo(0.95);
    EXPECT_EQ(popup->GetState(), KOTRIL_GameWinSpecialCard::State::kWaiting);
    RunTo(1.1);
    EXPECT_EQ(popup->GetState(), KOTRIL_GameWinSpecialCard::State::kTurnCard);
    EXPECT_GT(Cards(popup)[0]->transform.LocalScale().x, 0.5f);  // the pulse
    RunTo(1.95);
    EXPECT_FALSE(popup->IsDone());
    RunTo(2.1);
    EXPECT_TRUE(popup->IsDone());
    EXPECT_FALSE(view->_turned);
    // Half a second past the end the pulse must have settled on the resting scale of 0.5 exactly,
    // not near it.
    RunTo(2.6);
    EXPECT_FLOAT_EQ(Cards(popup)[0]->transform.LocalScale().x, 0.5f);
    ASSERT_TRUE(view->_objectBackground);
    auto* background = view->_objectBackground->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(background && background->sprite);
    EXPECT_EQ(background->sprite->name, "special_preistorici");
}

TEST_F(GameWinCardsTest, WithoutServerTheBlackPopupShowsNothingAndWaits) {
    Object::Destroy(control->GetGameObject());
    driver->Step(1);
    auto* popup = Open<KOTRIL_GameWinBlackCard>();
    // Six seconds outlast the two waits of 2 s a black popup takes with a card, so an empty list
    // here is not just a late one.
    RunTo(6);
    EXPECT_TRUE(Cards(popup).empty());
    EXPECT_EQ(popup->GetState(), KOTRIL_GameWinBlackCard::State::kWaiting);
}

TEST_F(GameWinCardsTest, OnlinePrizesShowTheServersCardOncePerRequest) {
    LogOn(7);
    server->Reply(Script("deck_special.php"),
                  std::string("<result><error id=\"0\"/><card value=\"") + kSpecialPrize + "\"/></result>");
    server->Reply(Script("deck_black.php"),
                  std::string("<result><error id=\"0\"/><card value=\"") + kBlackPrize + "\"/></result>");
    auto* special = Open<KOTRIL_GameWinSpecialCard>();
    auto* black = Open<KOTRIL_GameWinBlackCard>();
    // Both cards must be out before the answers are raised again, or a raised line would be the
    // first prize and not a repeat.
    ASSERT_TRUE(RunUntil([&] { return !Cards(special).empty() && !Cards(black).empty(); }, 300));
    // The clock is read after the frame that showed the cards, when a little of the first wait may
    // be gone; hence 3.9 s below and not 4.
    const double arrived = Time::timeAsDouble;
    // A repeated answer (another screen's request) is not a second prize.
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Raise(kSpecialPrize);
    KOTRIL_ServerCallback::OnGameGetBlackCard.Raise(kBlackPrize);
    ASSERT_TRUE(RunUntil([&] { return black->IsDone(); }, 400));
    EXPECT_GE(Time::timeAsDouble - arrived, 3.9);  // the black popup waits 2 s twice
    EXPECT_TRUE(special->IsDone());
    EXPECT_EQ(FormsTo("deck_special.php"), (std::vector<std::string>{"user_id=7&version=1"}));
    EXPECT_EQ(FormsTo("deck_black.php"), (std::vector<std::string>{"user_id=7&version=1"}));
    ASSERT_EQ(Cards(special).size(), 1u);
    ASSERT_EQ(Cards(black).size(), 1u);
    EXPECT_EQ(Cards(special)[0]->GetComponent<KOTRIL_CardSpecialEntity>()->Properties()->ID(), 903);
    auto* blackView = Cards(black)[0]->GetComponent<KOTRIL_CardBlackEntity>();
    EXPECT_EQ(blackView->Properties()->ID(), 904);
    EXPECT_FALSE(blackView->_turned);
}

TEST_F(GameWinCardsTest, PopupsFinishWithoutACardWhenThePrizeCannotComeOrDoesNotRead) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Posts expected at each of the two scripts; 1 also means that a failed request is not
        // tried again.
        int requests;
    };
    // The case without a player has to stay first: nothing in the loop logs off, so player 7
    // remains logged on from the second case.
    const Case cases[] = {
        {"no player logged on", [] {}, 0},
        {"server error",
         [&] {
             LogOn(7);
             server->Fail(Script("deck_special.php"), 500);
             server->Fail(Script("deck_black.php"), 500);
         },
         1},
        {"error code",
         [&] {
             LogOn(7);
             server->Reply(Script("deck_special.php"), "<result><error id=\"-3\"/></result>");
             server->Reply(Script("deck_black.php"), "<result><error id=\"-3\"/></result>");
         },
         1},
        {"line that does not read",
         [&] {
             // The error id is 0, so the answer itself succeeds and the failure is left to the
             // card line, whose id x is not a number.
             LogOn(7);
             server->Reply(Script("deck_special.php"),
                           "<result><error id=\"0\"/><card value=\"@x@s@1\"/></result>");
             server->Reply(Script("deck_black.php"),
                           "<result><error id=\"0\"/><card value=\"@x@b@1\"/></result>");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are per case; without this the third case would find two posts where it
        // expects one.
        server->ClearRequests();
        c.arrange();
        auto* special = Open<KOTRIL_GameWinSpecialCard>();
        auto* black = Open<KOTRIL_GameWinBlackCard>();
        EXPECT_TRUE(RunUntil([&] { return special->IsDone() && black->IsDone(); }, 300));
        EXPECT_TRUE(Cards(special).empty());
        EXPECT_TRUE(Cards(black).empty());
        EXPECT_EQ(FormsTo("deck_special.php").size(), static_cast<std::size_t>(c.requests));
        EXPECT_EQ(FormsTo("deck_black.php").size(), static_cast<std::size_t>(c.requests));
        // The prize events are class-wide, so popups left open would still hear the answers meant
        // for the next case.
        Object::Destroy(special->GetGameObject());
        Object::Destroy(black->GetGameObject());
    }
}

TEST_F(GameWinCardsTest, AnEventWhileThePopupIsDisabledIsIgnored) {
    LogOn(7);
    // The hung reply keeps the real prize away, so a card can come only from the events raised by
    // hand.
    server->Hang(Script("deck_special.php"), 30);
    auto* popup = Open<KOTRIL_GameWinSpecialCard>();
    ASSERT_TRUE(RunUntil([&] { return FormsTo("deck_special.php").size() == 1; }, 300));
    popup->GetGameObject()->SetActive(false);
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Raise(kSpecialPrize);
    driver->Step(1);
    EXPECT_TRUE(Cards(popup).empty());
    popup->GetGameObject()->SetActive(true);
    // The same line is taken this time, so the ignored event was not counted as the popup's one
    // prize.
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Raise(kSpecialPrize);
    driver->Step(1);
    EXPECT_EQ(Cards(popup).size(), 1u);
}

}  // namespace
