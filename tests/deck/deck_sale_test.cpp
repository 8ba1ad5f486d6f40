// Selling cards in the collection scene, offline and against the loopback server: the question, the
// price, the dialog, the destroy and where the coins and the card end up.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/card_black_entity.h"
#include "cards/card_entity.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "deck/deck_controller.h"
#include "deck/deck_scene.h"
#include "deck/form_sell_message_box.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/headless/headless_input.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"

namespace {

// Builds one card record with @ before each field; the third field is 40 glued to the id. Line(3,
// "m", "l") gives "@3@m@403@l@bear...", and that 403 is what the price request later sends as
// id_text, while the destroy request sends the plain id 3.
std::string Line(int id, const char* family, const char* type, int level = 1) {
    return "@" + std::to_string(id) + "@" + family + "@40" + std::to_string(id) + "@" + type +
           "@bear@bg_land@10@8@" + std::to_string(level) + "@1@1.2@1.5@20@16@0@2@2@1";
}

// Six pet animals (1-6), a special (30) and a Veleno black card (40).
std::string Collection() {
    // Eight records, each ended by a newline. Odd pets are "m" and even ones "f". The tests count
    // from this eight: two sales leave 6 in the list, one sale leaves count=7 in the deck save.
    std::string text;
    for (int id = 1; id <= 6; ++id) text += Line(id, id % 2 ? "m" : "f", "l") + "\n";
    return text + Line(30, "s", "l1") + "\n" + Line(40, "b", "bkvn") + "\n";
}

class DeckSale : public ServerFixture {
protected:
    // The base SetUp must run first, because game, control and server are used further down. The
    // input, touch and controller state is static, so it is reset here to keep a press from one
    // test out of the next.
    void SetUp() override {
        ServerFixture::SetUp();
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        Screen::width = 1280;
        Screen::height = 720;
        PlatformRuntime::Install();
        // Open loads a scene, which destroys objects that are not marked to stay. The game,
        // control, texts and input objects are needed after that load, so they are marked here and
        // below.
        for (GameObject* kept : {game->GetGameObject(), control->GetGameObject()}) DontDestroyOnLoad(kept);
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        DontDestroyOnLoad(texts->GetGameObject());
        auto* input = GameObject::Create("Input")->AddComponent<Util_Controller>();
        DontDestroyOnLoad(input->GetGameObject());
        // With this flag at 1 the collection scene goes to its list; at 0 it would show its
        // tutorial first and the list would not take the taps.
        PlayerPrefs::SetInt("_tutorial3", 1);
        // The starting balance that the later sums build on: 101 after the special card, 111 after
        // the pet.
        PlayerPrefs::SetInt("coins", 100);
        // Replies for the scripts whose answers do not vary between these tests. The price and
        // destroy scripts are left out on purpose: a test that goes online with a sale sets those
        // itself.
        server->Reply(Script("get_new_cards.php"), "<result/>");
        server->Reply(Script("reset_new_cards.php"), "<result/>");
        server->Reply(Script("add_coins.php"), "<result/>");
        server->Reply(Script("deck_update.php"), "<result><error id=\"0\"/><update/></result>");
        // The builder runs when the scene is loaded, not here, and stores the new controller in
        // deck. Until then deck stays null, which is what Open waits on.
        SceneManager::Register("Collection", [this] { deck = DeckScene::Build(true); });
        LogOn(9);
    }
    void TearDown() override {
        ServerFixture::TearDown();
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
    }
    // Frames with a short wait on the sockets: most frames here build cards, not wait for replies.
    bool RunUntil(const std::function<bool()>& cond, int maxFrames = 1500) {
        // The condition is tested before a frame is spent, so one that already holds costs
        // nothing. The frame limit turns a condition that never comes true into a false result
        // instead of an endless loop.
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            Http::WaitAndPoll(1);
            driver->Step(1);
        }
        // Asked once more because the last step of the loop may be the one that made it true.
        return cond();
    }
    // Clearing deck first keeps the wait below from being satisfied by the controller of an
    // earlier scene. The edition object and the card collection are put in place before the load,
    // so they are there when the scene is built.
    void Open(bool italian = false) {
        deck = nullptr;
        auto* edition = GameObject::Create("Italian");
        edition->AddComponent<KOTRIL_ITALIAN>()->_isItalian = italian;
        DontDestroyOnLoad(edition);
        game->Player()->Deck().CreateDeck(Collection());
        SceneManager::LoadScene("Collection");
        // Three signs are needed together: the builder has run, a filter has been applied to the
        // list, and the loading screen is gone. Tapping earlier could hit a list that is not
        // filled or is still covered.
        ASSERT_TRUE(RunUntil([this] {
            return deck && deck->_filter != KOTRIL_DeckController::kNone && !KOTRIL_GameLoading::Instance();
        }));
    }
    // Searches all items, including those scrolled out of view or filtered away, and skips entries
    // without properties. A null result is how the tests see that a card has left the collection.
    GameObject* CardOf(int id) const {
        for (const auto& item : deck->_allItems)
            if (item._properties && item._properties->ID() == id) return item._card.Get();
        return nullptr;
    }
    // The ids in list order, as the current filter shows them. ScrollTo relies on that order to
    // turn a position into a scroll offset.
    std::vector<int> ListIds() const {
        std::vector<int> ids;
        for (int p = 0; p < deck->VisibleCount(); ++p) ids.push_back(deck->ItemAt(p)->_properties->ID());
        return ids;
    }
    // Press and release are put in separate frames so that the touch code sees a button go down
    // and then up; both within one frame would leave no step with the press held.
    void TapObject(GameObject* g) {
        HeadlessInput::PressOn(g);
        driver->Step(1);
        HeadlessInput::ReleaseOn(g);
        driver->Step(1);
    }
    // The card's destroy button once its view has been built and has taken it.
    GameObject* DestroyButton(int id) {
        // Gives null while the card, its view or the view's button does not exist yet. Callers can
        // therefore poll it from RunUntil without checks of their own.
        GameObject* card = CardOf(id);
        auto* view = card ? card->GetComponent<KOTRIL_CardEntity>() : nullptr;
        return view ? view->_buttonDestroy.Get() : nullptr;
    }
    // False means either a disabled collider or no button at all, so a false answer alone does not
    // prove that the button was switched off.
    bool ButtonOn(int id) {
        GameObject* button = DestroyButton(id);
        auto* collider = button ? button->GetComponent<BoxCollider>() : nullptr;
        return collider && collider->Enabled();
    }
    // Turns the card's place in the list into the scroll area's 0 to 1 value. With a stride of 2
    // and a range of 10, the card at index 3 starts at 6 and gives 0.6; one at index 7 starts at
    // 14, is cut to 10 and gives 1.
    void ScrollTo(int id) {
        const std::vector<int> ids = ListIds();
        const auto at = std::find(ids.begin(), ids.end(), id);
        // A fatal assertion in a helper leaves the helper, not the test, so the caller goes on
        // after this fails. It still keeps the end iterator from being used as a position.
        ASSERT_NE(at, ids.end());
        const float range =
            deck->_scrollableArea->ContentLength() - deck->_scrollableArea->VisibleAreaLength();
        const float x = static_cast<float>(at - ids.begin()) * deck->itemStride;
        // When the content fits the visible area the range is zero or negative, so the value is 0
        // and no division takes place.
        deck->_scrollableArea->Value(range > 0 ? std::min(x, range) / range : 0);
    }
    // Scrolls the card into view and presses its destroy button once its card has been built.
    void PressDestroy(int id) {
        // The order matters: scrolling brings the card into view, the wait lets its view be built
        // and its button become active, and the settled frames let the list come to rest before
        // the tap is aimed at the button.
        ScrollTo(id);
        ASSERT_TRUE(RunUntil([&] { return DestroyButton(id) && DestroyButton(id)->ActiveInHierarchy(); }));
        Settle(5);
        TapObject(DestroyButton(id));
    }
    // Dialog and Box look at the same _messageBox and differ in the component they ask for. Either
    // one gives null when no box is up or when the box lacks that form.
    KOTRIL_FormSellMessageBox* Dialog() const {
        return deck->_messageBox ? deck->_messageBox->GetComponent<KOTRIL_FormSellMessageBox>() : nullptr;
    }
    KOTRIL_FormMessageBox* Box() const {
        return deck->_messageBox ? deck->_messageBox->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    }
    // Yes in the dialog, then OK in the second box.
    void ConfirmSale() {
        // Online, the dialog comes after the price reply, hence the wait. The first OK does not
        // sell; it opens a second box held by the dialog, and that box's OK confirms. Dialog is
        // asked again after the tap in case the first box has closed.
        ASSERT_TRUE(RunUntil([&] { return Dialog() != nullptr; }));
        TapObject(deck->_messageBox->Find("OK"));
        KOTRIL_FormMessageBox* second = Dialog() ? Dialog()->MessageBox() : nullptr;
        ASSERT_NE(second, nullptr);
        TapObject(second->GetGameObject()->Find("OK"));
    }
    // Takes its argument by value, so the caller's list keeps the arrival order that is checked
    // separately.
    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    // Lists requests by file name in order of arrival. A path without a slash makes rfind return
    // npos, and npos + 1 wraps to 0, so the whole path is kept.
    std::vector<std::string> Scripts() const {
        std::vector<std::string> out;
        for (const auto& r : server->Requests()) {
            const std::string name = r.path.substr(r.path.rfind('/') + 1);
            // These three requests are not steps of a sale, so they are dropped; what remains can
            // be compared directly with the expected price, destroy, coins and save sequence.
            if (name != "get_new_cards.php" && name != "reset_new_cards.php" && name != "text.php")
                out.push_back(name);
        }
        return out;
    }

