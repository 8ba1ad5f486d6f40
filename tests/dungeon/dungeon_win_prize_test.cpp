// The dungeon's prize pop-ups on a fixed step: the kind each template's flags give, several prizes in a
// row, the experience prize, the online requests, and the roads that end without a card.
#include <functional>

#include "cards/card_special_entity.h"
#include "core/records/deck.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/texts.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/formats/resources.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_fixture.h"
#include "support/dungeon_support.h"

namespace {

using Game = KOTRIL_DungeonWinSpecialCardGame;
using Kind = SpecialCardInsideTreasure;

// The leading 903 is the card's ID. The tests look for it to tell this card from card 61, which
// the pop-ups show in the cases that have neither a dispatcher nor a maze pack.
constexpr const char* kSpecialPrize = "@903@s@4532@all2@sp_all@bg_special@2@2@1@1@1@1@0@0@0@0@0@1";

// Gives all eight kinds the same weight of 10, so no kind is favoured and the scripted choice
// alone settles a draw from the weights. The names are keys into the parameters, not the order of
// the draw: position 7 yields kExpM_5000, although Animal stands last here.
void SetWeights(KOTRIL_DungeonGameData& data) {
    for (const char* name :
         {"SpecialCard", "Exp250M", "Exp500M", "Exp1000M", "Exp250F", "Exp500F", "Exp1000F", "Animal"})
        data._parameters.Values[std::string("specialGiftFrequency_") + name]._int = 10;
}

// Holds what the prize tests share: scripted randomness, a way to do without the dispatcher, and a
// game pop-up whose finished events are collected in one list. The tests log on as player 7, which
// the request forms and the stored prize counter both depend on.
class DungeonPrize : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Both values are static and outlive a test, so they are put back to kCount, which is no
        // real mission, before each one. Otherwise a mode set by the single card test could change
        // the caption in a later test.
        KOTRIL_DungeonMenu::_lastMissionMode = DungeonMissionMode::kCount;
        KOTRIL_DungeonMenu::_lastMissionDifficulty = DungeonMissionType::kCount;
    }
    void TearDown() override {
        // The maze and the random source are global too. They are dropped before the server
        // fixture is taken down, so that the next test starts with neither a pack nor a script.
        KOTRIL_DungeonMap::SetInstance(nullptr);
        Random::SetSource(nullptr);
        ServerFixture::TearDown();
    }
    // Random owns the script. The returned pointer is for filling in draws and is valid only until
    // the next call of Script or TearDown, both of which replace the source.
    ScriptedRandom* Script() {
        auto* script = new ScriptedRandom(5);
        Random::SetSource(std::unique_ptr<RandomSource>(script));
        return script;
    }
    // Call it before a pop-up is made: the step lets the destruction take effect, and the pop-up
    // then has to find its card without the server.
    void NoDispatcher() {
        Object::Destroy(control->GetGameObject());
        driver->Step(1);
    }
    // A game pop-up whose finished event records each kind it carries.
    Game* OpenGame(const std::function<void(Game&)>& setup = {}) {
        // The setup runs before the driver steps again, so the flags and the count are in place by
        // the pop-up's next frame. The raw pointer returned dies with the pop-up, which is removed
        // once its finished event has fired.
        GameObject* g = Instantiate(Game::Popup());
        auto* popup = g->GetComponent<Game>();
        if (setup) setup(*popup);
        popup->_finishedEvent.Add(g, &finished, [this](Kind k) { finished.push_back(k); });
        return popup;
    }
    // The list is a copy, but the cards belong to the pop-up. Read them after its count has
    // reached 0 and before waiting for the finished event.
    static std::vector<GameObject*> Cards(Component* popup) {
        return popup->GetGameObject()->Find("Card")->Children();
    }
    // The key begins with the player's number, the 7 given to LogOn; a missing key counts as 0.
    static int Prizes() { return PlayerPrefs::GetInt("7dungeonCartaPremioVinte", 0); }

    std::vector<Kind> finished;
};

