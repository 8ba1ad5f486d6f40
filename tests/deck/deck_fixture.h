#pragma once
// A deck screen on a headless frame loop at 1/60 s: camera (72 pixels per unit, origin at the centre),
// texts, tuning values, the input object, the global state with a collection made of card lines, and a
// controller with its scroll list, row template, card templates, five animal and four special slots.
//
//   DeckFixture::Settings s;  s.lines = {Line(12, "m", "l", 10, 10)};  s.management = false;
//   Open(s);                  // steps until the first filter has drawn the list
//   VisibleIds();  Covered(12);  DragToSlot(12, deck->_locatorAnimals[0]);
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/screen_templates.h"
#include "deck/deck_controller.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/layout_item.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "server/model/server_protocol.h"

class DeckFixture : public ::testing::Test {
public:
    struct Settings {
        std::vector<std::string> lines;
        bool management = true;
        float visible = 10;   // V, world units
        float stride = 2.5f;  // S, the row template's width
        bool withPlayer = true;
        bool withLoading = false;  // the loading overlay that covers the build
        int playerId = 1;
        std::string language = "en";  // the edition's built-in table the screen reads
    };

    // A card line: id, family ("m", "f", "s", "b"), type code ("l", "w", "l1", "bkvn", ...), attack,
    // defence, level, uses left (black cards).
    static std::string Line(int id, const std::string& family, const std::string& type, int attack,
                            int defence, int level = 1, int uses = 0) {
        return "@" + std::to_string(id) + "@" + family + "@4001@" + type + "@bear@bg_land@" +
               std::to_string(attack) + "@" + std::to_string(defence) + "@" + std::to_string(level) +
               "@1@1.2@1.5@0@0@0@" + std::to_string(uses) + "@0@1";
    }

