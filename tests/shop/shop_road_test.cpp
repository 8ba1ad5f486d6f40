// The shop from end to end through the game's own scenes: the player logged on, the shop entered through
// "FakeBazar" from the hall's page, a filter, a card and a five-card pack bought and revealed, and back
// to the hall; offline on the stored deck and coins, online against the loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "app/scene_table.h"
#include "cards/card_black_entity.h"
#include "cards/card_special_entity.h"
#include "core/gui.h"
#include "core/tutorial.h"
#include "foundation/audio_manager.h"
#include "hall/hall_replies.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_touch.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/platform_runtime.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"
#include "shop/pieces/bazar_buy_cards.h"
#include "shop/pieces/purchaser.h"
#include "shop_fixture.h"
#include "shop_replies.h"
#include "support/hall_support.h"
#include "support/layout_check.h"

namespace {

// The box's close stands in its corner, over the veiled list, whose cards are out of play while it is open.
const LayoutCheck::Exception kCloseOverTheList{
    "Bazar/List/Content", "the list lies under the box's veil while the box is open", "covered"};
const LayoutCheck::Exception kListUnderTheClose{
    "Bazar/List/Content", "the list lies under the box's veil while the box is open", "overlap"};

class ShopRoad : public ShopFixture {
protected:
    void Boot(bool online) {
        KOTRIL_GameData::OFFLINE = !online;
        driver = std::make_unique<HeadlessDriver>([] {
            RegisterScenes();
            SceneManager::Register("RoadStart", [] { GameObject::Create("RoadStart"); });
        });
        // What the start-up makes and keeps.
        game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        DontDestroyOnLoad(game->GetGameObject());
        DontDestroyOnLoad(
            GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>()->GetGameObject());
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        DontDestroyOnLoad(texts->GetGameObject());
        auto* audio = GameObject::Create("AudioManager")->AddComponent<Util_AudioManager>();
        audio->_sounds = Util_AudioManager::BuiltInSounds();
        DontDestroyOnLoad(audio->GetGameObject());
        DontDestroyOnLoad(GameObject::Create("Controller")->AddComponent<Util_Controller>()->GetGameObject());
        auto* dispatcher = GameObject::Create("ServerControl");
        control = dispatcher->AddComponent<KOTRIL_ServerControl>();
        dispatcher->AddComponent<KOTRIL_ServerCommands>();
        dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
        DontDestroyOnLoad(dispatcher);
        ASSERT_TRUE(driver->Boot("RoadStart"));
        Step(2);
        if (online) {
            auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
            player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
            player->_avatar->_id = 7;
            player->_avatar->_name = "Tester";
            game->Player()->Properties(player);
        } else {
            control->User_Login(PlayerPrefs::GetString("_user", ""), "");
            ASSERT_TRUE(RunUntil([this] { return game->IdPlayerLocal() >= 0; }, 10));
            control->Deck_Load(std::to_string(game->IdPlayerLocal()));
            ASSERT_TRUE(RunUntil([this] { return control->IsDeckLoaded(); }, 10));
        }
        KOTRIL_GameData::Logon = true;
    }
    // In the shop from the hall's page, past any first-visit tutorial.
    void EnterShop() {
        game->prevPage = "MainMenu";
        SceneManager::LoadScene("FakeBazar");
        ASSERT_TRUE(RunUntil(
            [this] {
                shop = KOTRIL_BazarController::Instance().Get();
                return SceneManager::CurrentScene() == "Bazar" && shop &&
                       shop->_filter != KOTRIL_BazarController::kNone;
            },
            20));
        // The loading overlay's end brings the first-run messages.
        ASSERT_TRUE(RunUntil([this] { return !shop->_loadingClosed; }, 10));
        ASSERT_TRUE(HallSupport::PassOverlays(*driver, 90, [this] { Step(1); }));
    }
    static void Shot(const char* name) {
        const std::filesystem::path file = std::filesystem::path(KOTRIL_BINARY_DIR) / name;
        EXPECT_TRUE(HeadlessTouch::Screenshot(file));
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
        std::cout << "screenshot: " << file.string() << "\n";
    }
    // The purchase question of the offer at a list position, its views built: a stop under `name` that
    // tries each of its answers from the list; `open` runs on each question opened, `last` is the answer
    // the road goes on from.
    // The purchase question of a list position, each of its ways tried; the road goes on from `last`
    // (declined unless told otherwise: a yes that only led to the second confirmation is taken back).
    void AskAt(int position, const std::string& name, const std::function<void()>& open = {},
               const std::string& last = "NO") {
        LayoutCheck::StopAtBox(*driver, name,
                               {.open =
                                    [&] {
                                        Tap(BuyButtonOf(position));
                                        Step(60);  // the views in the list and the box are built
                                        if (open) open();
                                    },
                                .last = last,
                                .back =
                                    [&] {
                                        if (KOTRIL_FormMessageBox* second = SecondConfirmation())
                                            Tap(second->GetGameObject()->Find("NO"));
                                        Step(30);
                                    },
                                .exceptions = {LayoutCheck::kListEdge}});
    }
    KOTRIL_FormMessageBox* SecondConfirmation() const {
        GameObject* box = shop->_messageBox.Get();
        auto* question = box ? box->GetComponent<KOTRIL_FormDoubleMessageBox>() : nullptr;
        return question ? question->MessageBox() : nullptr;
    }
    // Buys the offer at a list position: the buy button and yes twice, the question's No tried first; its
    // price.
    int BuyAt(int position, bool shoot, const std::string& name) {
        const int price = shop->ItemAt(position)->_bazarInfo._price;
        AskAt(
            position, name,
            [&] {
                if (std::exchange(shoot, false)) Shot("shop_confirmation.png");
            },
            "OK");
        GameObject* box = shop->_messageBox.Get();
        auto* question = box ? box->GetComponent<KOTRIL_FormDoubleMessageBox>() : nullptr;
        EXPECT_TRUE(question && question->MessageBox()) << "the second confirmation";
        if (question && question->MessageBox()) Tap(question->MessageBox()->GetGameObject()->Find("OK"));
        return price;
    }
    // The card view the open purchase question shows, or null.
    KOTRIL_CardEntity* QuestionView() const {
        GameObject* box = shop->_messageBox.Get();
        KOTRIL_CardEntity* shown = nullptr;
        for (KOTRIL_CardEntity* view :
             box ? box->GetComponentsInChildren<KOTRIL_CardEntity>() : std::vector<KOTRIL_CardEntity*>{})
            if (view->GetGameObject()->ActiveInHierarchy()) shown = shown ? nullptr : view;
        return shown;
    }
    // Texts on the screen that read `text`.
    static int ShownTexts(const std::string& text) {
        int n = 0;
        for (GameObject* root : GameObject::Roots())
            root->Visit([&](GameObject* g) {
                if (!g->ActiveInHierarchy()) return false;
                for (TextMesh* mesh : g->GetComponents<TextMesh>())
                    n += mesh->IsDrawn() && mesh->Text() == text;
                return true;
            });
        return n;
    }
    void Road(bool online) {
        EnterShop();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        EXPECT_EQ(shop->_filter, KOTRIL_BazarController::kByNew);
        if (!online) Shot("shop_list.png");
        LayoutCheck::Stop(online ? "shop-online-list" : "shop-list", {LayoutCheck::kListEdge});
        const int coins = KOTRIL_BazarUserMonay::_coins;
        ASSERT_GT(coins, 2000);
        // The balance is shown once; the coin counter, which credits refunds, learnt it as well.
        EXPECT_EQ(ShownTexts(std::to_string(coins)), 1);
        EXPECT_EQ(KOTRIL_Gui::Instance()->Coins(), coins);

        // A special card's question shows the special card's own face; declined, the list again.
        TapFilter("Special");
        ASSERT_EQ(shop->_filter, KOTRIL_BazarController::kBySpecials);
        AskAt(0, online ? "shop-online-question-special" : "shop-question-special", [this] {
            EXPECT_NE(dynamic_cast<KOTRIL_CardSpecialEntity*>(QuestionView()), nullptr) << "one special face";
        });
        ASSERT_TRUE(RunUntil([this] { return !shop->_messageBox && shop->Enabled(); }, 5));
        // And a black card's, its own.
        TapFilter("Black");
        AskAt(0, online ? "shop-online-question-black" : "shop-question-black", [this] {
            EXPECT_NE(dynamic_cast<KOTRIL_CardBlackEntity*>(QuestionView()), nullptr) << "one black face";
        });
        ASSERT_TRUE(RunUntil([this] { return !shop->_messageBox && shop->Enabled(); }, 5));

        TapFilter("Common");
        ASSERT_EQ(shop->_filter, KOTRIL_BazarController::kByComuni);
        const int card = BuyAt(0, !online, online ? "shop-online-question-animal" : "shop-question-animal");
        ASSERT_TRUE(RunUntil([this] { return !BoxText().empty(); }, 5));
        EXPECT_EQ(BoxText(), Text(30322));
        TapBoxOK();

        TapFilter("Packs");
        int position = -1;
        for (int p = 0; p < shop->VisibleCount(); ++p)
            if (shop->ItemAt(p)->_properties->Attack() == 5) position = p;
        ASSERT_GE(position, 0);
        const int pack = BuyAt(position, false, online ? "shop-online-question-pack" : "shop-question-pack");
        ASSERT_TRUE(RunUntil(
            [this] {
                auto* g = driver->Find("BazarBuyCards");
                auto* opening = g ? g->GetComponent<KOTRIL_BazarBuyCards>() : nullptr;
                return opening && opening->_templateCard &&
                       opening->_state == KOTRIL_BazarBuyCards::State::kDone;
            },
            20));
        Step(100);  // the first card face up
        if (!online) Shot("shop_reveal.png");
        LayoutCheck::Stop("shop-reveal", {LayoutCheck::kListEdge});
        PlatformRuntime::CloseDisplay();
        ASSERT_TRUE(RunUntil([this] { return !driver->Exists("BazarBuyCards"); }, 40));
        Step(2);
        EXPECT_TRUE(shop->Enabled());
        EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, coins - card - pack);
        Step(2);
        EXPECT_EQ(ShownTexts(std::to_string(coins - card - pack)), 1);
        EXPECT_EQ(KOTRIL_Gui::Instance()->Coins(), coins - card - pack);
        paid = card + pack;