    KOTRIL_DeckController* deck = nullptr;
};

}  // namespace

TEST_F(DeckSale, OfflineSaleTakesTheCardOutEverywhereAndPaysAfterTheEdit) {
    Offline();
    // The stored deck holds three of the eight cards in memory. The dumps further down show that a
    // sale removes its own entry and leaves the others in their order.
    const std::string stored = DeckXml({"2:2:1", "30:3:7", "5:1:1"});
    PlayerPrefs::SetString("user_deck", stored);
    Open();

    // A special card is worth its fixed value and leaves the collection too.
    PressDestroy(30);
    ConfirmSale();
    // Waits for the card to go and for the balance to move, since the two need not happen in the
    // same frame. Any change ends the wait; the next line then checks the exact amount, 100 + 1.
    ASSERT_TRUE(RunUntil([&] { return !CardOf(30) && PlayerPrefs::GetInt("coins", 0) != 100; }));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 101);
    EXPECT_EQ(game->Player()->Deck().GetCardByID(30), nullptr);
    EXPECT_EQ(DumpStoredDeck(PlayerPrefs::GetString("user_deck", "")), "2:f:10 5:m:10 count=2");

    // A pet at the offline price of 100 and the pet rate of 0.1.
    PressDestroy(2);
    ASSERT_TRUE(RunUntil([&] { return Dialog() != nullptr; }));
    EXPECT_EQ(Dialog()->_value->text, "10");
    EXPECT_TRUE(Dialog()->_card->GetGameObject()->ActiveSelf());  // the preview of the card sold
    ConfirmSale();
    // This wait covers the card alone, so Settle gives the payment and the stored deck time to
    // follow before they are read. The balance is then 101 + 10.
    ASSERT_TRUE(RunUntil([&] { return !CardOf(2); }));
    Settle();
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 111);
    EXPECT_EQ(game->Player()->Deck().GetCardByID(2), nullptr);
    EXPECT_EQ(DumpStoredDeck(PlayerPrefs::GetString("user_deck", "")), "5:m:10 count=1");
    EXPECT_EQ(ListIds().size(), 6u);
    for (int id : ListIds()) EXPECT_NE(id, 2);

    // Five animals left: nothing more can be sold, and the button comes back with the box's OK.
    PressDestroy(40);
    Settle(3);
    // The refusal is a plain message box, not the sell dialog, and it appears without a price
    // being asked for.
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->_text->text, Util_Texts::getText(26));
    EXPECT_EQ(Box()->_caption->text, Util_Texts::getText(9));
    EXPECT_FALSE(ButtonOn(40));
    TapObject(deck->_messageBox->Find("OK"));
    EXPECT_TRUE(ButtonOn(40));
    EXPECT_NE(game->Player()->Deck().GetCardByID(40), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 111);
}

