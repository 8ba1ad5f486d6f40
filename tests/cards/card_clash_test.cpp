// The clash rule, the drain, the helper attack's power loss and the clash effects, as tables.
#include <gtest/gtest.h>

#include "card_view_fixture.h"
#include "foundation/popup.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// The texts of the live popups under an object.
std::vector<std::string> PopupTexts(GameObject* under) {
    std::vector<std::string> out;
    // An expired popup or one whose text mesh is not set is passed over, so the list holds just
    // the texts on show.
    for (FX_Popup* p : under->GetComponentsInChildren<FX_Popup>())
        if (p->IsAlive() && p->_textMesh) out.push_back(p->_textMesh->Text());
    return out;
}

}  // namespace

class CardClash : public CardViewTest {
protected:
    // Builds a normal bear and then writes the figures straight into its fields, past the setters
    // and their rules, so a test starts from the exact numbers it names.
    KOTRIL_CardEntity* Card(int attack, int defence, int bonusAttack = 0, int bonusDefence = 0) {
        KOTRIL_CardEntity* v = Build(kBearLine);
        v->_currentAttack = attack;
        v->_currentDefence = defence;
        v->_additionalAttack = bonusAttack;
        v->_additionalDefence = bonusDefence;
        return v;
    }
};

TEST_F(CardClash, HitQueuesLossesByThePowerRatio) {
    struct Case {
        int own, opp;  // powers (attack = defence = the power)
        int lossAttack;
    };
    // The loss is the smaller of the two powers: 10 against 5 loses 5, and 5 against 10 loses its
    // full 5, not 10. The last two rows cover an own power of 0, where a ratio would have nothing
    // to divide by, and an opponent below 0; both must lose 0.
    for (const Case c : {Case{10, 5, 5}, Case{5, 10, 5}, Case{7, 7, 7}, Case{0, 0, 0}, Case{0, -1, 0}}) {
        SCOPED_TRACE(std::to_string(c.own) + " vs " + std::to_string(c.opp));
        KOTRIL_CardEntity* self = Card(c.own, c.own);
        KOTRIL_CardEntity* other = Card(c.opp, c.opp);
        // Hit remembers the opponent and queues the losses; taking them off the figures is left to
        // the drain tested below.
        self->Hit(other);
        EXPECT_EQ(self->_opponentCard.Get(), other);
        EXPECT_EQ(self->_decrementAttack, c.lossAttack);
        EXPECT_EQ(self->_decrementDefence, c.lossAttack);
    }
}

TEST_F(CardClash, DrainTakesOnePointPerThirtiethThenTheBonus) {
    // Attack 3 with a bonus of 4 loses 5: three points empty the attack and the other two bring
    // the bonus to 2. Defence 2 with no bonus is asked for 4, and the two points that find nothing
    // to take are dropped.
    KOTRIL_CardEntity* v = Card(3, 2, 4, 0);
    v->_decrementAttack = 5;
    v->_decrementDefence = 4;
    // Five points at a thirtieth of a second each need about 0.17 seconds, so sixty frames also
    // show that nothing more is taken after the queue is empty.
    for (int i = 0; i < 60; ++i) {
        driver.Step(1);
        v->UpdateDecrementAttackAndDefence();
    }
    EXPECT_EQ(v->Attack(), 0);
    EXPECT_EQ(v->AdditionalAttack(), 2);
    EXPECT_EQ(v->Defence(), 0);
    EXPECT_EQ(v->AdditionalDefence(), 0) << "never below 0";
    EXPECT_EQ(v->_decrementAttack, 0);
}