        Tap(driver->Find("Bazar/Frame/Back"));
        ASSERT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "MainMenu"; }, 10));
        EXPECT_TRUE(game->FromMainMenuDeck());
    }

    void TearDown() override {
        ShopFixture::TearDown();
        KOTRIL_GameData::Logon = false;
    }

    KOTRIL_ServerControl* control = nullptr;
    int paid = 0;
};

TEST_F(ShopRoad, OfflineBuysACardAndAPackAndReturnsToTheHall) {
    PlayerPrefs::SetString("user_deck", Resources::LoadText("Xmls/starter decks/4_user_cards").value_or(""));
    PlayerPrefs::SetInt("coins", 5000);
    Boot(false);
    const int cards = StoredCardCount();
    Road(false);
    EXPECT_EQ(StoredCardCount(), cards + 1 + 5);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 5000 - paid);
    EXPECT_EQ(game->Player()->Deck().Count(), cards + 6);
}

TEST_F(ShopRoad, OnlineBuysACardAndAPackAndReturnsToTheHall) {
    ReplyOnlineHallVisit(*server, Script(""));
    ReplyShop(*server, Script(""));
    server->Reply(Script("bazar_get_cards.php"), Resources::LoadText("Xmls/store").value_or(""));
    server->Reply(Script("get_coins.php"), "5000", "text/plain");
    server->ReplyFile(Script("deck_bazar.php"), "replies/deck_bazar_5.xml");
    Boot(true);
    Road(true);
    const auto buys = server->RequestsTo(Script("bazar_buy_card.php"));
    ASSERT_EQ(buys.size(), 1u);
    const auto removals = server->RequestsTo(Script("remove_coins.php"));
    ASSERT_EQ(removals.size(), 2u);
    EXPECT_EQ(std::stoi(removals[0].Field("coins").value_or("0")) +
                  std::stoi(removals[1].Field("coins").value_or("0")),
              paid);
    const auto packs = server->RequestsTo(Script("deck_bazar.php"));
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].Field("count"), "5");
    EXPECT_EQ(packs[0].Field("type"), "ma");
    std::cout << "requests:";
    for (const auto& r : server->Requests()) std::cout << " " << r.path.substr(r.path.rfind('/') + 1);
    std::cout << "\n";
}

// Too few coins for any offer: the buy button's box leads to the coin store, or its close gives the shop
// back.
TEST_F(ShopRoad, OfflineTooFewCoinsTheBoxLeadsToTheStoreOrGivesTheShopBack) {
    PlayerPrefs::SetString("user_deck", Resources::LoadText("Xmls/starter decks/4_user_cards").value_or(""));
    PlayerPrefs::SetInt("coins", 100);
    Boot(false);
    EnterShop();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_LT(KOTRIL_BazarUserMonay::_coins, shop->ItemAt(0)->_bazarInfo._price);
    const auto store = [] { return GameObject::FindObjectOfType<KOTRIL_Purchaser>(); };
    LayoutCheck::StopAtBox(*driver, "shop-no-coins",
                           {.open =
                                [&] {
                                    Tap(BuyButtonOf(0));
                                    Step(30);
                                    EXPECT_EQ(BoxText(), Text(30323));
                                },
                            .back =
                                [&] {
                                    if (KOTRIL_Purchaser* window = store())
                                        Tap(window->GetGameObject()->Find("Close"));
                                    Step(60);
                                },
                            .exceptions = {LayoutCheck::kListEdge, kCloseOverTheList, kListUnderTheClose}});
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, 100);
}

}  // namespace
