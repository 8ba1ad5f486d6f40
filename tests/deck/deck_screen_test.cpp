// The deck screen's own boxes and first-run hints: which tutorial or hint each visit shows, and the
// modal box that takes touches from the list while it is up.
#include "core/form_message_box.h"
#include "core/tutorial.h"
#include "deck_fixture.h"
#include "platform/toolkit/text_mesh.h"

namespace {

class DeckScreenTest : public DeckFixture {
protected:
    // The flag is set after the scene is open and the handler is then called by hand, because the
    // choice between tutorial, hint and list is made in that handler and has to see the flag.
    void Visit(bool management, bool checkTutorial = false) {
        Settings s;
        s.management = management;
        s.lines = {Line(1, "m", "l", 9, 9), Line(2, "m", "w", 8, 8)};
        Open(s);
        deck->_checkTutorial = checkTutorial;
        deck->Handle_LoadingOpened();
    }
    // The checks run from the top layer down, and "nothing" means that the list is disabled with
    // no tutorial or box to explain it, a state no visit should end in.
    std::string Shown() const {
        if (deck->_tutorial) return "tutorial";
        if (GameObject* box = deck->_messageBox.Get())
            return "box " + box->GetComponent<KOTRIL_FormMessageBox>()->_text->text;
        return area->Enabled() ? "list" : "nothing";
    }
};

TEST_F(DeckScreenTest, EachVisitShowsItsTutorialOrHintOnce) {
    // The rows depend on their order, as the saved flags carry over from one visit to the next.
    // The first sets _tutorial3, so the second gets the list; the third shows the tutorial again
    // because check overrides the flag. The choosing screen then works through its three flags,
    // one per visit.
    const struct {
        bool management, check;
        std::string shown;
        const char* key;
    } visits[] = {
        {true, false, "tutorial", "_tutorial3"},
        {true, false, "list", "_tutorial3"},
        {true, true, "tutorial", "_tutorial3"},
        {false, false, "tutorial", "_tutorial4"},
        {false, false, "box", "_deckmessage"},
        {false, false, "tutorial", "_tutorial4slots"},
        {false, false, "list", "_tutorial4slots"},
    };
    int n = 0;
    for (const auto& v : visits) {
        SCOPED_TRACE("visit " + std::to_string(++n));
        Visit(v.management, v.check);
        // The box's text is read once the screen has its texts.
        EXPECT_EQ(Shown(), v.shown == "box" ? "box " + Util_Texts::getText(100) : v.shown);
        EXPECT_EQ(PlayerPrefs::GetInt(v.key, 0), 1);
    }
}

TEST_F(DeckScreenTest, TheTutorialsEndGivesTheListBack) {
    Visit(true);
    ASSERT_TRUE(deck->_tutorial);
    EXPECT_FALSE(area->Enabled());
    // Raises the event the tutorial sends at its end, without playing through it. The controller's
    // handler has to drop the tutorial and enable the list again.
    deck->_tutorial->OnTutorialFinished.Raise();
    EXPECT_FALSE(deck->_tutorial);
    EXPECT_TRUE(area->Enabled());
}

TEST_F(DeckScreenTest, AModalBoxTakesTouchesFromTheListUntilItsOK) {
    Settings s;
    s.lines = {Line(1, "m", "l", 9, 9), Line(2, "m", "w", 8, 8)};
    Open(s);
    // A bare object with a collider, added to the controller's buttons so that the test can watch
    // them being switched off and on.
    auto* tab = GameObject::Create("Tab");
    tab->AddComponent<BoxCollider>();
    deck->_buttons.emplace_back(tab);
    auto skinOn = [this](int id) { return CardOf(id)->Find("skin")->GetComponent<BoxCollider>()->Enabled(); };
    auto listOn = [this] { return area->GetComponent<BoxCollider>()->Enabled(); };

    deck->IAP_ErrorPurchase("no store");
    EXPECT_TRUE(deck->IsMessagebox());
    EXPECT_FALSE(tab->GetComponent<BoxCollider>()->Enabled());
    // Calls the handler directly, while the second half of the test goes through the box's own OK
    // and so also covers the link between the two.
    deck->HandleMessageBox_OnOK();
    EXPECT_TRUE(tab->GetComponent<BoxCollider>()->Enabled());

    deck->ShowMessageBox(3144, 100, "");
    EXPECT_TRUE(deck->IsMessagebox());
    EXPECT_FALSE(listOn());
    EXPECT_FALSE(skinOn(1));
    EXPECT_FALSE(skinOn(2));
    // The call must have no effect while the box is up, so the filter is still the one the screen
    // opened with.
    deck->FilterByExp();  // filters wait for the box
    EXPECT_EQ(deck->_filter, KOTRIL_DeckController::kAll);
    deck->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->OK();
    EXPECT_FALSE(deck->IsMessagebox());
    EXPECT_TRUE(listOn());
    EXPECT_TRUE(skinOn(1));
    EXPECT_TRUE(skinOn(2));
}

// A failed purchase is told under a caption in the player's language.
TEST_F(DeckScreenTest, AFailedPurchaseIsCaptionedInThePlayersLanguage) {
    // The scene is opened anew for each language, as the setting is passed in when it opens.
    for (const auto& [language, caption] : {std::pair{"en", "Error"}, {"it", "Errore"}}) {
        SCOPED_TRACE(language);
        Settings s;
        s.lines = {Line(1, "m", "l", 9, 9)};
        s.language = language;
        Open(s);
        deck->IAP_ErrorPurchase("no store");
        ASSERT_TRUE(deck->IsMessagebox());
        EXPECT_EQ(deck->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_caption->text, caption);
    }
}

TEST_F(DeckScreenTest, TheCurrentFilterLabelIsYellowAndTheOthersWhite) {
    Settings s;
    s.lines = {Line(1, "m", "l", 9, 9)};
    Open(s);
    auto label = [](const char* name) { return GameObject::Create(name)->AddComponent<TextMesh>(); };
    // The labels are created here and handed to the controller, which recolours them when the
    // filter changes; the colours are read after one frame.
    deck->kTextAll = label("All");
    deck->kTextByPet = label("Pet");
    deck->FilterByPet();
    driver->Step(1);
    EXPECT_EQ(deck->kTextByPet->color, Color(1, 1, 0, 1));
    EXPECT_EQ(deck->kTextAll->color, Color::White());
}

TEST_F(DeckScreenTest, SwitchingOffTakesTheCardsTouchesAndClosesTheBox) {
    Settings s;
    s.lines = {Line(1, "m", "l", 9, 9)};
    Open(s);
    deck->ShowMessageBox(100, 5, "");
    // A Ref reads as null once its object is destroyed, so this copy shows that the box itself is
    // gone and not just that the controller let go of it.
    Ref<GameObject> box = deck->_messageBox;
    deck->Enabled(false);
    EXPECT_FALSE(box);
    EXPECT_FALSE(deck->Enabled());
    EXPECT_FALSE(CardOf(1)->Find("skin")->GetComponent<BoxCollider>()->Enabled());
    // The card's touches must come back with the controller, or the list would stay dead after the
    // screen is switched on again.
    deck->Enabled(true);
    EXPECT_TRUE(CardOf(1)->Find("skin")->GetComponent<BoxCollider>()->Enabled());
}

}  // namespace
