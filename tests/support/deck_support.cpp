/*
 * Drives the open deck screen through simulated touches. A card id is turned into a list position,
 * the list is scrolled until that card's view is built, and the card is then dragged to a slot
 * along a stepped path. Choosing five animals repeats this and checks the game's selection after
 * each drop.
 */
#include "support/deck_support.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_entity.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "deck/deck_controller.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/headless/headless_touch.h"

namespace DeckSupport {
namespace {

// World y grows upwards and screen y downwards, hence the minus: world (1, 2) gives pixel (712,
// 216).
Vector2 ScreenOf(Vector3 world) {
    return {640 + world.x * 72, 360 - world.y * 72};
}

GameObject* CardOf(int id) {
    for (const auto& item : KOTRIL_DeckController::Instance()->_allItems)
        if (item._properties && item._properties->ID() == id) return item._card.Get();
    return nullptr;
}

}  // namespace

GameObject* ShownCard(HeadlessDriver& driver, int id) {
    KOTRIL_DeckController* deck = KOTRIL_DeckController::Instance().Get();
    if (!deck) return nullptr;
    int position = -1;
    for (int p = 0; p < deck->VisibleCount(); ++p)
        if (deck->ItemAt(p)->_properties->ID() == id) position = p;
    if (position < 0) return nullptr;
    UIScrollableArea* area = deck->_scrollableArea.Get();
    const float range = area->ContentLength() - area->VisibleAreaLength();
    const float x = static_cast<float>(position) * deck->itemStride;
    // The scroll value is a fraction of the range: with stride 2, position 5 and range 8, min(10,
    // 8) / 8 gives 1. A list that fits stays at 0, avoiding a division by zero.
    area->Value(range > 0 ? std::min(x, range) / range : 0);
    const bool built = driver.RunUntil(
        [id] {
            GameObject* card = CardOf(id);
            auto* view = card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
            return view && view->_buttonDestroy && view->ObjectSkin();
        },
        10);
    driver.Step(10);
    return built ? CardOf(id) : nullptr;
}

// True means the gesture was played, not that the slot took the card; callers must check that
// themselves.
bool DragToSlot(HeadlessDriver& driver, int id, GameObject* slot) {
    GameObject* card = ShownCard(driver, id);
    if (!card || !slot) return false;
    const Vector3 from = card->Find("skin")->transform.Position();
    const Vector3 lifted = from + Vector3{0, 1.2f, 0};
    const Vector3 to = slot->transform.Position();
    HeadlessTouch::Press(driver, ScreenOf(from));
    for (int i = 1; i <= 18; ++i) {
        const float f = static_cast<float>(i) / 18;
        // Steps 1 to 6 lift (f * 3 reaches 1 at 6/18), steps 7 to 18 carry ((1 - 1/3) * 1.5 = 1).
        driver.Move(i <= 6 ? ScreenOf(from + (lifted - from) * (f * 3))
                           : ScreenOf(lifted + (to - lifted) * ((f - 1.f / 3) * 1.5f)));
        driver.Step();
    }
    HeadlessTouch::Release(driver, ScreenOf(to));
    driver.Step(20);
    return true;
}

bool ChooseFiveAnimals(HeadlessDriver& driver) {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    KOTRIL_DeckController* deck = KOTRIL_DeckController::Instance().Get();
    if (!game || !deck) return false;
    std::vector<int> animals;
    for (const auto& c : game->Player()->Deck().CardsAnimals()) animals.push_back(c->ID());
    if (animals.size() < 5) return false;
    std::string chosen;
    for (int i = 0; i < 5; ++i) {
        if (!DragToSlot(driver, animals[i], deck->_locatorAnimals[i]._locator.Get())) return false;
        chosen += "@" + std::to_string(animals[i]);
        // Needs an empty selection at the start: ids 4 and 9 must read "@4@9", in drop order.
        if (game->MatchCardsId() != chosen) return false;
    }
    return true;
}

}  // namespace DeckSupport
