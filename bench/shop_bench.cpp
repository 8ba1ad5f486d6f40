// The shop, headless at 1/60 s. Goals: a catalogue of 200 offers costs under 0.2 ms per offer to parse,
// to build the card record and to build the entry (the screen spends one frame per offer by design); one
// scroll step over 500 entries (the rows for the new position) under 1 ms, and under 2 ms with the frame
// that answers it drawn offscreen at 1280 x 720, as the still list; an offline 5-card pack against a
// stored deck of 1,000 cards, where each pick re-reads and re-writes the stored deck, under 100 ms; the
// opening of a 5-card pack, each card face down then turned, frame by frame: median under 2 ms, 99th
// percentile under 4 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/frame_split.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/screen_templates.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"
#include "server/model/server_protocol.h"
#include "shop/bazar_controller.h"
#include "shop/bazar_scene.h"
#include "shop/pieces/bazar_buy_cards.h"

namespace {

using Shop = KOTRIL_BazarController;

std::string OfferLine(int id) {
    const char* families[] = {"m", "f", "m", "f", "s", "b"};
    const char* types[] = {"l", "w", "a", "f", "l1", "bkvn"};
    const int k = id % 6;
    return "@" + std::to_string(id) + "@" + families[k] + "@4501@" + types[k] + "@bear@bg_land@" +
           std::to_string(5 + id % 20) + "@" + std::to_string(5 + id % 17) + "@" +
           std::to_string(1 + id % 99) + "@1@1.2@1.5@20@16@0@2@0@1";
}

std::string Catalogue(int offers) {
    std::string xml = "<result><error id=\"0\"/><cards>";
    for (int i = 1; i <= offers; ++i)
        xml += "<card data=\"" + OfferLine(i) + "\" price=\"" + std::to_string(50 + i) + "\" discount=\"" +
               std::to_string((i % 5) * 10) + "\" new=\"" + (i % 3 == 0 ? "true" : "false") +
               "\" legend=\"false\" incompatible=\"false\" file=\"f\"/>";
    return xml + "</cards></result>";
}

std::string StoredDeck(int cards) {
    std::string xml = "<result><deck><cards count=\"" + std::to_string(cards) + "\">";
    for (int i = 1; i <= cards; ++i)
        xml += "<card id=\"" + std::to_string(i) +
               "\" grender=\"m\" id_text=\"4501\" type=\"l\" animal_png=\"bear\" background_png=\"bg_land\" "
               "attack=\"12\" defense=\"9\" exp=\"1\" multi_exppet=\"1\" multi_expadult=\"1.2\" "
               "multi_expevolved=\"1.5\" att_max=\"20\" def_max=\"16\" exp_progress=\"0\" "
               "feeding_count_bread=\"0\" feeding_count_water=\"0\" digital=\"1\"/>";
    return xml + "</cards></deck></result>";
}

// One offline shop for the whole program, with the player logged on.
struct Screen {
    std::unique_ptr<HeadlessDriver> driver;
    Shop* shop = nullptr;
    KOTRIL_GameData* game = nullptr;
    bool displayOpen = false;

