// The coins popup: label, rise and credit through the coin counter, the automatic amounts.
#include "shop/pieces/add_coins_popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/gui.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Each test starts with no event listeners left over, an in-memory preference store and OFFLINE
// set, so credited coins can be read back from the "coins" preference. The driver is declared
// before the popup reference and therefore outlives it.
class CoinsPopup : public ::testing::Test {
protected:
    void SetUp() override {
        ClassEvents::ResetAll();
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = true;
        GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    }
    void TearDown() override { KOTRIL_GameData::OFFLINE = false; }
    // Builds the counter that credits pass through: a COINS text with a "+" child, and an icon.
    // The children exist before KOTRIL_Gui is added. Tests that leave this call out run without a
    // counter.
    void AddCounter() {
        auto* g = GameObject::Create("Gui");
        GameObject::Create("+", GameObject::Create("COINS", g)->AddComponent<TextMesh>()->GetGameObject());
        g->AddComponent<KOTRIL_Gui>()->_icon = GameObject::Create("Icon", g);
    }
    // As the match screen does: the template at the world origin, shown, then played.
    KOTRIL_AddCoinsPopup* MakePopup(Template t = KOTRIL_AddCoinsPopup::PopupTemplate()) {
        GameObject* g = Instantiate(t, Vector3{0, 0, 0});
        popupObject = g;
        auto* popup = g->GetComponent<KOTRIL_AddCoinsPopup>();
        // The listener is tied to the popup object and added before any frame runs, so a popup
        // that plays by itself is counted too.
        popup->OnFinished.AddListener([this] { ++finished; }, g);
        return popup;
    }
    static int Credited() { return PlayerPrefs::GetInt("coins", 0); }

    HeadlessDriver driver;
    Ref<GameObject> popupObject;
    int finished = 0;
};

TEST_F(CoinsPopup, LabelRisesFadesAndCreditsOnItsWay) {
    AddCounter();
    driver.Step();
    KOTRIL_AddCoinsPopup* popup = MakePopup();
    popup->Play(25);
    ASSERT_TRUE(popup->_text);
    TextMesh* text = popup->_text.Get();
    Sprite* sprite = popup->_sprite.Get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(text->text, "+25");
    EXPECT_TRUE(sprite->GetGameObject()->ActiveInHierarchy());
    const float start = Time::time;
    const float y0 = text->GetTransform().Position().y;

    // The label's cue takes 0.3 s, then the routine waits 1 s and credits 0.3 s into the rise.
    driver.RunFor(1.5f);
    EXPECT_EQ(Credited(), 0);
    ASSERT_TRUE(driver.RunUntil([] { return Credited() == 25; }, 1));
    EXPECT_NEAR(Time::time - start, 1.6f, 0.05f);
    EXPECT_EQ(finished, 0);

    // Risen by one unit and faded out when it finishes.
    float yAtEnd = 0, alphaAtEnd = 1;
    // Position and alpha are recorded inside the finish event because the popup destroys itself
    // right afterwards and the label could no longer be read.
    popup->OnFinished.AddListener(
        [&] {
            yAtEnd = text->GetTransform().Position().y;
            alphaAtEnd = sprite->Alpha();
        },
        popupObject.Get());
    // About 2.6 s have now passed. The rise runs from 1.3 s to 3.3 s, so the label is over halfway
    // and must already be well above its start.
    driver.RunFor(1.0f);
    EXPECT_GT(text->GetTransform().Position().y, y0 + 0.3f);
    ASSERT_TRUE(driver.RunUntil([this] { return finished > 0; }, 1));
    EXPECT_NEAR(Time::time - start, 3.3f, 0.05f);
    EXPECT_NEAR(yAtEnd, y0 + 1, 1e-3f);
    EXPECT_LT(alphaAtEnd, 0.02f);
    // The object goes away with the following frame, not inside the finish event.
    driver.Step();
    EXPECT_FALSE(popupObject) << "auto-destroy";
    // Running on shows that neither the finish event nor the credit comes a second time.
    driver.RunFor(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Credited(), 25);
}