TEST_F(DeckSale, OnlineSaleFollowsTheServersAnswers) {
    // One row per pair of server answers. The length of scripts also steers the loop: more than
    // one entry means that the sale got past the price and its dialog has to be confirmed.
    struct Case {
        const char* name;
        const char* price;    // reply of bazar_price.php, or nullptr for a transport error
        const char* destroy;  // reply of destroy_card.php, or nullptr for a transport error
        bool sold;
        std::string box;  // what the controller's box says afterwards ("" none)
        std::vector<std::string> scripts;
    };
    // A sale needs a readable price, a value above zero and a destroy reply whose result carries
    // no error. The price "1O0" has a letter O in it and is not a number. A price of 7 gives 0.7,
    // which is cut to 0, so even a confirmed sale sends no destroy.
    const Case cases[] = {
        {"sold",
         "100",
         "<result/>",
         true,
         "",
         {"bazar_price.php", "destroy_card.php", "add_coins.php", "deck_update.php"}},
        {"refused",
         "100",
         "<result><error id=\"-3\"/></result>",
         false,
         "code",
         {"bazar_price.php", "destroy_card.php"}},
        {"not xml", "100", "<<<", false, "", {"bazar_price.php", "destroy_card.php"}},
        {"no result",
         "100",
         "<other/>",
         false,
         "Error __destroyCard",
         {"bazar_price.php", "destroy_card.php"}},
        {"code >= 0",
         "100",
         "<result><error id=\"0\"/></result>",
         false,
         "",
         {"bazar_price.php", "destroy_card.php"}},
        {"destroy cut", "100", nullptr, false, "", {"bazar_price.php", "destroy_card.php"}},
        {"worth nothing", "7", "<result/>", false, "", {"bazar_price.php"}},
        {"bad price", "1O0", "<result/>", false, "price", {"bazar_price.php"}},
        {"price cut", nullptr, "<result/>", false, "price", {"bazar_price.php"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the fixture afresh for each row. The calls stay paired with the framework's own:
        // its SetUp is closed by the first TearDown here, and the last SetUp here by its final
        // TearDown.
        TearDown();
        SetUp();
        if (c.price)
            server->Reply(Script("bazar_price.php"), c.price, "text/plain");
        else
            server->Fail(Script("bazar_price.php"), 502);
        if (c.destroy)
            server->Reply(Script("destroy_card.php"), c.destroy);
        else
            server->Fail(Script("destroy_card.php"), 502);
        Open();
        // Drops events gathered while the scene opened, so the error check at the end of the loop
        // sees those of the sale alone.
        events.clear();
        PressDestroy(3);  // a pet: 0.1 x the price
        // The one row that sends a single script yet still shows the dialog, so the number of
        // scripts cannot tell it from the bad prices, which never get that far.
        const bool worthless = std::string(c.name) == "worth nothing";
        if (c.scripts.size() > 1 || worthless) {
            ASSERT_TRUE(RunUntil([&] { return Dialog() != nullptr; }));
            EXPECT_EQ(Dialog()->_value->text, worthless ? "0" : "10");
            ConfirmSale();
        }
        ASSERT_TRUE(
            RunUntil([&] { return server->Requests().size() > 0 && Scripts().size() >= c.scripts.size(); }));
        // The wait above ends as soon as enough requests have arrived. These extra frames let a
        // surplus one show up, which the comparison below would then catch.
        Settle(20);
        // The price comes before the destroy, and both before the coins and the deck save, which leave in
        // the same frame: the order in which those two arrive is not the game's.
        const std::vector<std::string> sent = Scripts();
        EXPECT_EQ(Sorted(sent), Sorted(c.scripts));
        // The order is checked for the first two scripts at most, or for one where the sale stops
        // at the price. The assertion on the size keeps std::equal from reading past the end of
        // sent.
        const std::size_t ordered = std::min<std::size_t>(2, c.scripts.size());
        ASSERT_GE(sent.size(), ordered);
        EXPECT_TRUE(
            std::equal(c.scripts.begin(), c.scripts.begin() + static_cast<long>(ordered), sent.begin()));
        const auto prices = FormsTo("bazar_price.php");
        EXPECT_EQ(prices, std::vector<std::string>{"id_text=403"});
        if (c.scripts.size() > 1) {
            EXPECT_EQ(FormsTo("destroy_card.php"), std::vector<std::string>{"card_id=3"});
        }
        if (c.sold) {
            // The request carries the amount earned, 0.1 x 100 = 10, and not the new balance.
            EXPECT_EQ(FormsTo("add_coins.php"), std::vector<std::string>{"user_id=9&coins=10"});
            EXPECT_EQ(game->Player()->Deck().GetCardByID(3), nullptr);
            EXPECT_EQ(CardOf(3), nullptr);
            continue;
        }
        EXPECT_NE(game->Player()->Deck().GetCardByID(3), nullptr);
        // A cut connection raises the error event, while an answer that arrives but is refused or
        // unreadable does not. The rfind call with position 0 tests whether the event's text
        // starts with that name.
        const bool transport = !c.price || !c.destroy;
        const bool reported = std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e.rfind("OnCreateMatchError(", 0) == 0;
        });
        EXPECT_EQ(reported, transport);
        std::string shown = Box() && Box()->_text ? Box()->_text->text : "";
        // The table words "code" and "price" are turned into the texts the player sees; -3 is the
        // error id in the refused row. Other rows compare the box with their literal text, where
        // empty also matches no box.
        const std::string expected = c.box == "code"    ? KOTRIL_ServerProtocol::ReturnStringError(-3)
                                     : c.box == "price" ? Util_Texts::getText(30326)
                                                        : c.box;
        EXPECT_EQ(shown, expected);
        // The box is closed before the button is checked, because the destroy button comes back
        // with the box's OK.
        if (Box()) TapObject(deck->_messageBox->Find("OK"));
        EXPECT_TRUE(ButtonOn(3)) << "the card can be offered again";
    }
}

