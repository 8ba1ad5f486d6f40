// The choice screen takes the card under the finger where the press begins: every card of every filter,
// pressed and carried to a slot of its family along a slanting line (the finger crosses the next card
// before the list hands the press over when the list is too short to scroll), lands in the slot itself,
// drawn whole over the slot's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_table.h"
#include "cards/card_entity.h"
#include "core/model/game_data.h"
#include "deck/deck_controller.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "support/deck_support.h"
#include "support/hall_support.h"

namespace {

Vector2 ScreenOf(Vector3 world) {
    return {640 + world.x * 72, 360 - world.y * 72};
}

using C = KOTRIL_DeckController;

// A card line of the stored deck.
std::string Card(int id, const char* grender, int text, const char* type, const char* png, const char* bg,
                 int power, int uses = 0) {
    const std::string n = std::to_string(power);
    return "<card id=\"" + std::to_string(id) + "\" grender=\"" + grender + "\" id_text=\"" +
           std::to_string(text) + "\" type=\"" + type + "\" animal_png=\"" + png + "\" background_png=\"" +
           bg + "\" attack=\"" + n + "\" defense=\"" + n +
           "\" exp=\"1\" multi_exppet=\"1\" multi_expadult=\"1\" multi_expevolved=\"1\" att_max=\"0\" "
           "def_max=\"0\" exp_progress=\"0\" feeding_count_bread=\"" +
           std::to_string(uses) + "\" feeding_count_water=\"" + std::to_string(uses) + "\" digital=\"1\" />";
}

class DeckPick : public ::testing::Test {
protected:
    void SetUp() override {
        HallSupport::BeginRoad(5);
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::OFFLINE = true;
        // A starter deck (seven animals, three specials, a black card) with four more specials and a
        // second black card: a whole list that scrolls, and special and black lists that do not.
        std::string deck = Resources::LoadText("Xmls/starter decks/9_user_cards").value_or("");
        const std::string extra = Card(20, "s", 4532, "all2", "sp_all", "bg_special", 2) +
                                  Card(21, "s", 4530, "p5", "sp_prehistoric", "bg_special", 5) +
                                  Card(22, "s", 4529, "i4", "sp_insects", "bg_special", 4) +
                                  Card(23, "s", 4526, "a1", "sp_amphibia", "bg_special", 1) +
                                  Card(24, "b", 4201, "bkcs", "bk_caos", "bg_black", 0, 3);
        const std::size_t end = deck.find("</cards>");
        ASSERT_NE(end, std::string::npos);
        deck.insert(end, extra);
        const std::size_t count = deck.find("count=\"11\"");
        ASSERT_NE(count, std::string::npos);
        deck.replace(count, 10, "count=\"16\"");
        PlayerPrefs::SetString("user_deck", deck);
        driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
    }
    void TearDown() override {
        driver.reset();
        KOTRIL_GameData::userDeck.clear();
        HallSupport::EndRoad();
    }
    static C* Deck() { return C::Instance().Get(); }
    void Tap(GameObject* g) {
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, HallSupport::PathOf(g)));
    }
    // The choice against a player of the offline hall list, its first hints closed.
    void OpenChoice() {
        ASSERT_TRUE(driver->Boot("TestDeck"));
        ASSERT_TRUE(driver->RunUntil([&] { return driver->Exists("TestDeck/Choice"); }, 10));
        driver->Step(5);
        Tap(driver->Find("TestDeck/Choice"));
        ASSERT_TRUE(driver->RunUntil(
            [] {
                return SceneManager::CurrentScene() == "MainMenuDeck" && Deck() &&
                       Deck()->_filter != C::kNone;
            },
            20));
        ASSERT_TRUE(HallSupport::PassOverlays(*driver, 120));
        if (Deck()->_messageBox) Tap(Deck()->_messageBox->Find("OK"));
    }
    // Presses the card's face and carries it to the slot in twelve even steps, then lets it glide in.
    void CarryToSlot(GameObject* card, const C::ItemForGame& slot) {
        const Vector3 from = card->Find("skin")->transform.Position();
        const Vector3 to = slot._locator->transform.Position();
        HeadlessTouch::Press(*driver, ScreenOf(from));
        driver->Step();
        for (int i = 1; i <= 12; ++i) {
            driver->Move(ScreenOf(from + (to - from) * (static_cast<float>(i) / 12)));
            driver->Step();
        }
        HeadlessTouch::Release(*driver, ScreenOf(to));
        // The glide takes a fifth of a second; the copy builds its parts over up to a second, then takes
        // its slot's drawing order.
        driver->Step(15);
        EXPECT_TRUE(driver->RunUntil(
            [&slot] {
                GameObject* copy = slot._card.Get();
                GameObject* mark = copy && copy->ChildCount() > 0 ? copy->GetChild(0) : nullptr;
                return mark && mark->Name() == "CardLoading" && !mark->ActiveSelf();
            },
            2));
        driver->Step(2);
    }
    // What of the slot's copy its slot's picture covers: "" when the copy is drawn whole over it.
    static std::string CoveredBySlot(const C::ItemForGame& slot) {
        GameObject* holder = slot._locator ? slot._locator->Parent() : nullptr;
        auto* picture = holder ? holder->GetComponent<Sprite>() : nullptr;
        if (!picture || !slot._card) return "no picture or copy";
        std::string covered;
        for (Drawable* d : slot._card->GetComponentsInChildren<Drawable>()) {
            // A renderer without a picture (a special card's empty animal place) shows nothing.
            if (auto* r = dynamic_cast<SpriteRenderer*>(d); r && !r->sprite) continue;
            if (d->IsDrawn() && d->sortingLayerName == picture->sortingLayerName &&
                d->sortingOrder <= picture->sortingOrder)
                covered += " " + d->GetGameObject()->Name();
        }
        return covered;
    }

    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(DeckPick, EveryCardOfEveryFilterLandsInItsSlotWhole) {
    OpenChoice();
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    int specialSlot = 0;
    for (std::size_t tab = 0; tab < Deck()->_buttons.size(); ++tab) {
        Tap(Deck()->_buttons[tab].Get());
        driver->Step(5);
        std::vector<int> ids;
        for (int p = 0; p < Deck()->VisibleCount(); ++p) ids.push_back(Deck()->ItemAt(p)->_properties->ID());
        for (int id : ids) {
            SCOPED_TRACE("filter " + std::to_string(Deck()->_filter) + ", card " + std::to_string(id));
            GameObject* card = DeckSupport::ShownCard(*driver, id);
            ASSERT_NE(card, nullptr);
            const auto family = card->GetComponent<KOTRIL_CardEntity>()->Properties()->Grender();
            const bool animal = family == KOTRIL_CardProperties::AAcard_Grender::kMale ||
                                family == KOTRIL_CardProperties::AAcard_Grender::kFemale;
            // The last animal slot lies right of the list's first cards; the special slots are taken in
            // turn, the third and fourth drawing their cards from order 0.
            C::ItemForGame& slot =
                animal ? Deck()->_locatorAnimals[4] : Deck()->_locatorSpecials[specialSlot++ % 4];
            CarryToSlot(card, slot);
            ASSERT_TRUE(slot._properties);
            EXPECT_EQ(slot._properties->ID(), id);
            EXPECT_EQ(game->MatchCardsId(), "@" + std::to_string(id));
            EXPECT_EQ(CoveredBySlot(slot), "");
            // Its remove button gives the card back to the list.
            Tap(slot._button.Get());
            driver->Step(3);
            ASSERT_EQ(game->MatchCardsId(), "");
        }
    }
}

}  // namespace