TEST_F(DungeonPrize, TheFlagsOverTheWeightsChooseTheKind) {
    struct Case {
        const char* name;
        bool tables;
        std::function<void(Game&)> flags;
        int choice;     // position drawn from the weights
        double normal;  // the master's draw
        Kind expected;
    };
    // The scripted draws are picked so that a wrong precedence shows. Position 3 of the weights is
    // kExpM_1000, so "easy" giving kSpecial proves that the flag wins. The master's bound is
    // strict: 501 gives kSpecial, 500 gives kAnimal, even with the easy flag set. The chest
    // outranks the master, whose draw of 100 would have given kAnimal. Without tables even "hard"
    // gives kSpecial.
    const Case cases[] = {
        {"weights", true, [](Game&) {}, 3, 0, Kind::kExpM_1000},
        {"second 1000F weight", true, [](Game&) {}, 7, 0, Kind::kExpM_5000},
        {"easy", true, [](Game& g) { g._isDungeonEasy = true; }, 3, 0, Kind::kSpecial},
        {"normal", true, [](Game& g) { g._isDungeonNormal = true; }, 0, 0, Kind::kAnimal},
        {"hard", true, [](Game& g) { g._isDungeonHard = true; }, 0, 0, Kind::kAnimal},
        {"master above 500", true, [](Game& g) { g._isMaster = true; }, 3, 501, Kind::kSpecial},
        {"master at 500", true, [](Game& g) { g._isMaster = g._isDungeonEasy = true; }, 3, 500,
         Kind::kAnimal},
        {"no tables", false, [](Game& g) { g._isDungeonHard = true; }, 3, 0, Kind::kSpecial},
        {"chest", true, [](Game& g) { g._isScrigno = g._isMaster = true; }, 3, 100, Kind::kSpecial},
        {"chest over the weights", true, [](Game& g) { g._isScrigno = true; }, 5, 0, Kind::kSpecial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = GameObject::Create("Holder");
        KOTRIL_DungeonGameData* data = nullptr;
        if (c.tables) {
            data = InstallDungeonData();
            SetWeights(*data);
        }
        auto* popup = holder->AddComponent<Game>();
        c.flags(*popup);
        ScriptedRandom* script = Script();
        script->choices = {c.choice};
        script->normals = {c.normal};
        EXPECT_EQ(popup->ChooseKind(), c.expected);
        // The tables go with the holder, and the step completes the removal, so that the "no
        // tables" case does not find those of the case before it.
        Object::Destroy(holder);
        if (data) Object::Destroy(data->GetGameObject());
        driver->Step(1);
    }
}

TEST_F(DungeonPrize, ThreePrizesInARowStandLeftMiddleRightAndTheCounterGrowsOnce) {
    NoDispatcher();
    LogOn(7);
    Game* popup = OpenGame([](Game& g) {
        g._count = 3;
        g._isScrigno = true;
    });
    // The count reaches 0 before the pop-up finishes. In between, the three cards can still be
    // inspected.
    ASSERT_TRUE(RunUntil([&] { return popup->_count == 0; }, 60 * 20));
    const std::vector<GameObject*> cards = Cards(popup);
    ASSERT_EQ(cards.size(), 3u) << "the cards shown stay";
    const float expectedX[] = {-0.2f, 0, 0.2f};
    const int expectedPriority[] = {70, 80, 90};
    // Card i stands at x = -0.2 + 0.2 * i with priority 70 + 10 * i, so each later card has a
    // higher priority than the one before.
    for (std::size_t i = 0; i < 3; ++i) {
        auto* view = cards[i]->GetComponent<KOTRIL_CardSpecialEntity>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Properties()->ID(), 61);
        EXPECT_NEAR(cards[i]->transform.LocalPosition().x, expectedX[i], 1e-5) << i;
        EXPECT_EQ(view->GetPriority(), expectedPriority[i]) << i;
    }
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }, 60 * 3));
    EXPECT_EQ(finished, std::vector<Kind>{Kind::kSpecial});
    EXPECT_EQ(Prizes(), 1) << "one per pop-up, not per prize";
    EXPECT_FALSE(driver->Exists("DungeonWinSpecialCardGame"));
}