TEST_F(DeckSale, OneSaleAtATimeAndTheDialogSellsTheCardItShows) {
    // The delayed reply keeps the first price request open while a second card is pressed. Without
    // the delay the dialog could be up before that press and the test would show nothing about it.
    server->Hang(Script("bazar_price.php"), 0.5, "100");
    server->Reply(Script("destroy_card.php"), "<result/>");
    Open();
    PressDestroy(3);
    PressDestroy(2);  // while the price of card 3 is on its way
    ASSERT_TRUE(RunUntil([&] { return Dialog() != nullptr; }));
    // The second press must neither replace the card being sold nor send its own request; if it
    // did, id_text=402 would follow in the list below.
    EXPECT_EQ(deck->_cardToDestroy->ID(), 3);
    EXPECT_EQ(Dialog()->_value->text, "10");
    EXPECT_EQ(FormsTo("bazar_price.php"), std::vector<std::string>{"id_text=403"});
    // Declining gives the button back and sells nothing.
    TapObject(deck->_messageBox->Find("NO"));
    EXPECT_EQ(deck->_messageBox.Get(), nullptr);
    EXPECT_TRUE(ButtonOn(3));
    // Gives a wrongly sent destroy request time to arrive, since an empty list right after the tap
    // would prove little.
    Settle();
    EXPECT_TRUE(FormsTo("destroy_card.php").empty());
    EXPECT_TRUE(ButtonOn(2));
}

