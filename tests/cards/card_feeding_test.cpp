// Feeding and experience on the card view: touches on the bread button, the cool-down, the queued
// points flowing into the bar, the adult stage's bonus and the card save it sends.
#include <gtest/gtest.h>

#include "../server/server_fixture.h"
#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/feeding.h"
#include "core/model/game_properties.h"
#include "deck/deck_controller.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/data_folder.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "support/temp_dir.h"

namespace {

// The ninth field, 33 here, is the experience the card starts with. It is the last level of the
// pet stage, so a single level-up makes this bear an adult.
constexpr const char* kBear = "@7@m@4001@l@bear@bg_land@12@9@33@1@1.2@1.5@20@16@0@0@0@1";

// Runs a real card view against the scripted server. The tests give the view its turn themselves,
// by calling OnUpdate in Frames or inside a RunUntil condition, so a new wait on queued points
// must do the same.
class CardFeeding : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Input::Reset();
        TouchManager::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        DataFolder::SetRoot(dir.Path());
        // The tuning values from the built-in text, then online for the card saves.
        KOTRIL_GameData::OFFLINE = true;
        GameObject::Create("Texts")->AddComponent<Util_Texts>()->_forceUseDefaultLanguage = true;
        tuning = GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>();
        GameObject::Create("Console")->AddComponent<DebugConsole>();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 5;
        // This frame lets the components created above start while OFFLINE is still true; the flag
        // changes and the log-on follows only after it.
        driver->Step(1);
        KOTRIL_GameData::OFFLINE = false;
        LogOn(7);
    }
    // Touch and input state is static and outlives the fixture, so it is cleared here for the next
    // test in the process.
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
        Input::Reset();
    }

    // The record is shared, not copied: a test that keeps its own pointer sees every change the
    // view makes to it.
    KOTRIL_CardEntity* Build(std::shared_ptr<KOTRIL_CardProperties> record) {
        GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Animal());
        auto* view = card->GetComponent<KOTRIL_CardEntity>();
        view->_enableFeeding = true;
        view->_enableProgressBar = true;
        view->Create(std::move(record), true);
        // The first child is the loading mark, which goes off once the picture is in place. EXPECT
        // is used because ASSERT macros cannot stand in a function that returns a value.
        EXPECT_TRUE(RunUntil([&] { return !card->GetChild(0)->ActiveSelf(); }, 300));
        return view;
    }
    // The view's per-frame turn, as the wrapper gives it in a match.
    void Frames(KOTRIL_CardEntity* view, int n) {
        for (int i = 0; i < n; ++i) {
            driver->Step(1);
            view->OnUpdate();
        }
    }
    static std::shared_ptr<KOTRIL_CardProperties> Record(const std::string& line) {
        auto r = std::make_shared<KOTRIL_CardProperties>();
        r->InitFromString(line);
        return r;
    }

    // Being a member, the folder outlives TearDown, so it still exists while the server fixture
    // shuts down.
    ScopedTempDir dir{"card-feeding"};
    KOTRIL_GameProperties* tuning = nullptr;
};

}  // namespace