    Screen() {
        Log::SetEcho(false);
        PlayerPrefs::UseMemoryStore();
        PlayerPrefs::SetInt("_tutorial4", 1);
        KOTRIL_GameData::OFFLINE = true;
        driver = std::make_unique<HeadlessDriver>([] {
            ScreenTemplates::Register();
            BazarScene::Register();
        });
        // Drawn offscreen at 1280 x 720, as a player sees it.
        displayOpen = PlatformRuntime::OpenDisplay(true, 1280, 720);
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        DontDestroyOnLoad(texts->GetGameObject());
        DontDestroyOnLoad(
            GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>()->GetGameObject());
        DontDestroyOnLoad(GameObject::Create("Input")->AddComponent<Util_Controller>()->GetGameObject());
        game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        DontDestroyOnLoad(game->GetGameObject());
        auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
        player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        player->_avatar->_id = 7;
        game->Player()->Properties(player);
        driver->Boot("Bazar");
        shop = Shop::Instance().Get();
        (void)driver->RunUntil([this] { return shop->_filter != Shop::kNone; }, 20);
        driver->Step(120);
    }
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

void BM_CatalogueOffer(benchmark::State& state) {
    const std::string text = Catalogue(200);
    for (auto _ : state) {
        int error = 0;
        std::vector<Shop::BazarCard> offers = Shop::ParseCatalogue(text, &error);
        std::vector<Shop::ItemDef> entries;
        entries.reserve(offers.size());
        for (std::size_t i = 0; i < offers.size(); ++i) {
            auto record = std::make_shared<KOTRIL_CardProperties>();
            record->InitFromString(offers[i]._data);
            Shop::ItemDef item;
            item._index = static_cast<int>(i);
            item._name = record->_name;
            item._properties = std::move(record);
            item._bazarInfo = offers[i];
            entries.push_back(std::move(item));
        }
        benchmark::DoNotOptimize(entries);
    }
    // items_per_second counts offers: the cost of one offer is its inverse.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_CatalogueOffer)->Unit(benchmark::kMillisecond);

// The list holding 500 entries at once, settled; each case that needs it makes it, so none leans on another
// having run first.
void List500(Screen& screen) {
    Shop* shop = screen.shop;
    if (shop->_allItems.size() == 500) return;
    shop->_allItems.clear();
    for (int i = 0; i < 500; ++i) {
        Shop::ItemDef item;
        item._index = i;
        item._properties = std::make_shared<KOTRIL_CardProperties>();
        item._properties->InitFromString(OfferLine(i + 1));
        item._bazarInfo._data = OfferLine(i + 1);
        item._bazarInfo._price = 100;
        shop->_allItems.push_back(std::move(item));
    }
    shop->FilterByAll();
    screen.driver->Step(60);
}

void BM_ScrollStep500(benchmark::State& state) {
    Screen& screen = TheScreen();
    Shop* shop = screen.shop;
    List500(screen);
    UIScrollableArea* area = shop->_scrollableArea.Get();
    const float range = area->ContentLength() - area->VisibleAreaLength();
    int position = 0;
    int direction = 1;
    for (auto _ : state) {
        position += direction;
        if (position >= 490 || position <= 0) direction = -direction;
        area->SetScrollPercentWithoutEvent(static_cast<float>(position) * shop->itemStride / range);
        shop->UpdateListGraphics(false);
        // The frame in between, untimed: the views that left go, the new one builds on.
        state.PauseTiming();
        screen.driver->Step(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollStep500)->Unit(benchmark::kMillisecond);

// The same step with the frame that answers it: the new row's view builds on and everything is drawn.
void BM_ScrollStepFrame500(benchmark::State& state) {
    Screen& screen = TheScreen();
    if (!screen.displayOpen) return state.SkipWithError("no offscreen surface");
    Shop* shop = screen.shop;
    List500(screen);
    UIScrollableArea* area = shop->_scrollableArea.Get();
    const float range = area->ContentLength() - area->VisibleAreaLength();
    int position = 0;
    int direction = 1;
    TimeFrames(state, screen.driver->StepSeconds(), [&] {
        position += direction;
        if (position >= 490 || position <= 0) direction = -direction;
        area->SetScrollPercentWithoutEvent(static_cast<float>(position) * shop->itemStride / range);
        shop->UpdateListGraphics(false);
    });
}
BENCHMARK(BM_ScrollStepFrame500)->Unit(benchmark::kMillisecond);

// The list of 500 offers standing still, updated and drawn.
void BM_ShopListFrame(benchmark::State& state) {
    Screen& screen = TheScreen();
    if (!screen.displayOpen) return state.SkipWithError("no offscreen surface");
    List500(screen);
    screen.driver->Step(30);
    TimeFrames(state, screen.driver->StepSeconds());
}
BENCHMARK(BM_ShopListFrame)->Unit(benchmark::kMillisecond);

void BM_OfflinePackOf5(benchmark::State& state) {
    Screen& screen = TheScreen();
    const std::string deck = StoredDeck(1000);
    for (auto _ : state) {
        state.PauseTiming();
        PlayerPrefs::SetString("user_deck", deck);
        KOTRIL_GameData::userDeck.clear();
        state.ResumeTiming();
        auto slots = KOTRIL_BazarBuyCards::DrawOffline("ct", 5);
        benchmark::DoNotOptimize(slots);
    }
    (void)screen;
}
BENCHMARK(BM_OfflinePackOf5)->Unit(benchmark::kMillisecond);

// The opening of a 5-card pack bought offline in the shop: each frame from its start, the cards revealed one
// after another, face down then turned, until it has gone; a new pack opens when one ends.
void BM_PackReveal(benchmark::State& state) {
    Screen& screen = TheScreen();
    if (!screen.displayOpen) return state.SkipWithError("no offscreen surface");
    Ref<KOTRIL_BazarBuyCards> opening;
    int packs = 0;
    const auto open = [&] {
        GameObject* g = Instantiate(screen.shop->_templateBuyCards);
        auto* pack = g ? g->GetComponent<KOTRIL_BazarBuyCards>() : nullptr;
        if (!pack) return;
        auto record = std::make_shared<KOTRIL_CardProperties>();
        record->InitFromString("@500@x@4542@ct@pack@bg_pack@5@4543@1@1@1@1@0@0@0@4543@0@1");
        pack->_cardsToRelease = record;
        pack->_count = record->Attack();
        pack->_isDungeon = false;
        g->SetActive(true);
        opening = Ref<KOTRIL_BazarBuyCards>(pack);
        ++packs;
    };
    TimeFrames(state, screen.driver->StepSeconds(), [&] {
        if (!opening) open();
    });
    state.counters["packs"] = packs;
    if (!packs) state.SkipWithError("no pack opening in the shop");
}
BENCHMARK(BM_PackReveal)->Iterations(60 * 25)->Unit(benchmark::kMillisecond);

}  // namespace
