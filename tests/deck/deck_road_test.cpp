// The deck screens from end to end, offline on a fresh data folder: the developer scene logs the player
// on, the collection sells a card, the choice takes five animals, a special and a Veleno card into the
// slots, and play leaves for the match, which plays through and returns to the hall.
#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>

#include "app/scene_table.h"
#include "battle/game_arcade.h"
#include "cards/card_entity.h"
#include "cards/card_special_entity.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "deck/form_sell_message_box.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"
#include "support/deck_support.h"
#include "support/hall_support.h"
#include "support/layout_check.h"

namespace {

class DeckRoad : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::OFFLINE = true;
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        Screen::width = 1280;
        Screen::height = 720;
        Random::Seed(3);
    }
    void TearDown() override {
        driver.reset();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::OFFLINE = false;
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
    }
    static KOTRIL_DeckController* Deck() { return KOTRIL_DeckController::Instance().Get(); }
    static std::vector<int> ListIds() {
        std::vector<int> ids;
        for (int p = 0; p < Deck()->VisibleCount(); ++p) ids.push_back(Deck()->ItemAt(p)->_properties->ID());
        return ids;
    }
    static std::string Stored() { return DumpStoredDeck(PlayerPrefs::GetString("user_deck", "")); }
    static bool StoredHas(int id) {
        return Stored().find(" " + std::to_string(id) + ":") != std::string::npos ||
               Stored().rfind(std::to_string(id) + ":", 0) == 0;
    }
    // The uses left of a stored black card; -1 when the stored deck lacks it.
    static int StoredUses(int id) {
        pugi::xml_document doc;
        doc.load_string(PlayerPrefs::GetString("user_deck", "").c_str());
        for (auto card : doc.child("result").child("deck").child("cards").children("card"))
            if (card.attribute("id").as_int() == id) return card.attribute("feeding_count_bread").as_int(-1);
        return -1;
    }
    void Tap(GameObject* g) {
        ASSERT_NE(g, nullptr);
        HeadlessInput::PressOn(g);
        driver->Step(1);
        HeadlessInput::ReleaseOn(g);
        driver->Step(1);
    }
    bool RunUntil(const std::function<bool()>& cond, float seconds = 10) {
        return driver->RunUntil(cond, seconds);
    }
    // Waits for the screen to open, turning the pages of any first-visit tutorial.
    void OpenScreen(const std::string& scene) {
        ASSERT_TRUE(RunUntil([&] {
            return SceneManager::CurrentScene() == scene && Deck() &&
                   Deck()->_filter != KOTRIL_DeckController::kNone;
        }));
        ASSERT_TRUE(HallSupport::PassOverlays(*driver, 120));
        // A first hint may follow in the choice: its OK gives the screen back.
        if (Deck()->_messageBox) Tap(Deck()->_messageBox->Find("OK"));
    }
    GameObject* ShownCard(int id) { return DeckSupport::ShownCard(*driver, id); }
    void DragToSlot(int id, const KOTRIL_DeckController::ItemForGame& slot) {
        ASSERT_TRUE(DeckSupport::DragToSlot(*driver, id, slot._locator.Get())) << id;
    }

    std::unique_ptr<HeadlessDriver> driver;
};

}  // namespace

