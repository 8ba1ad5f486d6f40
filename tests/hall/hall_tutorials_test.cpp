// The hall's overlays: the play path's first overlay, the black-card and dungeon introductions, and the
// hall's side of practice-or-play, driven headless with taps on the overlay pages.
#include <gtest/gtest.h>

#include "core/screen_templates.h"
#include "core/tutorial.h"
#include "foundation/texts.h"
#include "hall/administrator_message.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/main_menu_pratica_and_gioca.h"
#include "platform/render/camera.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"

namespace {

// Expected pages are looked up by number rather than spelled out, so a comparison checks which
// texts came and in what order, whatever their wording.
std::vector<std::string> Texts(std::initializer_list<int> numbers) {
    std::vector<std::string> texts;
    for (int n : numbers) texts.push_back(Util_Texts::getText(n));
    return texts;
}

// Each test opens the hall with OpenHall, reads an overlay with ReadOverlay and then checks the
// state the hall went on to. Whatever is in PlayerPrefs carries over from one OpenHall to the next
// within a test, which is how the tests tell a first opening from a later one.
class HallTutorials : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        KOTRIL_MainMenuController::ResetStaticsForTests();
        // The lambda reads the member at every call, so a test may set it after SetUp, before it
        // opens the hall. It holds a pointer to this fixture and must not be called once the
        // fixture is gone.
        KOTRIL_MainMenuController::IsConnect = [this] { return connected; };
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    void TearDown() override {
        KOTRIL_MainMenuController::ResetStaticsForTests();
        KOTRIL_AdministratorMessage::ResetForTests();
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    // One opening of the hall: a fresh hall whose opening overlay has just opened.
    void OpenHall() {
        if (GameObject* old = driver->Find("Hall")) Object::Destroy(old);
        // Lets the destroyed hall go before another object named Hall is made, because the tests
        // find their objects by path.
        driver->Step();
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountObjects(root);
        hall->_tutorialLeftTemplate = ScreenTemplates::Tutorial();
        hall->_tutorialDungeonTemplate = ScreenTemplates::Tutorial();
        auto* overlays = GameObject::Create("Overlays", root);
        // The parent stands off centre on purpose: an overlay that merely took its parent's place
        // would be at 3, 2 and fail the position check of the dungeon test.
        overlays->transform.SetLocalPosition({3, 2, 0});
        hall->_tutorialLeftParent = Ref<GameObject>(overlays);
        auto* loading = GameObject::Create("LoadingToDeckGame", root);
        loading->SetActive(false);
        hall->_loadingToDeckGame = Ref<GameObject>(loading);
        driver->Step();
        hall->OnLoadingOpened();
        driver->Step();
    }
    // The pages of the overlay at `path`, turned with taps until it closes; empty when none is open.
    std::vector<std::string> ReadOverlay(const std::string& path) {
        std::vector<std::string> pages;
        if (!driver->Exists(path)) return pages;
        // The limit ends the loop when an overlay never closes, so the test fails on its pages
        // instead of hanging. The overlay is looked up afresh in each round because a step may
        // have destroyed it.
        for (int i = 0; i < 6000 && driver->Exists(path); ++i) {
            GameObject* overlay = driver->Find(path);
            auto* tutorial = overlay->GetComponent<KOTRIL_Tutorial>();
            GameObject* text = overlay->Find("skin/Content/Text");
            const std::string shown = text ? text->GetComponent<TextMesh>()->text : "";
            // A page counts, and is tapped, only once the hand is shown and its text differs from
            // the last one taken. This keeps a page that is still up after its tap from being
            // listed twice; two neighbouring pages with equal text would therefore stall here
            // until the limit.
            if (tutorial && tutorial->HandShown() && (pages.empty() || pages.back() != shown)) {
                pages.push_back(shown);
                // Press and release are a step apart, so the touch is seen held down before it
                // lifts.
                driver->Press({20, 700});
                driver->Step();
                driver->Release({20, 700});
            }
            driver->Step();
        }
        driver->Step();
        return pages;
    }
    bool connected = false;
    KOTRIL_MainMenuController* hall = nullptr;
};

TEST_F(HallTutorials, TheFirstOverlayComesOnceBeforeTheFirstMenuUnlessForced) {
    OpenHall();  // online, no connection, no remembered user: the play path
    EXPECT_FALSE(driver->Exists("Hall/FirstMenu"));
    EXPECT_FALSE(hall->ButtonsEnabled());
    EXPECT_EQ(ReadOverlay("Hall/Tutorial"), Texts({3000, 3001, 3002, 3003}));
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
    EXPECT_FALSE(hall->_tutorial);
    EXPECT_EQ(PlayerPrefs::GetInt("_tutorial1", 0), 1);

    OpenHall();
    EXPECT_FALSE(driver->Exists("Hall/Tutorial"));
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));

    // The forcing switch shows it on every pass of the play path.
    hall->_checkTutorial = true;
    // The play path is entered again by calling its handler on the same hall. The flag in
    // PlayerPrefs is still 1 here, so only the switch can bring the overlay back.
    hall->DestroyMainMenu();
    hall->HandlePraticaAndGioca_OnGioca();
    driver->Step();
    EXPECT_EQ(ReadOverlay("Hall/Tutorial").size(), 4u);
}