TEST_F(DeckSale, ItalianEditionDestroysWithoutCoinsAlsoACardTheStoredDeckLacks) {
    Offline();
    // Card 5 is in the collection but not in this stored deck, so the sale has no entry to remove
    // and the stored text must come out unchanged.
    const std::string stored = DeckXml({"3:1:1", "4:1:1"});
    PlayerPrefs::SetString("user_deck", stored);
    Open(true);
    PressDestroy(5);
    // ConfirmSale cannot be used here, as it waits for the sell form. This edition asks through a
    // double message box that shows no price, so its two OK buttons are tapped by hand.
    ASSERT_TRUE(RunUntil([&] { return deck->_messageBox != nullptr; }));
    auto* box = deck->_messageBox->GetComponent<KOTRIL_FormDoubleMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->_text->text, Util_Texts::getText(18));
    TapObject(deck->_messageBox->Find("OK"));
    ASSERT_NE(box->MessageBox(), nullptr);
    TapObject(box->MessageBox()->GetGameObject()->Find("OK"));
    ASSERT_TRUE(RunUntil([&] { return !CardOf(5); }));
    Settle();
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 100);
    EXPECT_EQ(game->Player()->Deck().GetCardByID(5), nullptr);
    EXPECT_EQ(PlayerPrefs::GetString("user_deck", ""), stored);
}

