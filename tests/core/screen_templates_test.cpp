// The shared screen pieces as built from their templates, touched by name on a headless screen.
#include "core/screen_templates.h"

#include <gtest/gtest.h>

#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/gui.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/text_mesh.h"

namespace {
// The counters live outside the component, so they have to be set to zero before each test.
int g_ok = 0;
int g_no = 0;
class Screen : public Component {
public:
    void Ok() { ++g_ok; }
    void No() { ++g_no; }
};

// Gives each test a camera, a screen object to receive events, and offline mode as the default. A
// test that needs the online parts changes the flag before it builds them.
class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        g_ok = g_no = 0;
        KOTRIL_GameData::OFFLINE = true;
        auto* cam = GameObject::Create("Main Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        screen = GameObject::Create("Screen")->AddComponent<Screen>();
    }
    // The flag is static and would otherwise leave later tests offline.
    void TearDown() override { KOTRIL_GameData::OFFLINE = false; }
    HeadlessDriver driver;
    Screen* screen = nullptr;
};
}  // namespace

TEST_F(Templates, MessageBoxButtonsAnswerTaps) {
    // The test holds no pointers to the parts of the box; it finds them by path, so renaming a
    // part in the template breaks the lookups here.
    auto* box = Instantiate(ScreenTemplates::MessageBox())->GetComponent<KOTRIL_FormMessageBox>();
    box->OnOK.Add(screen, &Screen::Ok);
    box->setText("Carta venduta");
    driver.Step(1);
    // The Esci button exists in the template but is not shown on an ordinary box.
    EXPECT_FALSE(driver.IsActive("MessageBox/Esci"));
    EXPECT_EQ(driver.Find("MessageBox/Text")->GetComponent<TextMesh>()->text, "Carta venduta");
    // The assertion stops the test if the tap finds no target, since the checks after it would
    // then mean nothing.
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "MessageBox/OK"));
    driver.Step(1);
    EXPECT_EQ(g_ok, 1);
    EXPECT_FALSE(driver.Exists("MessageBox"));
}

// No handler is attached to this box, so the tap shows that OK closes it without help from a
// screen.
TEST_F(Templates, TheErrorBoxOffersItsOKAloneWhichClosesIt) {
    ASSERT_NE(KOTRIL_FormMessageBox::ShowError("no server"), nullptr);
    driver.Step(1);
    EXPECT_TRUE(driver.IsActive("MessageBox/OK"));
    EXPECT_FALSE(driver.IsActive("MessageBox/NO"));
    EXPECT_EQ(driver.Find("MessageBox/Text")->GetComponent<TextMesh>()->text, "no server");
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "MessageBox/OK"));
    driver.Step(1);
    EXPECT_FALSE(driver.Exists("MessageBox"));
}

// The two boxes have different root names: the first tap goes to "DoubleMessageBox" and the second
// to the "MessageBox" it brings up. Only the second one reaches the handler.
TEST_F(Templates, DoubleBoxConfirmsThroughASecondBox) {
    auto* box = Instantiate(ScreenTemplates::DoubleMessageBox())->GetComponent<KOTRIL_FormDoubleMessageBox>();
    box->OnOK.Add(screen, &Screen::Ok);
    box->OnNO.Add(screen, &Screen::No);
    driver.Step(1);
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "DoubleMessageBox/OK"));
    // The confirmation needs this frame to appear before it can be tapped.
    driver.Step(1);
    EXPECT_FALSE(driver.IsActive("DoubleMessageBox"));
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "MessageBox/OK"));
    driver.Step(1);
    EXPECT_EQ(g_ok, 1);
    EXPECT_EQ(g_no, 0);
}

TEST_F(Templates, TutorialAndCoinCounterFindTheirParts) {
    auto* tutorial = Instantiate(ScreenTemplates::Tutorial())->GetComponent<KOTRIL_Tutorial>();
    // The tutorial receives text numbers, here 19, and looks up the words itself.
    tutorial->AddTexts({19});
    driver.Step(1);
    EXPECT_FALSE(driver.IsActive("Tutorial/skin/Hand"));
    // The hand is hidden at first and appears some frames later. The loop stops as soon as it is
    // shown and gives up after 400 frames.
    for (int i = 0; i < 400 && !tutorial->HandShown(); ++i) driver.Step(1);
    EXPECT_TRUE(tutorial->HandShown());
    EXPECT_FALSE(driver.Find("Tutorial/skin/Content/Text")->GetComponent<TextMesh>()->text.empty());

    Instantiate(ScreenTemplates::CoinCounter());
    driver.Step(1);
    EXPECT_FALSE(driver.IsActive("Gui/COINS/+"));  // offline: no coin store
    EXPECT_EQ(KOTRIL_Gui::Instance()->Coins(), 0);
}

TEST_F(Templates, ThePlusButtonOpensTheStoreWhichClosesAndOpensAgain) {
    // Offline the plus button is hidden, as the test above shows, so the flag is changed before
    // the counter is built.
    KOTRIL_GameData::OFFLINE = false;
    Instantiate(ScreenTemplates::CoinCounter());
    driver.Step(1);
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "Gui/COINS/+/Plus"));
    driver.Step(1);
    EXPECT_TRUE(driver.IsActive("Gui/CoinStore"));
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "Gui/CoinStore/Close"));
    driver.Step(1);
    EXPECT_FALSE(driver.IsActive("Gui/CoinStore"));
    // The second round shows that closing leaves both the button and the store usable.
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "Gui/COINS/+/Plus"));
    driver.Step(1);
    EXPECT_TRUE(driver.IsActive("Gui/CoinStore"));
}