TEST_F(CoinsPopup, AutomaticAmountByConfiguration) {
    struct Case {
        int config;
        bool tuning;
        std::optional<int> amount;
    };
    // Configuration -1 hands back the caller's own value, here 7. Others read the tuning values if
    // present: 2 gives 35 from DAILY_REWARD_2, and 20 without tuning. A key missing from the
    // tuning text has its own default, which is why 1 gives 10 with tuning and 20 without. An
    // empty amount means that the configuration names no reward.
    const Case cases[] = {
        {-1, false, 7}, {0, false, {}},  {1, false, 20},   {1, true, 10},      {2, false, 20},
        {2, true, 35},  {3, false, 40},  {4, false, 100},  {5, false, 200},    {6, true, {}},
        {9, false, {}}, {10, true, 500}, {12, true, 3000}, {13, false, 10000}, {14, false, 200},
        {14, true, 5},  {15, true, {}},
    };
    for (const Case& c : cases) {
        Ref<GameObject> tuning;
        if (c.tuning) {
            tuning = GameObject::Create("Tuning");
            tuning->AddComponent<KOTRIL_GameProperties>()->ReadText(
                "[CONFIG]\nDAILY_REWARD_2=35\nIAP_BAG_3=1\n");
        }
        EXPECT_EQ(KOTRIL_AddCoinsPopup::AutoPlayAmount(c.config, 7), c.amount)
            << "config " << c.config << (c.tuning ? " with" : " without") << " tuning values";
        // Destroyed at once, not at the end of a frame, as no frame runs between cases and the
        // next one must not find these values.
        if (tuning) Object::DestroyImmediate(tuning.Get());
    }

    // Shown with auto-play: plays at once, and again each time a hidden popup is shown.
    AddCounter();
    Template t = KOTRIL_AddCoinsPopup::PopupTemplate();
    KOTRIL_AddCoinsPopup* popup = nullptr;
    // Wraps the normal template to set the auto-play fields while the object is being built,
    // before its first frame can start the play. The captured references mean that the template
    // and the pointer must outlive this wrapper.
    Template autoPlaying("Auto", [&t, &popup](GameObject* parent) {
        GameObject* g = t.GetBuilder()(parent);
        popup = g->GetComponent<KOTRIL_AddCoinsPopup>();
        popup->_autoPlay = true;
        popup->_autoPlayValueFromConfig = 12;
        // Without auto-destroy the finished popup is merely deactivated, and activating it again
        // starts a second play that credits another 3000.
        popup->_autoDestroy = false;
        return g;
    });
    MakePopup(autoPlaying);
    driver.Step();
    ASSERT_TRUE(popup->_text);
    EXPECT_EQ(popup->_text->text, "+3000");
    ASSERT_TRUE(driver.RunUntil([this] { return finished == 1; }, 4));
    EXPECT_EQ(Credited(), 3000);
    driver.Step();
    ASSERT_TRUE(popupObject) << "hidden, not destroyed";
    EXPECT_FALSE(popupObject->ActiveSelf());
    popupObject->SetActive(true);
    ASSERT_TRUE(driver.RunUntil([this] { return finished == 2; }, 4));
    EXPECT_EQ(Credited(), 6000);
}

TEST_F(CoinsPopup, TruncatedAmountNoCueAndNoCounter) {
    AddCounter();
    driver.Step();
    KOTRIL_AddCoinsPopup* popup = MakePopup();
    // The fraction is cut off, not rounded, and label and credit agree: 2.9 shows "+2" and pays 2.
    popup->Play(2.9f);
    EXPECT_EQ(popup->_text->text, "+2");
    ASSERT_TRUE(driver.RunUntil([this] { return finished == 1; }, 4));
    EXPECT_EQ(Credited(), 2);

    // A label template that never calls MoveToGui: the label stays up and nothing is credited.
    Template quiet("Quiet", [](GameObject* parent) {
        auto* root = GameObject::Create("Quiet", parent);
        root->AddComponent<KOTRIL_AddCoinsPopup>()->_labelTemplate = Template("L", [](GameObject* p) {
            auto* l = GameObject::Create("L", p);
            l->AddComponent<Sprite>();
            GameObject::Create("T", l)->AddComponent<TextMesh>();
            return l;
        });
        return root;
    });
    popup = MakePopup(quiet);
    popup->Play(9);
    // Five seconds is longer than the 3.3 s of a normal play, so a finish or credit that was
    // merely late would be seen. The 2 coins and the single finish checked below belong to the
    // first popup.
    driver.RunFor(5);
    EXPECT_EQ(popup->_text->text, "+9");
    EXPECT_TRUE(popup->_sprite);
    EXPECT_EQ(Credited(), 2);
    EXPECT_EQ(finished, 1);
}

TEST_F(CoinsPopup, WithoutCoinCounterTheLabelStillRisesAndFinishes) {
    driver.Step();
    KOTRIL_AddCoinsPopup* popup = MakePopup();
    popup->Play(40);
    // The finish must not depend on the counter. Only the credit does, so the balance stays at 0
    // while the popup still rises, finishes and destroys itself.
    ASSERT_TRUE(driver.RunUntil([this] { return finished == 1; }, 4));
    EXPECT_EQ(Credited(), 0);
    driver.Step();
    EXPECT_FALSE(popupObject);
}

}  // namespace
