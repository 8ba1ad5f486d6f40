// Builds the check scene headless and writes card_view.png into the build folder, where a person can
// look at one card of each family.
#include <gtest/gtest.h>

#include <filesystem>

#include "card_view_fixture.h"
#include "cards/card_view_scene.h"
#include "core/feeding.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"

// Puts finished cards on a 1280 by 720 headless display, checks texts and visible parts through
// the object tree, and then saves the picture. One test boots the registered check scene, the
// other places two cards and a camera by hand and catches them in motion. The order matters in
// both: the console goes first, the display opens before anything is drawn, and the screenshot
// comes last. The image is tested for its file size alone; whether it looks right is left to the
// person opening it.
TEST_F(CardViewTest, CheckSceneShowsEachFamilyAndWritesAScreenshot) {
    KOTRIL_CardViewScene::Register();
    Object::DestroyImmediate(console->GetGameObject());  // keep the log off the picture
    // The fixture's pointer would otherwise refer to the destroyed console, which ConsoleHas
    // reads.
    console = nullptr;
    ASSERT_TRUE(HeadlessTouch::EnsureDisplay(1280, 720));
    // A failed ASSERT returns from the test at once; the destructor closes the display on that
    // path too. It is declared after the display has opened, so there is something to close.
    struct Close {
        ~Close() { PlatformRuntime::CloseDisplay(); }
    } close;
    ASSERT_TRUE(driver.Boot(KOTRIL_CardViewScene::kSceneName));
    std::vector<KOTRIL_CardEntity*> cards;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // The list is fetched afresh on each try, and its size is tested before the first card
            // is touched. Only that card's loading mark is awaited; the 30 frames afterwards give
            // the others time to settle.
            cards = driver.Find("CardView")->GetComponentsInChildren<KOTRIL_CardEntity>();
            return cards.size() == 4 && !cards[0]->GetGameObject()->GetChild(0)->ActiveSelf();
        },
        3));
    driver.Step(30);

    // A lost object or label comes back as a readable word, so the comparison fails with a message
    // instead of a null access.
    auto text = [&](std::size_t card, const char* path) {
        GameObject* o = cards[card]->GetGameObject()->Find(path);
        auto* mesh = o ? o->GetComponent<TextMesh>() : nullptr;
        return mesh ? mesh->Text() : std::string("<missing>");
    };
    // Asks for visibility through all parents, since an icon can be active itself under a hidden
    // part.
    auto shown = [&](std::size_t card, const char* path) {
        GameObject* o = cards[card]->GetGameObject()->Find(path);
        return o && o->ActiveInHierarchy();
    };
    EXPECT_EQ(cards[0]->GetGameObject()->Name(), "Bear");
    EXPECT_EQ(text(0, "skin/name"), "Bear");
    EXPECT_EQ(text(0, "skin/attack/Value"), std::to_string(cards[0]->Properties()->Attack()));
    EXPECT_EQ(text(0, "skin/defence/Value"), std::to_string(cards[0]->Properties()->Defence()));
    EXPECT_EQ(text(0, "skin/exp/Value"), "8");
    EXPECT_TRUE(shown(0, "skin/M/Icon"));
    EXPECT_FALSE(shown(0, "skin/F/Icon"));
    ASSERT_NE(cards[0]->Animal(), nullptr);
    EXPECT_NE(cards[0]->Animal()->sprite, nullptr);
    EXPECT_TRUE(shown(1, "skin/title"));
    EXPECT_EQ(text(2, "skin/title"), "Involution");
    EXPECT_EQ(text(3, "skin/title"), "Land pack");
    EXPECT_EQ(text(3, "skin/InfoBustina/Count"), "3");

    const auto file = std::filesystem::path(KOTRIL_BINARY_DIR) / "card_view.png";
    ASSERT_TRUE(HeadlessTouch::Screenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

// A card fed by touch with its bar counting up beside a card zoomed into its round with its clash mark,
// written as card_details.png.
TEST_F(CardViewTest, FeedingBarAndZoomShowInAScreenshot) {
    Object::DestroyImmediate(console->GetGameObject());
    console = nullptr;
    ASSERT_TRUE(HeadlessTouch::EnsureDisplay(1280, 720));
    struct Close {
        ~Close() { PlatformRuntime::CloseDisplay(); }
    } close;
    // No scene is booted here, so the test supplies its own camera, ten units back from the cards
    // at z = 0.
    auto* cam = GameObject::Create("Main Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->orthographicSize = 5;
    GameObject::Create("Feeding")->AddComponent<KOTRIL_Feeding>();

    KOTRIL_CardEntity* fed = Make(KOTRIL_CardViewTemplates::Animal(), {-3.5f, 0, 0}, 0.9f);
    // Feeding, the progress bar and the open face are chosen before Create, so that the build
    // finds them set.
    fed->_enableFeeding = true;
    fed->_enableProgressBar = true;
    fed->_turned = false;
    fed->Create(Record(kBearLine), true);
    // Stepping until this card is built also advances the fed one, so the wait below has little
    // left to do.
    KOTRIL_CardEntity* fighter = Build(kBearLine, {3.5f, 0, 0}, 0.9f);
    ASSERT_TRUE(driver.RunUntil([&] { return !fed->GetGameObject()->GetChild(0)->ActiveSelf(); }, 3));

    // Read before the tap, as the starting point for seeing the bar move.
    const float before = fed->_progressExpBar->Value();
    // The tap goes to the button by its path in the object tree, so it exercises the touch
    // handling and not just the feeding method. One feeding uses up the bread, as the next check
    // shows.
    ASSERT_TRUE(HeadlessTouch::Tap(driver, fed->GetGameObject()->Path() + "/skin/Feeding/Bread/Button"));
    EXPECT_FALSE(fed->IsEnableForFeedingBread());
    fighter->HideCover();
    fighter->ResultSuccessed();
    fighter->BeginAction({3.5f, 0, 0}, {3, 0.5f, 0});
    // Four frames are enough to see both animations under way without letting them finish. The
    // views are updated by hand after each step.
    for (int i = 0; i < 4; ++i) {
        driver.Step(1);
        fed->OnUpdate();
        fighter->OnUpdate();
    }
    EXPECT_GT(fed->_progressExpBar->Value(), before) << "the bar counts up";
    EXPECT_TRUE(fighter->_objectSuccessed->ActiveInHierarchy());
    EXPECT_GT(fighter->GetTransform().LocalScale().x, 0.3f) << "zooming in";

    const auto file = std::filesystem::path(KOTRIL_BINARY_DIR) / "card_details.png";
    ASSERT_TRUE(HeadlessTouch::Screenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}
