// The black-card prize popup on a fixed step: its timed steps, online against the loopback server and
// offline, and the collection after.
#include "cards/win_black_card.h"

#include <pugixml.hpp>

#include "cards/card_black_entity.h"
#include "foundation/texts.h"
#include "platform/engine/time.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_fixture.h"

namespace {

// Opens the prize popup by activating its object and follows it by game time from that moment: the
// prize text at 2 s, the card at 3 s, its turn at 5 s and the close at 7 s. The prize comes from a
// fixed card when the dispatcher is gone, from a scripted server reply, or from the offline card
// list. Each way ends with the same questions: did the finish callback run once, is the popup
// closed, and what does the collection hold. Open must precede RunTo, which measures from the time
// Open records.
constexpr const char* kPrize = "@901@b@4204@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1";

// Reads the count from the stored collection text. A missing element or attribute gives -1, which
// keeps "nothing stored" apart from a stored count of 0.
int StoredCount() {
    pugi::xml_document doc;
    doc.load_string(PlayerPrefs::GetString("user_deck", "").c_str());
    return doc.child("result").child("deck").child("cards").attribute("count").as_int(-1);
}

class WinBlackCardTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        GameObject::Create("Texts")->AddComponent<Util_Texts>()->_forceUseDefaultLanguage = true;
        // The texts must be loaded before the popup is compared with them, so the set-up waits
        // until a known English line can be read.
        ASSERT_TRUE(RunUntil([] { return Util_Texts::getText(30221) == "Black card bar full!"; }, 60));
        popup = KOTRIL_WinBlackCard::Build(nullptr);
        // A marker no popup text matches: as long as it can be read back, the popup has not
        // written to the shadow.
        popup->_textShadow->SetText("scene");
    }

    void Open() {
        // A fresh list for each opening; adding to the old one would count the second close twice.
        popup->_finishedEvent = CallbackList();
        popup->_finishedEvent.AddListener([this] { ++finished; });
        popup->GetGameObject()->SetActive(true);
        opened = Time::timeAsDouble;
    }
    // Steps to t seconds after the opening, polling the loopback sockets on the way.
    void RunTo(double t) {
        // The small tolerance absorbs rounding in the summed frame times, so that no extra frame
        // is run when t is already reached. A time that has passed steps nothing.
        while (Time::timeAsDouble - opened < t - 1e-4) {
            // Game time alone does not move the sockets; without this poll a reply would not
            // arrive while the popup runs.
            Http::WaitAndPoll(1);
            driver->Step(1);
        }
    }
    std::vector<GameObject*> Cards() const { return popup->GetGameObject()->Find("Card")->Children(); }
    KOTRIL_Deck& Deck() { return game->Player()->Deck(); }
    std::string Text() const { return popup->_text->Text(); }
    std::string Shadow() const { return popup->_textShadow->Text(); }

    KOTRIL_WinBlackCard* popup = nullptr;
    int finished = 0;
    double opened = 0;
};

TEST_F(WinBlackCardTest, WithoutDispatcherTheFixedCardShowsTurnsAndThePopupClosesAtSeven) {
    LogOn(1);
    Object::Destroy(control->GetGameObject());
    // Destroy takes effect with the frame, so one step passes before the popup opens without its
    // dispatcher.
    driver->Step(1);
    // The popup keeps its texts from one opening to the next. That is why the second round reads
    // the prize text from the start, where the first still has the full-bar line and the marker.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Open();
        driver->Step(1);
        EXPECT_EQ(Text(), opening == 1 ? "Black card bar full!" : "You won a prize!");
        EXPECT_EQ(Shadow(), opening == 1 ? "scene" : "You won a prize!");
        // The times are approached from both sides, 0.05 s before and after, so a step that comes
        // early fails as surely as a late one.
        RunTo(1.95);
        EXPECT_EQ(Shadow(), opening == 1 ? "scene" : "You won a prize!");
        RunTo(2.05);
        EXPECT_EQ(Text(), "You won a prize!");
        EXPECT_EQ(Shadow(), "You won a prize!");
        RunTo(2.95);
        EXPECT_TRUE(Cards().empty());
        RunTo(3.05);
        ASSERT_EQ(Cards().size(), 1u);  // the earlier prize's card went at the close
        auto* view = Cards()[0]->GetComponent<KOTRIL_CardBlackEntity>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->_turned);
        EXPECT_NE(Cards()[0]->Find("Spot"), nullptr);
        EXPECT_EQ(Cards()[0]->transform.LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
        RunTo(4.95);
        // The card lies face down for two seconds after it appears; the state and the turned flag
        // are expected to change together.
        EXPECT_TRUE(view->_turned);
        EXPECT_EQ(popup->GetState(), KOTRIL_WinBlackCard::State::kWaiting);
        RunTo(5.5);
        EXPECT_FALSE(view->_turned);
        EXPECT_EQ(popup->GetState(), KOTRIL_WinBlackCard::State::kTurnCard);
        EXPECT_EQ(view->_title->Text(), "Double");
        EXPECT_GT(Cards()[0]->transform.LocalScale().x, 0.5f);  // the pulse
        RunTo(6.95);
        EXPECT_EQ(finished, opening - 1);
        EXPECT_TRUE(popup->GetGameObject()->ActiveSelf());
        RunTo(7.05);
        EXPECT_EQ(finished, opening);
        EXPECT_FALSE(popup->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(popup->IsDone());
        // The card is looked for one frame after the close, when the popup's card holder must be
        // empty again for the next prize.
        driver->Step(1);
        EXPECT_TRUE(Cards().empty());
        // One Double card; the second opening's prize has the same id and is not added again.
        ASSERT_EQ(Deck().Count(), 1);
        EXPECT_EQ(Deck().get(0)->Type(), KOTRIL_CardProperties::AAcard_Type::kBlack_Double);
    }
}