TEST_F(CardClash, RemovePowerQueuesAPercentOrAppliesASignedChange) {
    struct Case {
        int attack, defence;
        float perc;
        int amount;
        int toAttack, toDefence, queuedAttack, queuedDefence;
        std::vector<std::string> popups;
    };
    // An amount of -1 is a marker for "use the percentage", not a loss of one. Then the loss is
    // queued: 20 * 0.5 = 10, 8 * 0.2 = 1.6 cut to 1, and 3 * 0.2 = 0.6 raised to 1. Other amounts
    // act at once and queue nothing: 3 - 5 = -2 becomes 1, while 8 - 5 = 3.
    const std::vector<Case> cases = {
        {3, 8, 0.2f, -1, 3, 8, 1, 1, {"-1", "-1"}},  // 0.6 raised to 1
        {20, 16, 0.5f, -1, 20, 16, 10, 8, {"-10", "-8"}},
        {3, 8, 0.2f, -5, 1, 3, 0, 0, {"-5", "-5"}},  // a sum below 0 becomes 1
        {3, 8, 0.2f, -3, 0, 5, 0, 0, {"-3", "-3"}},  // a sum of 0 stays
        {3, 8, 0.2f, 3, 6, 11, 0, 0, {"+3", "+3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        KOTRIL_CardEntity* v = Card(c.attack, c.defence);
        v->_decrementAttack = 7;  // replaced, not added to
        // The signed rows expect an empty queue, so the 7 is kept only for the rows that use the
        // percentage.
        if (c.amount != -1) v->_decrementAttack = 0;
        v->RemovePower(v, c.perc, c.amount);
        EXPECT_EQ(v->Attack(), c.toAttack);
        EXPECT_EQ(v->Defence(), c.toDefence);
        EXPECT_EQ(v->_decrementAttack, c.queuedAttack);
        EXPECT_EQ(v->_decrementDefence, c.queuedDefence);
        // Popups hang under the figure they belong to, so attack and defence are gathered
        // separately and joined in that order to match the table.
        std::vector<std::string> texts = PopupTexts(v->_attackSkin.Get());
        const auto defence = PopupTexts(v->_defenceSkin.Get());
        texts.insert(texts.end(), defence.begin(), defence.end());
        EXPECT_EQ(texts, c.popups);
    }
}

TEST_F(CardClash, FiguresBonusesAndThePropertiesRules) {
    KOTRIL_CardEntity* v = Card(7, 8);
    // The power is the average cut to a whole number: (7 + 8) / 2 = 7.
    EXPECT_EQ(v->Power(), 7);
    v->_additionalAttack = 2;
    // With an argument Attack sets the figure, it does not add. At -3 the attack stops at 0 and
    // the bonus pays for the shortfall: 2 - 3 is below 0, so the bonus ends at 1.
    v->Attack(-3);
    EXPECT_EQ(v->Attack(), 0);
    EXPECT_EQ(v->AdditionalAttack(), 1);
    v->Defence(-1);
    EXPECT_EQ(v->AdditionalDefence(), 0);
    // The bonus setters do add: 1 + 2 + 2 gives "+5". A negative argument may take a bonus below
    // 0, as the "-1" for the defence shows.
    v->AdditionalAttack(2);
    v->AdditionalAttack(2);
    EXPECT_EQ(v->_objectAttackAdditionalValue->Text(), "+5");
    v->AdditionalDefence(-1);
    EXPECT_EQ(v->_objectDefenceAdditionalValue->Text(), "-1");
    driver.Step(5);
    EXPECT_NE(v->_objectPowerValue->GetColor(), Color::Black()) << "the power figure flashes";
    // The attack changed above, but its figure on the card is read only after this update has
    // written it.
    v->OnUpdate();
    EXPECT_EQ(v->_objectAttackValue->Text(), "0");
    EXPECT_EQ(v->_objectPowerValue->Text(), std::to_string(v->Power()));
}

TEST_F(CardClash, CollisionEffectsUseAllButTheLastTemplateAndTheOwnersLocator) {
    int made[3] = {0, 0, 0};
    KOTRIL_CardEntity* v = Card(5, 5);
    // The owner picks the locator: a CPU card's effects go under the opponent's locator and its
    // own stays empty.
    v->_owner = KOTRIL_CardEntity::CardOwner::kCPU;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "fx" + std::to_string(i);
        // The counters are captured by reference to survive into the checks; the index and name
        // are copied, since both end with this pass of the loop.
        v->_templatesAttackFx.push_back(Template(name, [&made, i, name](GameObject* parent) {
            ++made[i];
            return GameObject::Create(name, parent);
        }));
    }
    // Removes whatever templates the card came with and keeps the three just added, so the counts
    // cover every template in use.
    v->_templatesAttackFx.erase(v->_templatesAttackFx.begin(), v->_templatesAttackFx.end() - 3);
    // Sixty calls give both templates in play ample chance to be picked at least once.
    for (int i = 0; i < 60; ++i) v->AddCollisionFX();
    EXPECT_GT(made[0], 0);
    EXPECT_GT(made[1], 0);
    EXPECT_EQ(made[2], 0) << "the last of several is never drawn";
    EXPECT_GE(v->_objectLocAttackFxOpponent->ChildCount(), 60u);
    EXPECT_EQ(v->_objectLocAttackFx->ChildCount(), 0);

    // The last template is left out only when there are several. A single one is used, so this
    // call brings the total from 60 to 61.
    v->_templatesAttackFx.resize(1);
    v->AddCollisionFX();
    EXPECT_EQ(made[0] + made[1], 61);
    v->_templatesAttackFx.clear();
    v->AddCollisionFX();  // no effect, no crash
}

TEST_F(CardClash, ResultMarks) {
    KOTRIL_CardEntity* v = Card(5, 5);
    // A draw is marked as a success.
    v->ResultEqual();
    EXPECT_EQ(v->result(), KOTRIL_CardEntity::Result::kSuccessed);
    EXPECT_TRUE(v->_objectSuccessed->ActiveSelf());
    v->HideResults();
    EXPECT_FALSE(v->_objectSuccessed->ActiveSelf());
    // Hiding the marks does not clear the result, so code may still ask for it afterwards.
    EXPECT_EQ(v->result(), KOTRIL_CardEntity::Result::kSuccessed);
}