TEST_F(HallTutorials, BlackCardIntroductionByOpening) {
    connected = true;
    struct Case {
        const char* user;
        std::vector<bool> shownAtOpening;
    };
    // Each entry is one opening in a row: without a user the introduction first comes at the sixth
    // opening and again at the seventh, while for a remembered user it comes at the first and not
    // at the next two.
    const Case cases[] = {
        {"", {false, false, false, false, false, true, true}},
        {"mara", {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Clears what the previous case's openings left behind. The first overlay's flag must be
        // set after this, or that overlay would hold back the first menu.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("_tutorial1", 1);
        if (*c.user) PlayerPrefs::SetString("_user", c.user);
        for (std::size_t i = 0; i < c.shownAtOpening.size(); ++i) {
            SCOPED_TRACE("opening " + std::to_string(i + 1));
            OpenHall();
            const std::vector<std::string> pages = ReadOverlay("Hall/Overlays/Tutorial");
            if (c.shownAtOpening[i]) {
                EXPECT_EQ(pages, Texts({30150, 30151, 30152, 30153, 30154, 30155}));
            } else {
                EXPECT_TRUE(pages.empty());
            }
            // Either way the hall goes on to its entry: here the first menu (a user, but no password).
            EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
        }
    }
}

TEST_F(HallTutorials, DungeonIntroductionOnlyOnceAndOnlyForARememberedUser) {
    connected = true;
    PlayerPrefs::SetInt("_tutorial1", 1);
    // Starting this low keeps the black-card introduction from opening, which matters because both
    // introductions appear at the same path.
    PlayerPrefs::SetInt("_blackCardIntroMessageCount", -100);
    OpenHall();
    ASSERT_TRUE(driver->IsActive("Hall/FirstMenu"));

    // No remembered user: never, and the flag is set for later.
    EXPECT_FALSE(hall->CheckTutorialDungeon());
    EXPECT_FALSE(driver->Exists("Hall/Overlays/Tutorial"));
    EXPECT_EQ(PlayerPrefs::GetInt("_dungeonIntroMessage", 0), 1);

    // The call without a user has already set the flag, so it is cleared to give the remembered
    // user a first time.
    PlayerPrefs::SetInt("_dungeonIntroMessage", 0);
    PlayerPrefs::SetString("_user", "mara");
    // Offline holds only while the component is added; the introduction itself is checked online.
    KOTRIL_GameData::OFFLINE = true;
    auto* admin = GameObject::Create("Admin")->AddComponent<KOTRIL_AdministratorMessage>();
    KOTRIL_GameData::OFFLINE = false;
    admin->ParseMessage("@en@Hello@false");
    hall->DestroyMainMenu();
    ASSERT_TRUE(hall->CheckTutorialDungeon());
    // The message parsed above must be gone as soon as the introduction opens.
    EXPECT_EQ(admin->Message(), "");
    EXPECT_FALSE(hall->ButtonsEnabled());
    GameObject* overlay = driver->Find("Hall/Overlays/Tutorial");
    ASSERT_TRUE(overlay);
    EXPECT_NEAR(overlay->transform.Position().x, 0, 1e-4);
    EXPECT_NEAR(overlay->transform.Position().y, 0, 1e-4);
    EXPECT_EQ(ReadOverlay("Hall/Overlays/Tutorial"), Texts({20300, 20301, 20302}));
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));  // its end goes on with StartGame
    EXPECT_FALSE(hall->CheckTutorialDungeon());
}

TEST_F(HallTutorials, PracticeClosesThePanelAndGoesOfflineToTheCardChoice) {
    connected = true;
    PlayerPrefs::SetInt("_tutorial1", 1);
    OpenHall();
    auto* panel = GameObject::Create("PraticaAndGioca", driver->Find("Hall"));
    auto* choice = panel->AddComponent<KOTRIL_MainMenuPraticaAndGioca>();
    choice->OnGioca.Add(hall, &KOTRIL_MainMenuController::HandlePraticaAndGioca_OnGioca);
    choice->OnPratica.Add(hall, &KOTRIL_MainMenuController::HandlePraticaAndGioca_OnPratica);
    hall->_praticaAndGioca = Ref<GameObject>(panel);
    LogOn(7, "Mara");  // with nobody logged on the hall logs on offline first (HallNoServer)

    choice->OnPratica.Raise();
    EXPECT_TRUE(KOTRIL_GameData::OFFLINE);
    EXPECT_FALSE(hall->_praticaAndGioca);
    // Checked before the next step, while the panel's component still exists: the hall drops its
    // reference and its handlers at once, but the object itself goes only with the step.
    EXPECT_EQ(choice->OnGioca.Count(), 0u);
    EXPECT_TRUE(driver->IsActive("Hall/LoadingToDeckGame"));
    driver->Step();
    EXPECT_FALSE(driver->Exists("Hall/PraticaAndGioca"));
}

TEST_F(HallTutorials, TheUnusedOverlayEndsGiveTheBarBack) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        OpenHall();
        hall->DestroyMainMenu();
        auto* bottom = GameObject::Create("Bottom", driver->Find("Hall"));
        // The bar starts hidden and the buttons are disabled below, so the checks pass only if the
        // handler itself restores both.
        bottom->SetActive(false);
        hall->_bottomButtons = Ref<GameObject>(bottom);
        hall->Disable();
        if (which == 0)
            hall->HandleTutorial_OnTutorialFinished_Tutorial4();
        else
            hall->HandleTutorial_OnTutorialFinished_Allena();
        EXPECT_TRUE(hall->ButtonsEnabled());
        EXPECT_TRUE(bottom->ActiveSelf());
        EXPECT_FALSE(hall->_tutorial);
    }
}

}  // namespace