TEST_F(DungeonPrize, AnExperiencePrizeGivesEveryFemaleCardATenthAndSavesTheDeckOnce) {
    LogOn(7);
    KOTRIL_DungeonGameData* data = InstallDungeonData();
    SetWeights(*data);
    auto& deck = game->Player()->Deck();
    deck.CreateDeck(
        "@1@f@4502@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1\n"
        "@2@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1\n"
        "@3@f@4503@l@fox@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1\n");
    // The expected values come from a twin of card 1 given 50 points, a tenth of the 500 in
    // kExpF_500. Card 3 has the same numbers in its text, so the one reference serves both. Card 2
    // is male and must stay as it was.
    KOTRIL_CardProperties reference;
    reference.InitFromString("@1@f@4502@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1");
    reference.AddExperience(50, true, false, true);
    int saves = 0;
    KOTRIL_Deck::SaveSink = [&saves](const std::string&) { ++saves; };
    // The kind's own value serves as the position in the weights, so the two orders must agree for
    // kExpF_500.
    Script()->choices = {static_cast<int>(Kind::kExpF_500)};
    Game* popup = OpenGame();
    // The result is kept rather than asserted at once: a failing ASSERT leaves the test, and the
    // static SaveSink would go on holding a reference to the local counter.
    const bool given = RunUntil([&] { return popup->_count == 0; }, 60 * 10);
    KOTRIL_Deck::SaveSink = nullptr;
    ASSERT_TRUE(given);
    EXPECT_EQ(saves, 1);
    for (int id : {1, 3}) {
        EXPECT_EQ(deck.GetCardByID(id)->Experience(), reference.Experience()) << id;
        EXPECT_FLOAT_EQ(deck.GetCardByID(id)->ExpProgress(), reference.ExpProgress()) << id;
    }
    EXPECT_EQ(deck.GetCardByID(2)->Experience(), 1);
    EXPECT_FLOAT_EQ(deck.GetCardByID(2)->ExpProgress(), 0);
    ASSERT_EQ(Cards(popup).size(), 1u);
    auto* view = Cards(popup)[0]->GetComponent<KOTRIL_CardSpecialEntity>();
    // The card shown carries the full 500, not the 50 that each female card receives.
    EXPECT_EQ(view->Attack(), 500);
    EXPECT_EQ(view->Defence(), 500);
    EXPECT_TRUE(FormsTo("deck_special.php").empty()) << "experience is given at once";
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }, 60 * 3));
    EXPECT_EQ(finished, std::vector<Kind>{Kind::kExpF_500});
}

TEST_F(DungeonPrize, OnlineTheAnimalKindAsksForASpecialCard) {
    LogOn(7);
    SetWeights(*InstallDungeonData());
    // The server's deck is noted before the prize is asked for.
    server->Reply(ServerFixture::Script("deck.php"), DeckXml({"1:m:l"}));
    server->Reply(ServerFixture::Script("deck_special.php"),
                  std::string("<result><error id=\"0\"/><card value=\"") + kSpecialPrize + "\"/></result>");
    Game* popup = OpenGame([](Game& g) { g._isDungeonHard = true; });
    ASSERT_TRUE(RunUntil([&] { return popup->_count == 0; }, 60 * 12));
    // The kind is kAnimal, yet exactly one form goes to the special card script and none to the
    // animal one. The finished event still reports kAnimal.
    EXPECT_EQ(FormsTo("deck_special.php"), (std::vector<std::string>{"user_id=7&version=1"}));
    EXPECT_TRUE(FormsTo("deck_animal.php").empty());
    ASSERT_EQ(Cards(popup).size(), 1u);
    auto* view = Cards(popup)[0]->GetComponent<KOTRIL_CardSpecialEntity>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Properties()->ID(), 903);
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }, 60 * 3));
    EXPECT_EQ(finished, std::vector<Kind>{Kind::kAnimal});
}

TEST_F(DungeonPrize, WithoutAnAnswerBothPopupsStillFinish) {
    LogOn(7);
    server->Reply(ServerFixture::Script("deck.php"), DeckXml({"1:m:l"}));
    server->Hang(ServerFixture::Script("deck_special.php"), 30);
    // Both pop-ups are held by Ref, which turns false once its object is destroyed; a raw pointer
    // could not be tested after the removal.
    Ref<Game> prizes(OpenGame());
    GameObject* g = Instantiate(KOTRIL_DungeonWinSpecialCard::Popup());
    Ref<KOTRIL_DungeonWinSpecialCard> single(g->GetComponent<KOTRIL_DungeonWinSpecialCard>());
    int singleFinished = 0;
    single->_finishedEvent.AddListener([&singleFinished] { ++singleFinished; }, g);
    ASSERT_TRUE(RunUntil([&] { return !finished.empty() && singleFinished == 1; }, 60 * 12));
    EXPECT_EQ(FormsTo("deck_special.php").size(), 2u);
    driver->Step(2);
    EXPECT_FALSE(prizes);
    EXPECT_FALSE(single) << "both removed, without a card";
    // Each pop-up counts as a prize even though neither received a card.
    EXPECT_EQ(Prizes(), 2);
}

