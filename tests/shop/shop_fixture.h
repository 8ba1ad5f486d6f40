#pragma once
// The shop scene on a headless frame loop at 1/60 s: texts, tuning values, the input object, the global
// state with a logged-on player (id 7) and a stored deck, and the loopback server for the online cases.
//
//   server->ReplyFile(Script("bazar_get_cards.php"), "replies/bazar_filters.xml");
//   Open(true);                 // steps until the catalogue is listed
//   Tap(shop->RowOf(0)->Find("BazarInfo/ButtonBuy"));  ConfirmTwice();
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/screen_templates.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_menu.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "foundation/urls.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/input/input.h"
#include "platform/net/http.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/model/server_protocol.h"
#include "shop/bazar_controller.h"
#include "shop/bazar_scene.h"
#include "shop/pieces/bazar_user_monay.h"
#include "support/fake_server.h"

class ShopFixture : public ::testing::Test {
public:
    // A stored deck of these card lines, in the offline deck's format.
    static std::string StoredDeck(int cards) {
        std::string xml = "<result><deck><cards>";
        for (int i = 1; i <= cards; ++i)
            xml +=
                "<card id=\"" + std::to_string(i) +
                "\" grender=\"m\" id_text=\"4501\" type=\"l\" animal_png=\"bear\" background_png=\"bg_land\" "
                "attack=\"12\" defense=\"9\" exp=\"1\" multi_exppet=\"1\" multi_expadult=\"1.2\" "
                "multi_expevolved=\"1.5\" att_max=\"20\" def_max=\"16\" exp_progress=\"0\" "
                "feeding_count_bread=\"0\" feeding_count_water=\"0\" digital=\"1\"/>";
        return xml + "</cards></deck></result>";
    }

protected:
    static std::string Script(const std::string& name) { return "/qv/scripts/" + name; }

    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::OFFLINE = true;
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_BazarUserMonay::_coins = 0;
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        Screen::width = 1280;
        Screen::height = 720;
        Random::Seed(5);
        server = std::make_unique<FakeServer>(FakeServer::kHttps);
        Http::SetTrustedCaFile(FakeServer::CaFile());
        std::string origin = server->BaseUrl();
        origin.pop_back();
        ASSERT_TRUE(KOTRIL_Urls::SetOrigin(origin));
        // The first-run messages are seen; tests that want them clear the keys.
        for (const char* key : {"_tutorial4", "_deckmessage", "_tutorial4slots", "_tutorial3"})
            PlayerPrefs::SetInt(key, 1);
        PlayerPrefs::SetString("user_deck", StoredDeck(3));
        PlayerPrefs::SetInt("coins", 1000);
    }
    void TearDown() override {
        driver.reset();
        Http::Shutdown();
        Http::SetTrustedCaFile("");
        server.reset();
        KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::OFFLINE = false;
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_BazarUserMonay::_coins = 0;
        Random::SetSource(nullptr);
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
    }

    // Boots the shop scene; with waitForList it steps until the catalogue load has ended.
    void Open(bool online, bool waitForList = true,
              std::function<void(KOTRIL_BazarController*)> tweak = nullptr) {
        StartGame(online, [tweak] {
            SceneManager::Register("ShopTest", [tweak] {
                KOTRIL_BazarController* built = BazarScene::Build();
                if (tweak) tweak(built);
            });
        });
        ASSERT_TRUE(driver->Boot("ShopTest"));
        shop = KOTRIL_BazarController::Instance().Get();
        ASSERT_NE(shop, nullptr);
        if (waitForList) WaitForList();
    }

    // A fresh engine with the screen templates, the scenes the shop leads to and those registerScenes adds,
    // and the objects kept across scenes, player 7 logged on; no scene is booted yet.
    void StartGame(bool online, std::function<void()> registerScenes) {
        KOTRIL_GameData::OFFLINE = !online;
        // A second screen in one test starts from scratch: the old driver resets the engine as it goes.
        driver.reset();
        shop = nullptr;
        game = nullptr;
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_BazarUserMonay::_coins = 0;
        driver = std::make_unique<HeadlessDriver>([registerScenes] {
            ScreenTemplates::Register();
            registerScenes();
            for (const char* name : {"FakeMainMenu", "FakeMainMenuDeckManagement", "FakeDungeonMenu"}) {
                std::string scene = name;
                SceneManager::Register(scene, [scene] { GameObject::Create(scene); });
            }
        });
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        DontDestroyOnLoad(texts->GetGameObject());
        DontDestroyOnLoad(
            GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>()->GetGameObject());
        DontDestroyOnLoad(GameObject::Create("Input")->AddComponent<Util_Controller>()->GetGameObject());
        game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        DontDestroyOnLoad(game->GetGameObject());
        game->prevPage = prevPage;
        auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
        player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        player->_avatar->_id = 7;
        player->_avatar->_name = "Tester";
        game->Player()->Properties(player);
    }

    bool Loaded() const {
        // The loading overlay goes when the load has ended.
        return shop &&
               (shop->_filter != KOTRIL_BazarController::kNone || shop->_messageBox || !shop->_loadingClosed);
    }
    void WaitForList() {
        ASSERT_TRUE(RunUntil([this] { return Loaded(); }, 20));
        Step(2);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Http::WaitAndPoll(1);
            driver->Step(1);
        }
    }
    bool RunUntil(const std::function<bool()>& cond, float seconds = 10) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            if (cond()) return true;
            Http::WaitAndPoll(2);
            driver->Step(1);
        }
        return cond();
    }
    void Tap(GameObject* g) {
        ASSERT_NE(g, nullptr);
        HeadlessInput::PressOn(g);
        Step(1);
        HeadlessInput::ReleaseOn(g);
        Step(1);
    }
    // The filter button with that label.
    GameObject* FilterButton(const std::string& label) const {
        GameObject* filters = driver->Find("Bazar/Filters");
        for (GameObject* button : filters ? filters->Children() : std::vector<GameObject*>{})
            if (auto* text = button->Find("Text"); text && text->GetComponent<TextMesh>()->Text() == label)
                return button;
        return nullptr;
    }
    void TapFilter(const std::string& label) { Tap(FilterButton(label)); }
    // The catalogue ids of the listed offers, in display order.
    std::vector<int> ListIds() const {
        std::vector<int> ids;
        for (int p = 0; p < shop->VisibleCount(); ++p) ids.push_back(shop->ItemAt(p)->_properties->ID());
        return ids;
    }
    std::vector<int> Prices() const {
        std::vector<int> prices;
        for (int p = 0; p < shop->VisibleCount(); ++p) prices.push_back(shop->ItemAt(p)->_bazarInfo._price);
        return prices;
    }
    // The open plain box's text, or "" without one.
    std::string BoxText() const {
        GameObject* box = shop->_messageBox.Get();
        auto* form = box ? box->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
        return form && form->_text ? form->_text->Text() : "";
    }
    static std::string Text(int id) { return Util_Texts::getText(id); }
    void TapBoxOK() {
        ASSERT_NE(shop->_messageBox.Get(), nullptr);
        Tap(shop->_messageBox->Find("OK"));
    }
    // Yes on the purchase question, then OK on its second confirmation.
    void ConfirmTwice() {
        ASSERT_NE(shop->_messageBox.Get(), nullptr);
        auto* question = shop->_messageBox->GetComponent<KOTRIL_FormDoubleMessageBox>();
        ASSERT_NE(question, nullptr);
        Tap(shop->_messageBox->Find("OK"));
        ASSERT_NE(question->MessageBox(), nullptr);
        Tap(question->MessageBox()->GetGameObject()->Find("OK"));
    }
    // The buy button of the row of a list position, brought into view.
    GameObject* BuyButtonOf(int position) {
        UIScrollableArea* area = shop->_scrollableArea.Get();
        const float range = area->ContentLength() - area->VisibleAreaLength();
        const float x = static_cast<float>(position) * shop->itemStride;
        area->Value(range > 0 ? std::min(x, range) / range : 0);
        Step(2);
        GameObject* row = shop->RowOf(position);
        return row ? row->Find("BazarInfo/ButtonBuy") : nullptr;
    }
    int StoredCardCount() const {
        const std::string deck = PlayerPrefs::GetString("user_deck", "");
        int n = 0;
        for (std::size_t at = deck.find("<card "); at != std::string::npos; at = deck.find("<card ", at + 1))
            ++n;
        return n;
    }

    std::string prevPage = "MainMenu";
    std::unique_ptr<HeadlessDriver> driver;
    std::unique_ptr<FakeServer> server;
    KOTRIL_GameData* game = nullptr;
    KOTRIL_BazarController* shop = nullptr;
};