TEST_F(CardFeeding, BreadTouchFeedsOnceGrowsTheCardAdultWithItsBonusAndSavesIt) {
    auto* store = GameObject::Create("Feeding")->AddComponent<KOTRIL_Feeding>();
    auto record = Record(kBear);
    record->ExpProgress(8.5f);  // 2 points: the second one passes the level, the last of the pet stage
    // Starting at FEEDING_COUNT, the one feeding below brings the count to FEEDING_COUNT + 1.
    record->_feeding_count_bread = tuning->FEEDING_COUNT();
    KOTRIL_CardEntity* view = Build(record);
    ASSERT_EQ(record->Evolution(), KOTRIL_CardProperties::AAcard_Evolution::kPet);
    // Holding this copy keeps the pet sprite alive, so the adult sprite cannot reuse its address
    // and the comparison at the end stays meaningful.
    const auto petPicture = view->Animal()->sprite;
    const int baseAttack = record->_attack;
    int fed = 0;
    KOTRIL_CardEntity::OnFeedinInAction.Add(nullptr, &fed, [&] { ++fed; });

    const std::string bread = view->GetGameObject()->Path() + "/skin/Feeding/Bread/Button";
    auto* deck = GameObject::Create("Deck")->AddComponent<KOTRIL_DeckController>();
    deck->SetMessagebox(true);
    // The tap itself must succeed even with the message box up; it is the feeding behind it that
    // is refused.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, bread));
    EXPECT_EQ(fed, 0) << "a message box blocks the feeding";
    deck->SetMessagebox(false);

    ASSERT_TRUE(HeadlessTouch::Tap(*driver, bread));
    EXPECT_EQ(fed, 1);
    EXPECT_FALSE(view->IsEnableForFeedingBread());
    EXPECT_GT(store->GetBread(7), 0) << "the cool-down runs";
    view->_objectFeedingBreadButton->SetActive(true);  // even a button shown again
    // Calling the handler directly leaves out the touch path, so only the handler's own check can
    // stop this second feeding.
    view->CallbackFeedingBread();
    EXPECT_EQ(fed, 1) << "the cool-down blocks a second feeding";
    EXPECT_EQ(record->_feeding_count_bread, tuning->FEEDING_COUNT() + 1);
    // Feeding only queues the points. They reach the record during the OnUpdate calls further
    // down, which is why the stage and attack are checked after that loop.
    EXPECT_TRUE(view->IsAddExperience());

    // Both replies are set before the loop, because the level-up inside it sends the save and asks
    // for the adult picture.
    server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
    // Online the grown picture comes from the server's picture folder.
    std::string origin = server->BaseUrl();
    // Without its closing slash, the origin can be cut from the full picture address and leave a
    // path that still begins with a slash.
    origin.pop_back();
    const auto adult = Resources::Load("cards/bear_adult_m");
    ASSERT_TRUE(adult);
    server->Reply((KOTRIL_Urls::kCardsPath + "bear_adult_m.png").substr(origin.size()),
                  std::string(adult->bytes.begin(), adult->bytes.end()), "image/png");
    // The condition does work as well as testing: each time it is asked, the view takes a turn and
    // spends some of the queue.
    ASSERT_TRUE(RunUntil([&] {
        view->OnUpdate();
        return !view->IsAddExperience();
    }));
    EXPECT_EQ(record->Evolution(), KOTRIL_CardProperties::AAcard_Evolution::kAdult);
    EXPECT_EQ(record->_attack, baseAttack + tuning->FEEDING_GAIN_BREAD());
    EXPECT_EQ(view->_currentAttack, record->Attack());
    // The queue empties before the change of picture has finished, so a second wait runs until the
    // view is no longer busy.
    ASSERT_TRUE(RunUntil([&] {
        view->OnUpdate();
        return !view->IsAction();
    }));
    EXPECT_NE(view->Animal()->sprite, petPicture) << "the adult picture";
    // The extra time lets a second, unwanted save arrive, so that the count of one below means
    // something.
    Settle(20);
    ASSERT_EQ(FormsTo("deck_update.php").size(), 1u) << "one card save";
    EXPECT_NE(FormsTo("deck_update.php")[0].find("bear"), std::string::npos);
}

TEST_F(CardFeeding, BarShowsAtMostFullAndTheNextPointLevelsUp) {
    KOTRIL_CardEntity* view = Build(Record("@7@m@4001@l@bear@bg_land@12@9@5@1@1.2@1.5@20@16@0@0@0@1"));
    auto record = view->Properties();
    const float m = static_cast<float>(tuning->MAX_POINTS_FOR_LEVEL());
    // Setting the progress directly overfills it without a level-up; the bar is then refreshed by
    // hand.
    record->ExpProgress(m * 1.3f);
    view->UpdateExpBar();
    EXPECT_FLOAT_EQ(record->ExpProgress(), m * 1.3f) << "the bar never edits the record";
    EXPECT_FLOAT_EQ(view->_progressExpBar->Value(), 1.0f);

    view->AddExperience(1);
    server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
    ASSERT_TRUE(RunUntil([&] {
        view->OnUpdate();
        return !view->IsAddExperience();
    }));
    EXPECT_EQ(record->Exp(), 6);
    // One level's worth is taken off and the rest is kept. If a level took 10 points, 13 plus 1
    // would give 14, leaving level 6 with 4 points, which is 0.3 * 10 + 1. The tolerance covers
    // float rounding.
    EXPECT_NEAR(record->ExpProgress(), 0.3f * m + 1, 1e-4f);
    EXPECT_EQ(view->_objectExpValue->Text(), "6");
}

TEST_F(CardFeeding, WithoutTheStoreBreadAndWaterStillCountAndQueue) {
    KOTRIL_CardEntity* view = Build(Record(kBear));
    // An instance left over from another test would make the checks below pass or fail for the
    // wrong reason.
    ASSERT_FALSE(KOTRIL_Feeding::Instance());
    view->CallbackFeedingBread();
    view->CallbackFeedingWater();
    EXPECT_EQ(view->Properties()->_feeding_count_bread, 1);
    EXPECT_EQ(view->Properties()->_feeding_count_water, 1);
    EXPECT_TRUE(view->IsAddExperience());
    // The view gets several turns here, so a button that came back on a later frame would be
    // noticed.
    Frames(view, 5);
    EXPECT_FALSE(view->IsEnableForFeedingBread()) << "no store gives the button back";
}