TEST_F(DeckSale, InfoButtonExplainsSpecialAndBlackTypes) {
    using T = KOTRIL_CardProperties::AAcard_Type;
    const std::pair<T, int> table[] = {{T::kSpecial_Power_1_Land, 2100},
                                       {T::kSpecial_Power_3_Water, 2108},
                                       {T::kSpecial_Power_5_All, 2122},
                                       {T::kSpecial_Power_4_Flying, 2123},
                                       {T::kSpecial_Handicap_1_Opponent, 0},
                                       {T::kBlack_Veleno, 2141},
                                       {T::kBlack_Zombie, 2135},
                                       {T::kLand, 0}};
    // A result of 0 means that the type has no explanation, as for the handicap and the plain land
    // animal here.
    for (const auto& [type, text] : table) EXPECT_EQ(KOTRIL_DeckController::InfoTextOf(type), text);

    Offline();
    Open();
    // The Veleno card's info button, once its view has been built.
    ScrollTo(40);
    // Gives the info button once the destroy button is there too, which marks the view as built.
    // It looks everything up again on each call, because the view may not exist yet on the first
    // frames.
    auto info = [&] {
        GameObject* card = CardOf(40);
        auto* view = card ? card->GetComponent<KOTRIL_CardBlackEntity>() : nullptr;
        return view && view->_buttonDestroy && view->_buttonInfo ? view->_buttonInfo.Get() : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return info() && info()->ActiveInHierarchy(); }));
    Settle(5);
    TapObject(info());
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->_text->text, Util_Texts::getText(2141));
    TapObject(deck->_messageBox->Find("OK"));
    EXPECT_EQ(deck->_messageBox.Get(), nullptr);
}

