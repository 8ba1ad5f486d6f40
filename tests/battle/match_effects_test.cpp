// Black effects, special cards and helper attacks in a match laid out and played by the controller.
#include <algorithm>
#include <functional>

#include "core/screen_templates.h"
#include "core/tutorial.h"
#include "match_effects_fixture.h"
#include "platform/toolkit/text_mesh.h"

namespace {

using S = KOTRIL_GameArcade::State;

// Player: distinct categories so no helper acts; slot 2 the weakest, slot 4 the strongest (level 99).
const std::vector<std::string> kPlayer = {
    "@1@m@4001@l@bear@bg_land@10@10@1@1@1.2@1.5@0@0@0@0@0@1",
    "@2@m@4007@w@shark@bg_water@4@4@1@1@1.2@1.5@0@0@0@0@0@1",
    "@3@m@4004@a@frog@bg_amphibia@8@8@1@1@1.2@1.5@0@0@0@0@0@1",
    "@4@m@4010@f@eagle@bg_flying@9@9@99@1@1.2@1.5@5@5@0@0@0@1",
    "@5@m@4014@i@wasp@bg_insects@9@9@1@1@1.2@1.5@0@0@0@0@0@1",
};
// Opponent: slot 2 the weakest, slot 3 the strongest (level 99), slot 4 a reindeer.
const std::vector<std::string> kOpponent = {
    "@11@m@4008@w@octopus@bg_water@9@9@1@1@1.2@1.5@0@0@0@0@0@1",
    "@12@m@4011@f@owl@bg_flying@5@5@1@1@1.2@1.5@0@0@0@0@0@1",
    "@13@m@4017@p@mammoth@bg_prehistoric@10@10@99@1@1.2@1.5@6@6@0@0@0@1",
    "@14@m@1045@l@renna@bg_land@7@7@1@1@1.2@1.5@0@0@0@0@0@1",
    "@15@m@4005@a@newt@bg_amphibia@8@8@1@1@1.2@1.5@0@0@0@0@0@1",
};

// Puts the value in both the attack and the defence field. Black(104, "bkfz", 3) gives
// "@104@b@4535@bkfz@bk@bg_black@3@3@1@1@1@1@0@0@0@3@3@1"; the later pair of 3s is constant and
// does not follow the value.
std::string Black(int id, const char* code, int value) {
    const std::string v = std::to_string(value);
    return "@" + std::to_string(id) + "@b@4535@" + code + "@bk@bg_black@" + v + "@" + v +
           "@1@1@1@1@0@0@0@3@3@1";
}

// The extras go behind the five animals, so they are dealt from slot 6 on. The side is taken by
// value, which leaves kPlayer and kOpponent unchanged for the next case.
std::vector<std::string> With(std::vector<std::string> side, const std::vector<std::string>& extra) {
    side.insert(side.end(), extra.begin(), extra.end());
    return side;
}

class MatchEffects : public ::testing::Test, public MatchEffectsFixture {
protected:
    // A fresh match for one case of a table: the black card goes to its side; a player's Zombie that never
    // fires in the rounds checked lets the opponent's opening Caos act.
    void StartWithBlack(bool player, const std::string& black) {
        // Texts and Properties are made once by the fixture's constructor, and tuning points into
        // the second, so they survive. The other roots go, among them the last controller, its
        // cards and its markers.
        for (GameObject* root : GameObject::Roots())
            if (root->Name() != "Texts" && root->Name() != "Properties") Object::Destroy(root);
        driver.Step(1);
        // Old entries would mix the rounds of two matches in RoundsOf, and a filled dealtPlayer
        // would keep Step from copying the new deal.
        seen.clear();
        dealtPlayer.clear();
        dealtOpponent.clear();
        const std::vector<std::string> playerBlack =
            player ? std::vector<std::string>{black} : std::vector<std::string>{Black(100, "bkzb", 0)};
        Start(With(kPlayer, playerBlack), player ? kOpponent : With(kOpponent, {black}));
    }
};

// One row of the effect table. Rounds count from 0 while the slots in the checks count from 1, so
// round 2 is played by slot 3.
struct EffectCase {
    const char* name;
    bool player;        // whose black card it is
    std::string black;  // its line
    S fires;            // the effect's first state
    int round;          // the round it fires in
    int stopRound;      // the checks run at the clash of this round
    std::function<void(MatchEffectsFixture&)> check;
};

// Each row plays a new match up to the clash of its stop round, then looks at the log for when the
// effect fired and at the cards for what it did.
TEST_F(MatchEffects, EachEffectFiresOnceInItsRoundWithItsResult) {
    // The expected numbers come from the lines above. The mammoth in slot 3 has 10 plus a level
    // bonus of 6, so it attacks with 16; a Duplice of -2 takes 4 from it. The player's frog in
    // slot 3 has no bonus and goes from 8 to 4.
    const EffectCase cases[] = {
        {"player Caos at the opening", true, Black(101, "bkcs", 0), S::kActionWaitingBlacksCardPlayer_Caos, 0,
         0,
         [](MatchEffectsFixture& f) {
             // Caos makes two exchanges, first with third and second with fifth: 0 1 2 3 4 becomes
             // 2 4 0 3 1.
             EXPECT_EQ(f.Order(false), "2 4 0 3 1");
             // The player's own side is untouched; the sixth entry is the Caos card, which keeps
             // its place in the list after firing.
             EXPECT_EQ(f.Order(true), "0 1 2 3 4 5");
             EXPECT_EQ(f.arcade->_opponentPropertiesCards[0]->ID(), 11);  // the records keep their order
             // The first place now holds the object dealt to slot 3, so that is the card fighting
             // round 0.
             EXPECT_EQ(f.arcade->_currentCardRemote.Get(), f.Dealt(false, 3));
         }},
        {"opponent Caos at the opening", false, Black(201, "bkcs", 0),
         S::kActionWaitingBlacksCardOpponent_Caos, 0, 0,
         [](MatchEffectsFixture& f) { EXPECT_EQ(f.Order(true).substr(0, 9), "2 4 0 3 1"); }},
        {"player Double", true, Black(102, "bkdb", 0), S::kActionWaitingBlacksCardPlayer_Douple, 1, 1,
         [](MatchEffectsFixture& f) {
             // Double fires when the weakest card, the shark of slot 2, comes up. It then shares
             // the very record of the eagle in slot 4, the strongest, so the pointers are compared
             // and not the values.
             EXPECT_EQ(f.DealtView(true, 2)->Properties(), f.DealtView(true, 4)->Properties());
             // The shark's own record is kept aside here for the time of the clash, to be given
             // back afterwards.
             ASSERT_TRUE(f.arcade->_originalCardPropertiesLocal);
             EXPECT_EQ(f.arcade->_originalCardPropertiesLocal->ID(), 2);
         }},
        {"opponent Double", false, Black(202, "bkdb", 0), S::kActionWaitingBlacksCardOpponent_Douple, 1, 1,
         [](MatchEffectsFixture& f) {
             // The mirror of the case above: owl 12 is the opponent's weakest card and borrows the
             // record of mammoth 13.
             EXPECT_EQ(f.DealtView(false, 2)->Properties()->ID(), 13);
             ASSERT_TRUE(f.arcade->_originalCardPropertiesRemote);
             EXPECT_EQ(f.arcade->_originalCardPropertiesRemote->ID(), 12);
         }},
        {"player Duplice", true, Black(103, "bkdp", -2), S::kActionWaitingBlacksCardPlayer_Duplice, 2, 2,
         [](MatchEffectsFixture& f) { EXPECT_EQ(f.DealtView(false, 3)->Attack(), 16 - 4); }},
        {"opponent Duplice", false, Black(203, "bkdp", -2), S::kActionWaitingBlacksCardOpponent_Duplice, 2, 2,
         [](MatchEffectsFixture& f) { EXPECT_EQ(f.DealtView(true, 3)->Attack(), 8 - 4); }},
        {"player Forza", true, Black(104, "bkfz", 3), S::kActionWaitingBlacksCardPlayer_Force, 3, 3,
         [](MatchEffectsFixture& f) {
             // Forza waits for its side's strongest card, the eagle of round 3, and adds its value
             // to attack and defence. Slot 1, which has already played, shows that the bonus does
             // not spread to the side.
             EXPECT_EQ(f.DealtView(true, 4)->AdditionalAttack(), 3);
             EXPECT_EQ(f.DealtView(true, 4)->AdditionalDefence(), 3);
             EXPECT_EQ(f.DealtView(true, 1)->AdditionalAttack(), 0);
         }},
        {"opponent Forza", false, Black(204, "bkfz", 3), S::kActionWaitingBlacksCardOpponent_Force, 2, 2,
         [](MatchEffectsFixture& f) { EXPECT_EQ(f.DealtView(false, 3)->AdditionalDefence(), 3); }},
        {"player Involuzione", true, Black(105, "bkiz", 0), S::kActionWaitingBlacksCardPlayer_Involuzione, 2,
         2,
         [](MatchEffectsFixture& f) {
             // Involuzione takes the mammoth from level 99 back to 1. The bonus of 6 goes with the
             // level, so the attack drops from 16 to its plain 10.
             EXPECT_EQ(f.DealtView(false, 3)->Properties()->Experience(), 1);
             EXPECT_EQ(f.DealtView(false, 3)->Attack(), 10);
         }},
        {"opponent Involuzione", false, Black(205, "bkiz", 0),
         S::kActionWaitingBlacksCardOpponent_Involuzione, 3, 3,
         [](MatchEffectsFixture& f) { EXPECT_EQ(f.DealtView(true, 4)->Properties()->Experience(), 1); }},
        {"player Veleno", true, Black(106, "bkvn", -3), S::kActionWaitingBlacksCardPlayer_Poison, 0, 0,
         [](MatchEffectsFixture& f) {
             // Veleno fires once in round 0 but marks all the animals of the other side at once,
             // including those that have not played.
             for (int slot = 1; slot <= 5; ++slot) {
                 SCOPED_TRACE(slot);
                 const int expected = slot == 4 ? 0 : -3;  // the reindeer is immune
                 EXPECT_EQ(f.DealtView(false, slot)->AdditionalAttack(), expected);
                 EXPECT_EQ(f.DealtView(false, slot)->AdditionalDefence(), expected);
             }
         }},
        {"opponent Veleno", false, Black(206, "bkvn", -3), S::kActionWaitingBlacksCardOpponent_Poison, 0, 0,
         [](MatchEffectsFixture& f) {
             // The player has no reindeer, so here the -3 reaches all five slots.
             for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(f.DealtView(true, slot)->AdditionalAttack(), -3);
         }},
        {"player Zombie", true, Black(107, "bkzb", -2), S::kActionWaitingBlacksCardPlayer_Zombie, 4, 4,
         [](MatchEffectsFixture& f) {
             // Zombie acts in the last round on the newt of slot 5: its attack of 8 falls by 2 to
             // 6.
             EXPECT_EQ(f.DealtView(false, 5)->Attack(), 8 - 2);
             // The attacker played round 1: its mark is hidden before it attacks.
             KOTRIL_CardEntity* first = f.DealtView(true, 1);
             // The bear won round 0, and that result must remain even though the mark showing it
             // is switched off.
             EXPECT_EQ(first->result(), KOTRIL_CardEntity::Result::kSuccessed);
             EXPECT_FALSE(first->_objectSuccessed->ActiveSelf());
         }},
        {"opponent Zombie", false, Black(207, "bkzb", -2), S::kActionWaitingBlacksCardOpponent_Zombie, 4, 4,
         [](MatchEffectsFixture& f) { EXPECT_EQ(f.DealtView(true, 5)->Attack(), 9 - 2); }},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithBlack(c.player, c.black);
        // The clash is the first point at which the effects of the round have been played out and
        // the cards have not yet gone back.
        ASSERT_TRUE(RunUntil(S::kActionAttack, c.stopRound));
        // Comparing the whole list checks two things at once: the effect fired in the right round,
        // and it did not fire a second time.
        EXPECT_EQ(RoundsOf(c.fires), std::vector<int>{c.round});
        c.check(*this);
        // stoi stops at the next separator, so "@101@b..." without its first character gives 101.
        // For an opponent's card the list may still hold the player's own Zombie 100, so the check
        // is that the opponent's id is absent and not that the list is empty.
        if (c.player)
            EXPECT_EQ(arcade->_blackCardUsed, std::vector<int>{std::stoi(c.black.substr(1))});
        else  // only the player's fired cards are noted
            EXPECT_EQ(std::count(arcade->_blackCardUsed.begin(), arcade->_blackCardUsed.end(),
                                 std::stoi(c.black.substr(1))),
                      0);
        // The spot belongs to the card in play and must be gone by the time of the clash.
        EXPECT_FALSE(arcade->_blackCardsSpot);
    }
}

// A black card in play stands beside its target, on the side the table leaves free, and is drawn above
// it by its side's raise.
TEST_F(MatchEffects, ABlackCardInPlayStandsBesideItsTargetRaisedForItsSide) {
    struct Case {
        const char* name;
        bool player;
        std::string black;
        S fires;
        int round;
        bool beOwn;  // beside the side's own card, else beside the other side's
        int raise;
        float side;  // sign of the card's x minus the target's x once it stands: the last round's target
                     // stands at the right end, so the card goes to its left
    };
    // The raise is 500 for the player's Zombie and 300 in the other rows. The Zombie rows fall in
    // round 4, at the right end, hence the side of -1.
    const Case cases[] = {
        {"player Zombie", true, Black(107, "bkzb", -2), S::kActionWaitingBlacksCardPlayer_Zombie, 4, true,
         500, -1},
        {"opponent Zombie", false, Black(207, "bkzb", -2), S::kActionWaitingBlacksCardOpponent_Zombie, 4,
         true, 300, -1},
        {"player Involuzione", true, Black(105, "bkiz", 0), S::kActionWaitingBlacksCardPlayer_Involuzione, 2,
         false, 300, 1},
        {"opponent Involuzione", false, Black(205, "bkiz", 0),
         S::kActionWaitingBlacksCardOpponent_Involuzione, 3, false, 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithBlack(c.player, c.black);
        ASSERT_TRUE(RunUntil(c.fires, c.round));
        GameObject* black = arcade->_currentBlackCard.Get();
        ASSERT_TRUE(black);
        // The equality picks the side: the player's card beside its own target gives local, the
        // opponent's beside its own gives remote, and the opponent's beside the other side's gives
        // local again.
        const Ref<GameObject>& target =
            c.player == c.beOwn ? arcade->_currentCardLocal : arcade->_currentCardRemote;
        // The priority the card had before it was raised is kept by the controller, so the
        // difference is the raise alone, whatever slot the card came from.
        EXPECT_EQ(
            black->GetComponent<KOTRIL_CardWrapperEntity>()->GetPriority() - arcade->_oldPriorityCardSpecial,
            c.raise);
        // The offset is overwritten in each frame and so ends as the last one before the state
        // changes, when the flight is over. The loop gives up after 600 frames, which is 10 s at
        // this step.
        float offset = 0;
        for (int i = 0; i < 600 && arcade->GetState() == c.fires; ++i) {
            offset = black->transform.Position().x - target->transform.Position().x;
            Step();
        }
        EXPECT_EQ(offset > 0 ? 1.f : -1.f, c.side) << offset;
    }
}

// Without a black card on the player's side the Caos acts inside round 0, after the cards are out,
// so the round has to begin again with the swapped objects.
TEST_F(MatchEffects, OpponentCaosInARoundRestartsItOnTheSwappedCards) {
    Start(kPlayer, With(kOpponent, {Black(201, "bkcs", 0)}));
    ASSERT_TRUE(RunUntil(S::kActionAttack, 0));
    EXPECT_EQ(RoundsOf(S::kActionWaitingBlacksCardOpponent_Caos), std::vector<int>{0});
    // Two entries for round 0: the first start and the restart after the swap.
    EXPECT_EQ(RoundsOf(S::kActionWaitingCards), (std::vector<int>{0, 0}));
    EXPECT_EQ(Order(true), "2 4 0 3 1");
    // Objects and records part ways here: the object comes from slot 3, but the record beside it
    // is still the first in the player's list.
    EXPECT_EQ(arcade->_currentCardLocal.Get(), Dealt(true, 3));
    EXPECT_EQ(arcade->_currentCardPlayerProperties->ID(), 1);  // the record dealt to slot 1
}

// Follows the borrowed record past the clash of round 1: slot 2 has its id 2 again, and the place
// where the record was kept is empty.
TEST_F(MatchEffects, DoubleGivesTheRecordBackAfterTheClash) {
    Start(With(kPlayer, {Black(102, "bkdb", 0)}), kOpponent);
    ASSERT_TRUE(RunUntil(S::kActionCardReturnToPack, 1));
    EXPECT_EQ(DealtView(true, 2)->Properties()->ID(), 2);
    EXPECT_FALSE(arcade->_originalCardPropertiesLocal);
}

TEST_F(MatchEffects, PlayerInvoluzioneOnACerberoCardHasNoEffectAndNoWait) {
    for (const bool cerbero : {false, true}) {
        SCOPED_TRACE(cerbero);
        for (GameObject* root : GameObject::Roots())
            if (root->Name() != "Texts" && root->Name() != "Properties") Object::Destroy(root);
        driver.Step(1);
        seen.clear();
        // Clearing this list alone is enough, since Step takes its emptiness as the cue and
        // overwrites both copies together.
        dealtPlayer.clear();
        Start(With(kPlayer, {Black(105, "bkiz", 0)}), kOpponent);
        // The flag has to be set after the deal, when the view exists, and before the effect fires
        // in the same round; the choosing of the cards in round 2 lies between the two.
        ASSERT_TRUE(RunUntil(S::kActionChooseCards, 2));
        DealtView(false, 3)->_isCerbero = cerbero;
        ASSERT_TRUE(RunUntil(S::kActionAttack, 2));
        const float wait = Between(S::kActionWaitingBlacksCardPlayer_InvoluzioneWait,
                                   S::kActionWaitingBlackCardPlayer_Destroy);
        if (cerbero) {
            // With no effect the wait is skipped within a few frames, the mammoth keeps its level
            // of 99, and the NotEffect picture is put under the controller instead.
            EXPECT_LT(wait, 0.1f);
            EXPECT_EQ(DealtView(false, 3)->Properties()->Experience(), 99);
            EXPECT_NE(arcade->GetGameObject()->Find("NotEffect"), nullptr);
        } else {
            // The normal wait is about 2 s; the margin of 0.05 s allows for the log noting times
            // by whole frames.
            EXPECT_GE(wait, 1.95f);
            EXPECT_EQ(DealtView(false, 3)->Properties()->Experience(), 1);
        }
    }
}

// The special cards: one that suits every category, one of Land only, and a prehistoric power 5 of
// the opponent's against a side of five objects.
constexpr const char* kAll2 = "@301@s@4108@all2@sp_all@bg_special@2@2@1@1@1@1@0@0@0@0@0@1";
// The two specials give different bonuses, 2 and 1, so a sum tells which of them acted: 3 means
// both, 2 means the general one alone.
constexpr const char* kLand1 = "@302@s@4101@l1@sp_land@bg_special@1@1@1@1@1@1@0@0@0@0@0@1";

TEST_F(MatchEffects, SpecialCardsActInEveryRoundTheySuit) {
    std::vector<std::string> player = kPlayer;
    player[4] = "@5@m@4002@l@wolf@bg_land@9@9@1@1@1.2@1.5@0@0@0@0@0@1";  // Land in rounds 1 and 5
    // The specials are dealt to slots 6 and 7 in this order, and the general one in slot 6 is the
    // first to move.
    Start(With(player, {kAll2, kLand1}), kOpponent);
    // Each special is drawn over the round's card while it acts, and back at its slot's priority after.
    ASSERT_TRUE(RunUntil(S::kActionCheckSpecialPlayer, 0));
    // Read before either special moves, so these are the resting priorities that later rounds are
    // compared with.
    const int slotPriority[] = {DealtView(true, 6)->GetPriority(), DealtView(true, 7)->GetPriority()};
    ASSERT_TRUE(RunUntil(S::kActionMoveSpecialPlayer, 0));
    EXPECT_EQ(View(arcade->_currentSpecialCardsInUse)->GetPriority(), slotPriority[0] + 300);
    EXPECT_GT(slotPriority[0] + 300, View(arcade->_currentCardLocal)->GetPriority());
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(RunUntil(S::kActionAttack, r));
        EXPECT_EQ(DealtView(true, 6)->GetPriority(), slotPriority[0]);
        EXPECT_EQ(DealtView(true, 7)->GetPriority(), slotPriority[1]);
        // The Land cards are the bear of round 0 and the wolf put in slot 5, so the second special
        // adds its 1 in rounds 0 and 4.
        const int land = r == 0 || r == 4 ? 1 : 0;
        EXPECT_EQ(DealtView(true, r + 1)->AdditionalAttack(), 2 + land);
        EXPECT_EQ(DealtView(true, r + 1)->AdditionalDefence(), 2 + land);
        EXPECT_EQ(DealtView(false, r + 1)->AdditionalAttack(), 0);
    }
    // Seven moves in five rounds: one per round for the general special, and a second one in
    // rounds 0 and 4 for the Land special.
    EXPECT_EQ(RoundsOf(S::kActionMoveSpecialPlayer), (std::vector<int>{0, 0, 1, 2, 3, 4, 4}));
    EXPECT_TRUE(RoundsOf(S::kActionChooseSpecialOpponent).empty());  // five objects: no special
    // Each rests back in its slot, tilted: a card right of the middle leans left (clockwise), one left of
    // it leans right.
    for (int slot : {6, 7}) {
        KOTRIL_CardEntity* v = DealtView(true, slot);
        EXPECT_NE(v->LocalRotation(), CardRotation::Identity());
        // The sign of z gives the lean and the view's own original position gives the half of the
        // table, so the rule is checked without fixing coordinates here.
        const bool leansLeft = v->LocalRotation().z < 0;
        const bool rightOfTheMiddle = v->OriginalPosition().x > 0;
        EXPECT_EQ(leansLeft, rightOfTheMiddle) << slot;
    }
}

// At a half-second frame the flights arrive inside their starting call; the bonus still lands.
class MatchEffectsLongFrame : public ::testing::Test, public MatchEffectsFixture {
public:
    // Half a second per frame is 30 times the usual step, so a flight can begin and end within one
    // update.
    MatchEffectsLongFrame() : MatchEffectsFixture(0.5f) {}
};

TEST_F(MatchEffectsLongFrame, ForzaAndSpecialFlightsDeliverTheirBonus) {
    Start(With(kPlayer, {kAll2, Black(104, "bkfz", 3)}), kOpponent);
    // Long frames use up game time quickly, so the limit is raised from 60 to 400 s.
    ASSERT_TRUE(RunUntil(S::kActionAttack, 3, 400));
    // The 3 of Forza and the 2 of the general special add up to 5 on the eagle; a bonus lost in
    // flight would leave one of them alone.
    EXPECT_EQ(DealtView(true, 4)->AdditionalAttack(), 3 + 2);
    EXPECT_EQ(DealtView(true, 4)->AdditionalDefence(), 3 + 2);
}

struct HelperCase {
    const char* name;
    int round;
    // Each number is an index into the table of category codes used when the cards are built; 1
    // becomes "l" and 3 becomes "w".
    std::vector<int> categories;  // of the five cards
    std::vector<KOTRIL_CardEntity::Result> marks;
    std::vector<int> helpers;  // slots from 1
};

// Asks ListHelpersCard directly, without playing a match: five loose cards get categories and
// marks, and the round says which of them is fighting. For round 2 the fighter is slot 3, so the
// candidates are slots 2 and 4.
TEST_F(MatchEffects, HelpersAreTheNeighboursOfTheSameCategoryThatDidNotLose) {
    using R = KOTRIL_CardEntity::Result;
    const HelperCase cases[] = {
        {"round 1: only the slot after",
         0,
         {1, 1, 1, 1, 1},
         {R::kKnow, R::kKnow, R::kKnow, R::kKnow, R::kKnow},
         {2}},
        {"round 5: only the slot before",
         4,
         {1, 1, 1, 1, 1},
         {R::kKnow, R::kKnow, R::kKnow, R::kKnow, R::kKnow},
         {4}},
        {"before, then after",
         2,
         {1, 1, 1, 1, 1},
         {R::kSuccessed, R::kKnow, R::kKnow, R::kKnow, R::kKnow},
         {2, 4}},
        {"a lost neighbour is out",
         2,
         {1, 1, 1, 1, 1},
         {R::kKnow, R::kFailed, R::kKnow, R::kKnow, R::kKnow},
         {4}},
        {"a won or drawn neighbour helps",
         2,
         {1, 1, 1, 1, 1},
         {R::kKnow, R::kSuccessed, R::kKnow, R::kKnow, R::kKnow},
         {2, 4}},
        {"another category is out",
         2,
         {1, 3, 1, 1, 1},
         {R::kKnow, R::kKnow, R::kKnow, R::kKnow, R::kKnow},
         {4}},
    };
    // The first entry is a filler, so that the categories of the rows can count from 1.
    const char* codes[] = {"", "l", "a", "w", "f", "i", "p"};
    std::vector<std::string> player;
    for (const HelperCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (GameObject* root : GameObject::Roots())
            if (root->Name() != "Texts" && root->Name() != "Properties") Object::Destroy(root);
        driver.Step(1);
        std::vector<Ref<GameObject>> cards;
        for (int i = 0; i < 5; ++i) {
            GameObject* card = Instantiate(MatchCard(KOTRIL_CardViewTemplates::Animal()));
            auto* view = card->GetComponent<KOTRIL_CardEntity>();
            view->Create(Record("@" + std::to_string(i + 1) + "@m@4001@" + codes[c.categories[i]] +
                                "@bear@bg_land@5@5@1@1@1@1@0@0@0@0@0@1"),
                         true);
            // The marks are set through the view's own methods. A row's kKnow calls neither of
            // them, since that is how a new card starts.
            if (c.marks[i] == R::kSuccessed) view->ResultSuccessed();
            if (c.marks[i] == R::kFailed) view->ResultFailed();
            cards.emplace_back(card);
        }
        // This controller gets no templates, locators or records: the round and the list passed in
        // are what the call needs.
        GameObject* o = GameObject::Create("Game");
        arcade = o->AddComponent<KOTRIL_GameArcade>();
        arcade->_currentCardIndex = c.round;
        std::vector<int> slots;
        // Each helper is traced back to its slot in the order returned, so {2, 4} also checks that
        // the neighbour before comes ahead of the one after.
        for (const auto& helper : arcade->ListHelpersCard(cards))
            for (int i = 0; i < 5; ++i)
                if (cards[static_cast<size_t>(i)] == helper) slots.push_back(i + 1);
        EXPECT_EQ(slots, c.helpers);
    }
}

TEST_F(MatchEffects, AHelperDrainsTheTuningPercentageOfTheOpponentsCard) {
    // The percentage is replaced before the match begins, and the ASSERT stops the test if the
    // text was not taken, since the sums below depend on it.
    tuning->ReadText("[CONFIG]\nHELPER_CARD_ATTACK=25\n");
    ASSERT_EQ(tuning->HELPER_CARD_ATTACK(), 25);
    std::vector<std::string> player = kPlayer;
    // The wolf has the bear's category and stands in the slot after it, which makes it the one
    // helper of round 0.
    player[1] = "@2@m@4002@l@wolf@bg_land@4@4@1@1@1.2@1.5@0@0@0@0@0@1";  // helps the bear of round 1
    std::vector<std::string> opponent = kOpponent;
    // Attack 20 and defence 12 are chosen so that a quarter of each is whole: 5 and 3. The values
    // differ, so the two drains cannot be mistaken for one another.
    opponent[0] = "@11@m@4008@w@octopus@bg_water@20@12@1@1@1.2@1.5@0@0@0@0@0@1";
    Start(player, opponent);
    ASSERT_TRUE(RunUntil(S::kActionAttack, 0));
    EXPECT_EQ(RoundsOf(S::kActionUseNearSameCardsPlayer), std::vector<int>{0});
    // The drain lands some frames into the clash, so the loop waits for the attack to move, at
    // most 60 frames or one second. Defence is read in the same frame and must have dropped with
    // it.
    for (int i = 0; i < 60 && DealtView(false, 1)->Attack() == 20; ++i) Step();
    EXPECT_EQ(DealtView(false, 1)->Attack(), 20 - 5);
    EXPECT_EQ(DealtView(false, 1)->Defence(), 12 - 3);
}

// Both numbers are values of the card type enum: the category of the fighting animal and the type
// of the special.
struct SuitCase {
    int current;
    int special;
    bool suits;
};

TEST(MatchSpecials, SuitTableByCategoryAndType) {
    // The rows follow the numbering: 7, 13 and 19 suit category 1 and 8 suits 2, in steps of six;
    // 30 to 35 and 36 to 41 start again from category 1. Types 25 to 29 are tried with one
    // category apiece. Categories 0 and 7 lie just outside the range and are refused even with 25,
    // which suits 1.
    const SuitCase cases[] = {
        {1, 7, true},   {1, 13, true},  {1, 19, true},  {1, 30, true},  {1, 36, true},  {1, 8, false},
        {2, 8, true},   {2, 37, true},  {2, 36, false}, {3, 21, true},  {3, 38, true},  {4, 33, true},
        {5, 40, true},  {5, 17, true},  {6, 12, true},  {6, 41, true},  {6, 35, true},  {6, 40, false},
        {1, 25, true},  {3, 26, true},  {4, 27, true},  {5, 28, true},  {6, 29, true},  {2, 24, false},
        {0, 25, false}, {7, 25, false}, {1, 42, false}, {1, 49, false}, {6, 30, false},
    };
    using T = KOTRIL_CardProperties::AAcard_Type;
    for (const SuitCase& c : cases)
        EXPECT_EQ(KOTRIL_GameArcade::SpecialSuits(static_cast<T>(c.current), static_cast<T>(c.special)),
                  c.suits)
            << c.current << " with " << c.special;
}

// Running on to the clash of round 1 leaves time for a second Caos to show itself. The fired card
// 101 leaves the list of waiting black cards, and 109 is still in it.
TEST_F(MatchEffects, TwoCaosCardsOfThePlayerFireOnlyTheFirst) {
    Start(With(kPlayer, {Black(101, "bkcs", 0), Black(109, "bkcs", 0)}), kOpponent);
    ASSERT_TRUE(RunUntil(S::kActionAttack, 1));
    EXPECT_EQ(RoundsOf(S::kActionWaitingBlacksCardPlayer_Caos), std::vector<int>{0});
    ASSERT_EQ(arcade->_blackCardsLocal.size(), 1u);
    EXPECT_EQ(View(arcade->_blackCardsLocal[0])->Properties()->ID(), 109);
    EXPECT_EQ(arcade->_blackCardUsed, std::vector<int>{101});
}

// The player's Zombie is there so that one Caos can act at the opening; the other then acts inside
// round 0 and restarts it, which gives the two entries of kActionWaitingCards.
TEST_F(MatchEffects, AnOpponentsSecondCaosSwapsThePlayersCardsAgainInTheFirstRound) {
    Start(With(kPlayer, {Black(100, "bkzb", 0)}),
          With(kOpponent, {Black(201, "bkcs", 0), Black(202, "bkcs", 0)}));
    ASSERT_TRUE(RunUntil(S::kActionAttack, 0));
    EXPECT_EQ(RoundsOf(S::kActionWaitingBlacksCardOpponent_Caos), (std::vector<int>{0, 0}));
    EXPECT_EQ(RoundsOf(S::kActionWaitingCards), (std::vector<int>{0, 0}));
    // Exchanging first with third and second with fifth again undoes both swaps, so 2 4 0 3 1
    // returns to the dealt order. The last entry is the Zombie card.
    EXPECT_EQ(Order(true), "0 1 2 3 4 5");  // the same two exchanges twice
    EXPECT_TRUE(arcade->_blackCardsRemote.empty());
}

TEST_F(MatchEffects, TheSpecialCardTutorialShowsOnceAndHoldsTheMatch) {
    Start(kPlayer, kOpponent);
    // Start leaves this template unset, so it has to be given before TutorialSpecial is called by
    // hand.
    arcade->_templateTutorial = ScreenTemplates::Tutorial();
    ASSERT_TRUE(RunUntil(S::kActionChooseCards, 0));
    arcade->TutorialSpecial();
    ASSERT_TRUE(arcade->_tutorial);
    auto* tutorial = arcade->_tutorial->GetComponent<KOTRIL_Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    // The overlay needs some frames to bring out its hand. The wait ends after at most 600, and
    // the state check below shows that the match did not move on meanwhile.
    for (int i = 0; i < 600 && !tutorial->HandShown(); ++i) Step();
    bool shown = false;
    for (TextMesh* t : arcade->_tutorial->GetComponentsInChildren<TextMesh>(true))
        shown = shown || t->Text() == Util_Texts::getText(3070);
    EXPECT_TRUE(shown);
    EXPECT_EQ(PlayerPrefs::GetInt("_tutorial7", 0), 1);
    EXPECT_EQ(arcade->GetState(), S::kActionChooseCards);  // held while the overlay is up
    // Raising the event by hand ends the tutorial without a tap. The controller drops its
    // reference at once, and the match leaves the held state in the next frame.
    tutorial->OnTutorialFinished.Raise();
    EXPECT_FALSE(arcade->_tutorial);
    Step();
    EXPECT_NE(arcade->GetState(), S::kActionChooseCards);
    // The stored _tutorial7 is 1 by now, so a second call creates no overlay.
    arcade->TutorialSpecial();
    EXPECT_FALSE(arcade->_tutorial);  // shown once
}

}  // namespace