TEST_F(DungeonPrize, TheSingleSpecialCardShowsTheMissionThenTheGiftAndTheMazesPackLine) {
    LogOn(7);
    NoDispatcher();
    KOTRIL_DungeonGameData* data = InstallDungeonData();
    AddDungeonPack(*data, "packA", {kSpecialPrize});
    auto map = std::make_shared<KOTRIL_DungeonMap>(3, 3);
    map->_dungeonGameData = std::make_shared<KOTRIL_DungeonGameData::Dungeon>();
    // The pack's name ties the maze to the line added above, which is how card 903 reaches the
    // pop-up without a server.
    map->_dungeonGameData->_cardsPack = "packA";

    struct Case {
        DungeonMissionMode last;
        bool maze;
        int caption;
        int card;
    };
    const Case cases[] = {
        {DungeonMissionMode::kMaster, true, 20221, 903},
        {DungeonMissionMode::kKillThemAll, false, 20220, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        KOTRIL_DungeonMenu::_lastMissionMode = c.last;
        KOTRIL_DungeonMap::SetInstance(c.maze ? map : nullptr);
        // The counter is stored and carries over from one case to the next, so each case measures
        // its own growth.
        const int before = Prizes();
        GameObject* g = Instantiate(KOTRIL_DungeonWinSpecialCard::Popup());
        Ref<KOTRIL_DungeonWinSpecialCard> popup(g->GetComponent<KOTRIL_DungeonWinSpecialCard>());
        int done = 0;
        popup->_finishedEvent.AddListener([&done] { ++done; }, g);
        driver->Step(1);
        auto* title = g->Find("Title")->GetComponent<TextMesh>();
        EXPECT_EQ(title->text, Util_Texts::getText(c.caption));
        EXPECT_EQ(Prizes(), before + 1);
        EXPECT_FALSE(g->Find("TextsGift")->ActiveSelf());
        // Time runs on through the checks below: at about 2.1 seconds the gift's texts are up
        // without a card, at 3.1 the card is there, at 6.9 the event has not fired, and by 7.3 it
        // has fired once.
        driver->RunFor(2.1f);  // the intro, then a second
        EXPECT_EQ(title->text, Util_Texts::getText(20052));
        EXPECT_TRUE(g->Find("TextsGift")->ActiveSelf());
        EXPECT_FALSE(g->Find("DungeonCompletato")->ActiveSelf());
        EXPECT_TRUE(Cards(popup.Get()).empty());
        driver->RunFor(1.0f);
        ASSERT_EQ(Cards(popup.Get()).size(), 1u);
        EXPECT_EQ(Cards(popup.Get())[0]->GetComponent<KOTRIL_CardSpecialEntity>()->Properties()->ID(),
                  c.card);
        driver->RunFor(3.8f);
        EXPECT_EQ(done, 0);
        driver->RunFor(0.4f);
        EXPECT_EQ(done, 1);
        driver->Step(1);
        EXPECT_FALSE(popup);
    }

    // Nobody to hand over to: the pop-up stays.
    GameObject* g = Instantiate(KOTRIL_DungeonWinSpecialCard::Popup());
    // Eight seconds is past the 7.3 by which a pop-up with a listener has finished, so this one is
    // done and stays only because nothing listens.
    driver->RunFor(8);
    EXPECT_TRUE(g->GetComponent<KOTRIL_DungeonWinSpecialCard>()->IsDone());
    EXPECT_TRUE(driver->Exists("DungeonWinSpecialCard"));
}

// Text 20052 is the caption of the black card's pop-up and of every dungeon prize, experience included: in
// both editions it names neither a black card nor a card at all.
TEST(DungeonPrizeCaption, FitsEveryPrizeInBothEditions) {
    HeadlessDriver driver;
    auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
    driver.Step(1);
    for (const char* file : {"texts/en.txt", "texts/it.txt"}) {
        const auto table = Resources::LoadText(file);
        ASSERT_TRUE(table) << file;
        texts->Parse(*table);
        const std::string caption = Util_Texts::getText(20052);
        // Searching backwards from position 0 tests only the start of the text. A missing entry
        // must fail here, since its placeholder would pass the word check below.
        EXPECT_EQ(caption.rfind("No text", 0), std::string::npos) << file;
        // The words are matched as parts of the text, so "cards" would fail as well as "card".
        for (const char* word : {"black", "Black", "nera", "card", "carta"})
            EXPECT_EQ(caption.find(word), std::string::npos) << file << ": " << caption;
    }
}

}  // namespace