TEST_F(WinBlackCardTest, OnlinePrizeIsAddedOnceAndForeignAnswersAreIgnored) {
    LogOn(7);
    // The reply is prepared before the opening, so it is waiting whenever the popup sends its
    // request.
    server->Reply(Script("deck_black.php"),
                  std::string("<result><error id=\"0\"/><card value=\"") + kPrize + "\"/></result>");
    Open();
    RunTo(1);
    // An answer raised after one second with another card, id 902. It must not be taken as the
    // prize: the collection ends with 901 alone.
    KOTRIL_ServerCallback::OnGameGetBlackCard.Raise("@902@b@4201@bkcs@bk@bg_black@0@0@1@1@1@1@0@0@0@3@3@1");
    RunTo(3.05);
    // The reply travels over real sockets, whose timing is not tied to the game clock, so the card
    // may come a little after its 3 s mark.
    ASSERT_TRUE(RunUntil([&] { return !Cards().empty(); }, 200));
    // The same answer again (another screen's request) changes nothing.
    KOTRIL_ServerCallback::OnGameGetBlackCard.Raise(kPrize);
    RunTo(7.05);
    EXPECT_EQ(finished, 1);
    // Comparing the whole list proves that a single request went out, with the logged-on user's
    // id.
    EXPECT_EQ(FormsTo("deck_black.php"), (std::vector<std::string>{"user_id=7&version=1"}));
    ASSERT_EQ(Deck().Count(), 1);
    EXPECT_EQ(Deck().get(0)->ID(), 901);
    EXPECT_FALSE(PlayerPrefs::HasKey("user_deck"));  // online the server keeps the collection
}

TEST_F(WinBlackCardTest, FailedRequestShowsNothingAndClosesOnTime) {
    LogOn(7);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"error code",
         [&] { server->Reply(Script("deck_black.php"), "<result><error id=\"-3\"/></result>"); }},
        {"server error", [&] { server->Fail(Script("deck_black.php"), 500); }},
        {"dropped", [&] { server->Drop(Script("deck_black.php")); }},
        {"unreadable", [&] { server->Reply(Script("deck_black.php"), "<result><card value=\"@x@y\"/"); }},
    };
    // One popup goes through all four failures in turn, so a failure must leave nothing behind
    // that spoils the next opening. The callback count is reset for each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finished = 0;
        c.arrange();
        Open();
        // The close follows the clock and does not wait for a usable answer, which holds for a
        // dropped connection as well.
        RunTo(7.05);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(popup->GetGameObject()->ActiveSelf());
        EXPECT_TRUE(Cards().empty());
        EXPECT_EQ(Text(), "You won a prize!");
        EXPECT_EQ(Deck().Count(), 0);
    }
}

TEST_F(WinBlackCardTest, OfflinePrizeIsStoredAndHeldOnce) {
    Offline();
    LogOn(1);
    // An entry in this list starts with the type mark and has no id in front, unlike the record in
    // kPrize.
    KOTRIL_GameData::blackCards = {"@b@4204@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1"};
    KOTRIL_GameData::userDeck = "<result><deck><cards count=\"0\"></cards></deck></result>";
    // Memory and preferences begin with the same empty collection, so the stored count of 1 below
    // must come from this prize.
    PlayerPrefs::SetString("user_deck", KOTRIL_GameData::userDeck);
    Open();
    RunTo(7.05);
    EXPECT_EQ(finished, 1);
    // The saved text and the deck in memory are checked separately, since updating one does not
    // prove the other.
    EXPECT_EQ(StoredCount(), 1);
    ASSERT_EQ(Deck().Count(), 1);
    EXPECT_EQ(Deck().get(0)->Type(), KOTRIL_CardProperties::AAcard_Type::kBlack_Forza);
}

}  // namespace