TEST_F(DeckRoad, LogOnSellChooseAndPlay) {
    // The player's stored deck is a built-in starter deck with a Veleno card (7 animals, 3 specials).
    PlayerPrefs::SetString("user_deck", Resources::LoadText("Xmls/starter decks/4_user_cards").value_or(""));
    driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
    ASSERT_TRUE(driver->Boot("TestDeck"));

    // 1. The offline player logs on, and the collection opens.
    OpenScreen("MainMenuDeckManagement");
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    ASSERT_GE(game->IdPlayerLocal(), 0);
    ASSERT_EQ(game->Player()->Deck().CardsAnimals().size(), 7u);
    LayoutCheck::Stop("deck-road-collection", {LayoutCheck::kListEdge});

    // 2. A filter, then the sale of the first card it lists; the coins come after the destroy.
    Tap(driver->Find("MainMenuDeckManagement/Tabs/Tab6"));  // by level: animals only
    ASSERT_EQ(Deck()->_filter, KOTRIL_DeckController::kByExp);
    const int sold = ListIds().at(0);
    const int coins = PlayerPrefs::GetInt("coins", 0);
    GameObject* card = ShownCard(sold);
    ASSERT_NE(card, nullptr);
    // The sale's question, declined, then its yes: the second confirmation, declined, then its yes.
    KOTRIL_FormSellMessageBox* dialog = nullptr;
    const auto question = [&] {
        Tap(card->GetComponent<KOTRIL_CardEntity>()->_buttonDestroy.Get());
        ASSERT_TRUE(RunUntil([&] { return Deck()->_messageBox != nullptr; }));
        dialog = Deck()->_messageBox->GetComponent<KOTRIL_FormSellMessageBox>();
        ASSERT_NE(dialog, nullptr);
        driver->Step(20);
    };
    LayoutCheck::StopAtBox(
        *driver, "deck-road-sale",
        {.open = question, .last = "OK", .exceptions = {LayoutCheck::kListEdge, LayoutCheck::kLoadingMark}});
    ASSERT_NE(dialog->MessageBox(), nullptr);
    Tap(dialog->MessageBox()->GetGameObject()->Find("NO"));
    ASSERT_TRUE(RunUntil([&] { return Deck()->_messageBox == nullptr; }));
    driver->Step(40);
    LayoutCheck::StopAtBox(*driver, "deck-road-sale-confirm",
                           {.open =
                                [&] {
                                    question();
                                    Tap(Deck()->_messageBox->Find("OK"));
                                    ASSERT_NE(dialog->MessageBox(), nullptr);
                                    driver->Step(20);
                                },
                            .last = "OK",
                            .exceptions = {LayoutCheck::kListEdge}});
    bool paidBeforeDestroy = false;
    ASSERT_TRUE(RunUntil([&] {
        if (PlayerPrefs::GetInt("coins", 0) != coins && StoredHas(sold)) paidBeforeDestroy = true;
        return PlayerPrefs::GetInt("coins", 0) != coins;
    }));
    EXPECT_FALSE(paidBeforeDestroy);
    EXPECT_GT(PlayerPrefs::GetInt("coins", 0), coins);
    EXPECT_FALSE(StoredHas(sold));
    EXPECT_EQ(game->Player()->Deck().GetCardByID(sold), nullptr);
    const std::vector<int> listed = ListIds();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), sold), 0);
    EXPECT_EQ(Deck()->_filter, KOTRIL_DeckController::kByExp);

    // A special card's info button: its box tells the card's effect, and its answer gives the collection
    // back.
    Tap(driver->Find("MainMenuDeckManagement/Tabs/Tab10"));  // specials
    const auto info = [&]() -> GameObject* {
        GameObject* shown =
            Deck()->VisibleCount() > 0 ? ShownCard(Deck()->ItemAt(0)->_properties->ID()) : nullptr;
        auto* view = shown ? shown->GetComponent<KOTRIL_CardSpecialEntity>() : nullptr;
        return view && view->_buttonInfo && view->_buttonInfo->ActiveInHierarchy() ? view->_buttonInfo.Get()
                                                                                   : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return info() != nullptr; }));
    driver->Step(20);
    LayoutCheck::StopAtBox(*driver, "deck-road-card-info",
                           {.open =
                                [&] {
                                    Tap(info());
                                    ASSERT_NE(Deck()->_messageBox.Get(), nullptr);
                                },
                            .exceptions = {LayoutCheck::kListEdge, LayoutCheck::kLoadingMark}});

    // 3. The choice, against a player of the offline hall list.
    SceneManager::LoadScene("TestDeck");
    ASSERT_TRUE(RunUntil(
        [&] { return driver->Exists("TestDeck/Choice") && SceneManager::CurrentScene() == "TestDeck"; }));
    driver->Step(5);
    Tap(driver->Find("TestDeck/Choice"));
    OpenScreen("MainMenuDeck");
    LayoutCheck::Stop("deck-road-choice", {LayoutCheck::kListEdge});
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), 101);
    // Play with the slots empty: the box asks for five animals, and its answer gives the choice back.
    LayoutCheck::StopAtBox(*driver, "deck-road-five-cards",
                           {.open =
                                [&] {
                                    Tap(driver->Find("MainMenuDeck/Frame/Play"));
                                    ASSERT_NE(driver->Find("MessageBox/Text"), nullptr);
                                    EXPECT_EQ(driver->Find("MessageBox/Text")->GetComponent<TextMesh>()->text,
                                              Util_Texts::getText(20800));
                                },
                            .exceptions = {LayoutCheck::kListEdge}});

    std::vector<int> animals;
    for (const auto& c : game->Player()->Deck().CardsAnimals()) animals.push_back(c->ID());
    ASSERT_EQ(animals.size(), 6u);
    std::string expected;
    for (int i = 0; i < 5; ++i) {
        DragToSlot(animals[i], Deck()->_locatorAnimals[i]);
        expected += "@" + std::to_string(animals[i]);
        ASSERT_EQ(game->MatchCardsId(), expected) << "animal " << i;
    }
    int specialId = -1, velenoId = -1, velenoUses = 0;
    for (const auto& c : game->Player()->Deck().Cards()) {
        if (c->Grender() == KOTRIL_CardProperties::AAcard_Grender::kSpecial && specialId < 0)
            specialId = c->ID();
        if (c->Type() == KOTRIL_CardProperties::AAcard_Type::kBlack_Veleno) {
            velenoId = c->ID();
            velenoUses = c->_feeding_count_bread;
        }
    }
    ASSERT_GE(specialId, 0);
    ASSERT_GE(velenoId, 0);
    Tap(driver->Find("MainMenuDeck/Tabs/Tab10"));  // specials
    DragToSlot(specialId, Deck()->_locatorSpecials[0]);
    Tap(driver->Find("MainMenuDeck/Tabs/Tab4"));  // black cards
    DragToSlot(velenoId, Deck()->_locatorSpecials[1]);
    expected += "@" + std::to_string(specialId) + "@" + std::to_string(velenoId);
    EXPECT_EQ(game->MatchCardsId(), expected);
    LayoutCheck::Stop("deck-road-choice-filled", {LayoutCheck::kListEdge, LayoutCheck::kLoadingMark});

    // 4. Play: the special is spent, the black card stays, and the screen leaves for the match.
    Tap(driver->Find("MainMenuDeck/Frame/Play"));
    ASSERT_TRUE(RunUntil([&] { return SceneManager::CurrentScene() == "FakeGame"; }));
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_FALSE(StoredHas(specialId));
    EXPECT_TRUE(StoredHas(velenoId));
    EXPECT_EQ(game->Player()->Deck().GetCardByID(specialId), nullptr);
    ASSERT_NE(game->Player()->Deck().GetCardByID(velenoId), nullptr);
    EXPECT_EQ(game->Player()->Deck().GetCardByID(velenoId)->_feeding_count_bread, velenoUses);

    // 5. The match takes the seven chosen cards and starts its rounds.
    ASSERT_TRUE(RunUntil([&] { return SceneManager::CurrentScene() == "Game"; }));
    GameObject* match = driver->Find("Game/GameArcade");
    ASSERT_NE(match, nullptr);
    auto* arcade = match->GetComponent<KOTRIL_GameArcade>();
    // The first match's tutorial waits for taps.
    for (int frame = 0; frame < 1800 && arcade->GetState() != KOTRIL_GameArcade::State::kGame; ++frame) {
        if (frame % 30 == 29) driver->Press({5, 5});
        driver->Step(1);
        if (frame % 30 == 29) driver->Release({5, 5});
    }
    ASSERT_EQ(arcade->GetState(), KOTRIL_GameArcade::State::kGame);
    LayoutCheck::Stop("deck-road-match",
                      {{"Game/GameArcade/CARDS/PLAYER/CardSpecial",
                        "the special and black cards wait in one pile beside the row", "overdrawn"}});
    EXPECT_EQ(arcade->_playerPropertiesCards.size(), 7u);

    // 6. The match plays to its end and returns to the hall: the special stays spent, and the Veleno
    // card, which fires in the first round, has one use less.
    bool back = false;
    for (int frame = 0; frame < 60 * 300 && !back; ++frame) {
        if (frame % 30 == 29) driver->Press({5, 5});
        driver->Step(1);
        if (frame % 30 == 29) driver->Release({5, 5});
        back = SceneManager::CurrentScene() == "FakeMainMenu";
    }
    ASSERT_TRUE(back);
    EXPECT_FALSE(StoredHas(specialId));
    EXPECT_EQ(StoredUses(velenoId), velenoUses - 1);
}