    // Top-left screen pixels of a world point.
    static Vector2 ScreenOf(Vector3 world) { return {640 + world.x * 72, 360 - world.y * 72}; }

protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = true;
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        driver.reset();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = false;
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
    }

    void Open(const Settings& s, bool waitForList = true) {
        settings = s;
        // A second screen in one test starts from scratch: the old driver resets the engine as it goes.
        driver.reset();
        deck = nullptr;
        area = nullptr;
        game = nullptr;
        deck_loading = nullptr;
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        Util_Controller::ResetForTests();
        driver = std::make_unique<HeadlessDriver>(
            [this] { SceneManager::Register("DeckTest", [this] { Build(); }); });
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        texts->_defaultLanguage = s.language;
        DontDestroyOnLoad(texts->GetGameObject());
        auto* tuning = GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>();
        DontDestroyOnLoad(tuning->GetGameObject());
        auto* input = GameObject::Create("Input")->AddComponent<Util_Controller>();
        DontDestroyOnLoad(input->GetGameObject());
        if (s.withPlayer) {
            game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
            auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
            player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
            player->_avatar->_id = s.playerId;
            player->_avatar->_name = "Tester";
            game->Player()->Properties(player);
            std::string text;
            for (const auto& l : s.lines) text += l + "\n";
            game->Player()->Deck().CreateDeck(text);
        }
        ASSERT_TRUE(driver->Boot("DeckTest"));
        if (waitForList) WaitForList();
    }

    void WaitForList() {
        ASSERT_TRUE(
            driver->RunUntil([this] { return deck && deck->_filter != KOTRIL_DeckController::kNone; }, 30));
        driver->Step(2);
    }

    // The scene: camera, list at the bottom, slots at the top.
    void Build() {
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        Camera* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 5;

        auto* list = GameObject::Create("List");
        list->transform.SetLocalPosition({-8, -2, 0});
        auto* back = GameObject::Create("Background", list);
        back->transform.SetLocalPosition({settings.visible / 2, 0, 5});
        back->AddComponent<BoxCollider>()->size = {settings.visible, 4, 0};
        auto* backItem = back->AddComponent<TouchItem>();
        auto* content = GameObject::Create("Content", list);
        area = list->AddComponent<UIScrollableArea>();
        area->backgroundUIItem = backItem;
        area->contentContainer = content;
        area->scrollAxes = UIScrollableArea::Axes::XAxis;
        area->visibleAreaLength = settings.visible;
        area->contentLength = settings.visible;
        list->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0};

        if (settings.withLoading) deck_loading = Instantiate(ScreenTemplates::GameLoading());
        auto* slots = GameObject::Create("Slots");
        auto* controller = GameObject::Create("Deck");
        deck = controller->AddComponent<KOTRIL_DeckController>();
        deck->_deckManagement = settings.management;
        deck->_scrollableArea = area;
        deck->_camera = camera;
        deck->_loadingClosed = deck_loading;
        const float stride = settings.stride;
        deck->_templateItem = Template("Row", [stride](GameObject* parent) {
            auto* row = GameObject::Create("Row", parent);
            auto* layout = row->AddComponent<LayoutItem>();
            layout->boundsMin = {0, -1, 0};
            layout->boundsMax = {stride, 1, 0};
            return row;
        });
        deck->_templateAnimalCard = KOTRIL_CardViewTemplates::Animal();
        deck->_templateSpecialCard = KOTRIL_CardViewTemplates::Special();
        deck->_templateBlackCard = KOTRIL_CardViewTemplates::Black();
        deck->_templateTutorial = ScreenTemplates::Tutorial();
        deck->_templatesDialogMessageBox = ScreenTemplates::MessageBox();
        deck->_templatesDialogDoubleMessageBox = ScreenTemplates::DoubleMessageBox();
        for (int i = 0; i < 5; ++i)
            deck->_locatorAnimals.push_back(Slot(slots, "Animal", i, {-6 + 2.5f * i, 3, 0}));
        for (int i = 0; i < 4; ++i)
            deck->_locatorSpecials.push_back(Slot(slots, "Special", i, {6.5f, 3.5f - 1.2f * i, 0}));
    }

    static KOTRIL_DeckController::ItemForGame Slot(GameObject* slots, const std::string& kind, int i,
                                                   Vector3 at) {
        KOTRIL_DeckController::ItemForGame slot;
        slot._tag = std::to_string(i);
        auto* locator = GameObject::Create(kind + std::to_string(i), slots);
        locator->transform.SetLocalPosition(at);
        slot._locator = locator;
        auto* button = GameObject::Create("Remove", locator);
        button->SetActive(false);
        slot._button = button;
        return slot;
    }

    // The card ids of the list positions that have a card object, in list order.
    std::vector<int> VisibleIds() const {
        std::vector<int> ids;
        for (int p = 0; p < deck->VisibleCount(); ++p) {
            const auto* item = deck->ItemAt(p);
            if (item && item->_card && item->_card->ActiveSelf()) ids.push_back(item->_properties->ID());
        }
        return ids;
    }
    // The ids of the whole filtered list, in order.
    std::vector<int> ListIds() const {
        std::vector<int> ids;
        for (int p = 0; p < deck->VisibleCount(); ++p) ids.push_back(deck->ItemAt(p)->_properties->ID());
        return ids;
    }
    const KOTRIL_DeckController::ItemDef* ItemOf(int id) const {
        for (const auto& item : deck->_allItems)
            if (item._properties && item._properties->ID() == id) return &item;
        return nullptr;
    }
    GameObject* CardOf(int id) const {
        const auto* item = ItemOf(id);
        return item ? item->_card.Get() : nullptr;
    }
    // The list card shows its cover and its skin takes no touch.
    bool Covered(int id) const {
        GameObject* card = CardOf(id);
        if (!card) return false;
        auto* view = card->GetComponent<KOTRIL_CardEntity>();
        auto* collider = card->Find("skin")->GetComponent<BoxCollider>();
        return view->_coverShowed && collider && !collider->Enabled();
    }
    static bool Built(GameObject* card) {
        GameObject* mark = card && card->ChildCount() > 0 ? card->GetChild(0) : nullptr;
        return mark && mark->Name() == "CardLoading" && !mark->ActiveSelf();
    }
    // Every card object in the scene (list cards and slot copies).
    static int LiveCards() {
        int n = 0;
        for (GameObject* root : GameObject::Roots())
            root->Visit([&n](GameObject* g) {
                n += g->GetComponent<KOTRIL_CardEntity>() ? 1 : 0;
                return true;
            });
        return n;
    }
    // Scrolls so that list position p is the first visible one.
    void ScrollTo(int p) {
        const float range = area->ContentLength() - area->VisibleAreaLength();
        area->Value(range > 0 ? static_cast<float>(p) * settings.stride / range : 0);
        driver->Step(1);
    }
    // Into the view, as the player would scroll.
    void ScrollToCard(int id) {
        for (int p = 0; p < deck->VisibleCount(); ++p)
            if (deck->ItemAt(p)->_properties->ID() == id) ScrollTo(p);
    }
    // Presses the list card, moves up to the slot's locator and releases there, then lets the glide end.
    void DragToSlot(int id, const KOTRIL_DeckController::ItemForGame& slot, Vector3 miss = {},
                    int settle = 20) {
        ScrollToCard(id);
        // The card's build and picture: a card still loading cannot be picked.
        ASSERT_TRUE(driver->RunUntil([&] { return Built(CardOf(id)); }, 5)) << "card " << id;
        GameObject* card = CardOf(id);
        ASSERT_NE(card, nullptr);
        const Vector3 from = card->Find("skin")->transform.Position();
        const Vector3 to = slot._locator->transform.Position() + miss;
        HeadlessTouch::Drag(*driver, ScreenOf(from), ScreenOf(to), 0.3f);
        driver->Step(settle);
    }

    Settings settings;
    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_GameData* game = nullptr;
    KOTRIL_DeckController* deck = nullptr;
    UIScrollableArea* area = nullptr;
    GameObject* deck_loading = nullptr;
};