TEST_F(DeckSale, MatchStartSpendsTheSlotsSpecialsButNotAfterATransportFailureOrAnInvite) {
    // The same screen built for choosing a deck before a match, not for managing the collection.
    // Its tutorials and hint have their own flags, set to 1 in the loop so that none of them
    // covers the list.
    SceneManager::Register("Choice", [this] { deck = DeckScene::Build(false); });
    server->Reply(Script("destroy_card.php"), "<result/>");
    for (const char* start : {"-1", "invite", "345"}) {
        SCOPED_TRACE(start);
        deck = nullptr;
        // A fresh collection for each pass, so that a special spent in one start is back for the
        // next.
        game->Player()->Deck().CreateDeck(Collection());
        PlayerPrefs::SetInt("_tutorial4", 1);
        PlayerPrefs::SetInt("_deckmessage", 1);
        PlayerPrefs::SetInt("_tutorial4slots", 1);
        SceneManager::LoadScene("Choice");
        ASSERT_TRUE(RunUntil([this] {
            return deck && deck->_filter != KOTRIL_DeckController::kNone && !KOTRIL_GameLoading::Instance();
        }));
        // The special and the black card have finished their glide into the special slots.
        deck->_cardsToDelete = {game->Player()->Deck().GetCardByID(30),
                                game->Player()->Deck().GetCardByID(40)};
        server->ClearRequests();
        // Resets the match id so that the check at the end shows whether this start set it: 345
        // for a real match, still -1 for the failure and for the invite "88".
        game->MatchId(-1);
        if (std::string(start) == "-1") KOTRIL_ServerCallback::CallCreateMatchError("cut");
        // This is not tied to the test above it, so the "-1" pass raises the error and then also
        // reports a start with "-1". Neither call may spend the special.
        if (std::string(start) == "invite")
            KOTRIL_ServerCallback::CallCreateMatchInviteSent("88");  // the challenger's specials stay
        else
            KOTRIL_ServerCallback::CallCreateMatchStartGame(start);
        Settle(30);
        const bool spent = std::string(start) == "345";
        // Both cards were listed, yet one request is expected, for the special 30; the black card
        // 40 is not sent.
        EXPECT_EQ(FormsTo("destroy_card.php"),
                  spent ? std::vector<std::string>{"card_id=30"} : std::vector<std::string>{});
        EXPECT_EQ(game->Player()->Deck().GetCardByID(30) == nullptr, spent);
        EXPECT_NE(game->Player()->Deck().GetCardByID(40), nullptr);  // black cards stay
        EXPECT_EQ(driver->Find("MainMenuDeck/Frame/LoadingClosingToGame")->ActiveSelf(), spent);
        EXPECT_EQ(game->MatchId(), spent ? 345 : -1);
    }
}

TEST_F(DeckSale, OnlineSpecialSaleLeavesTheDeckSaveWithoutIt) {
    server->Reply(Script("bazar_price.php"), "100", "text/plain");
    server->Reply(Script("destroy_card.php"), "<result/>");
    Open();
    PressDestroy(30);
    ConfirmSale();
    // Both requests leave in the same frame and may arrive in either order, so the wait covers
    // both. It also makes the call to back() below valid.
    ASSERT_TRUE(
        RunUntil([&] { return !FormsTo("deck_update.php").empty() && !FormsTo("add_coins.php").empty(); }));
    const std::string saved = FormsTo("deck_update.php").back();
    // The separators around the id make the match exact: "@30@" cannot be found inside "@4030@".
    // In the same way the & after count=7 rules out a longer number.
    EXPECT_EQ(saved.find("@30@"), std::string::npos) << saved;
    EXPECT_NE(saved.find("@40@"), std::string::npos) << saved;
    EXPECT_NE(saved.find("count=7&"), std::string::npos) << saved;
    EXPECT_EQ(game->Player()->Deck().GetCardByID(30), nullptr);
    // The special earns its fixed 1 although the server's price is 100; at the pet rate it would
    // have been 10.
    EXPECT_EQ(FormsTo("add_coins.php"), std::vector<std::string>{"user_id=9&coins=1"});
}
