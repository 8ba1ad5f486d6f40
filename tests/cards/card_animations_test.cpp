/*
 * Steps card animations frame by frame and checks their events, positions and clean-up. An attack
 * moves the card's child "skin" in lunges towards the middle of the table and reports its opening,
 * each finished lunge and its end through three events, which the fixture tallies. The other two
 * tests stand apart from the fixture: one switches a card off and on to see its face destroyed and
 * made anew, the other follows a star effect from its first particles to its own removal. Time
 * passes only through the driver's steps, so frame counts translate directly into seconds.
 */
#include "cards/card_animations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cards/card_create_skin.h"
#include "cards/card_templates.h"
#include "cards/star_change_animal.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/sprite_renderer.h"

namespace {

struct Counts {
    int open = 0, done = 0, end = 0;
    void Open() { ++open; }
    void Done() { ++done; }
    void End() { ++end; }
};

class CardAnimations : public ::testing::Test {
protected:
    KOTRIL_CardAnimations* MakeCard(float y) {
        GameObject* card = GameObject::Create("Card");
        card->transform.SetLocalPosition({1, y, 0});
        // The child must exist before the component is added, so that the component can find its
        // face by the name "skin".
        GameObject::Create("skin", card);
        auto* animations = card->AddComponent<KOTRIL_CardAnimations>();
        animations->OnAttackOpen.Add(&counts, &Counts::Open);
        animations->OnAttackDone.Add(&counts, &Counts::Done);
        animations->OnAttackEnd.Add(&counts, &Counts::End);
        return animations;
    }
    HeadlessDriver driver{nullptr, 0.03f};
    Counts counts;
};

}  // namespace

TEST_F(CardAnimations, TenCountsPlayNineLungesAndEndExactlyWhereTheFaceBegan) {
    auto* animations = MakeCard(2);
    GameObject* skin = animations->_skin.Get();
    ASSERT_NE(skin, nullptr);
    animations->Attack(10);
    EXPECT_TRUE(animations->InAction());
    float lowest = 2;
    for (int i = 0; i < 200 && animations->InAction(); ++i) {
        driver.Step(1);
        lowest = std::min(lowest, skin->transform.Position().y);
        EXPECT_LE(skin->transform.Position().y, 2.0f);
    }
    EXPECT_EQ(counts.open, 1);
    // Done is raised once per lunge, and a count of n gives n - 1 lunges, hence 9 for 10.
    EXPECT_EQ(counts.done, 9);
    EXPECT_EQ(counts.end, 1);
    EXPECT_TRUE(animations->IsDone());
    // A lunge reaches at most 0.1 below the start; the upper bound of 1.95 makes sure that the
    // face really moved and that the sampled frames caught it.
    EXPECT_GE(lowest, 1.9f - 1e-5f);
    EXPECT_LT(lowest, 1.95f);
    EXPECT_EQ(skin->transform.Position(), Vector3(1, 2, 0));
}

TEST_F(CardAnimations, TheStepAfterTheLastCountEnds) {
    // Frames the animation runs: the first step, one step a frame, and the step that finds no count left.
    for (auto [count, frames] : {std::pair{0, 0}, std::pair{1, 2}}) {
        SCOPED_TRACE(count);
        // Assigning a fresh value keeps the same object, so handlers bound to its address stay
        // valid while the tallies go back to zero.
        counts = {};
        auto* animations = MakeCard(2);
        animations->Attack(count);
        int ran = 0;
        while (animations->InAction() && ran < 100) {
            driver.Step(1);
            ++ran;
        }
        EXPECT_EQ(ran, frames);
        EXPECT_EQ(counts.end, 1);
        Object::Destroy(animations->GetGameObject());
        // The extra step lets the destruction take effect before the next case builds its card.
        driver.Step(1);
    }
}

TEST_F(CardAnimations, DirectionAndEmptyCounts) {
    struct Case {
        float y;
        int count;
        int lunges;
        float direction;  // sign of the face's movement in the middle of a lunge
    };
    // Cards at y 0 or above lunge down, cards below 0 lunge up. A count of 3 gives 2 lunges, while
    // 1 and 0 give none and leave the face where it is.
    for (const Case c : {Case{0, 3, 2, -1}, Case{-2, 3, 2, 1}, Case{2, 1, 0, 0}, Case{2, 0, 0, 0}}) {
        counts = {};
        auto* animations = MakeCard(c.y);
        GameObject* skin = animations->_skin.Get();
        animations->Attack(c.count);
        if (c.count <= 0) {
            EXPECT_EQ(counts.end, 1) << "ends in the frame it starts";
            EXPECT_FALSE(animations->InAction());
        }
        // Three steps of 0.03 s bring the animation to 0.09 s, when the first lunge has the face
        // away from its start.
        driver.Step(3);
        const float moved = skin->transform.Position().y - c.y;
        EXPECT_EQ(moved > 0 ? 1.f : (moved < 0 ? -1.f : 0.f), c.direction) << "card at y " << c.y;
        driver.Step(40);
        // Open and End come once each even for a count of 0, so listeners can rely on the pair
        // without a lunge between them.
        EXPECT_EQ(counts.open, 1);
        EXPECT_EQ(counts.done, c.lunges);
        EXPECT_EQ(counts.end, 1);
        Object::Destroy(animations->GetGameObject());
    }
}

TEST(CardCreateSkin, EveryEnableMakesAFreshFaceOnTheCardItself) {
    HeadlessDriver driver;
    GameObject* card = GameObject::Create("Card");
    card->transform.SetLocalPosition({3, -2, 0});
    auto* maker = card->AddComponent<KOTRIL_CardCreateSkin>();
    maker->_templateSkin = KOTRIL_CardTemplates::MinimalSkin();
    // The component was added to an active card before it had its template, so the card is
    // switched off and on to enable it again with the template in place.
    card->SetActive(false);
    card->SetActive(true);
    GameObject* first = card->Find("skin");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, maker->_skin.Get());
    EXPECT_EQ(first->transform.Position(), Vector3(3, -2, 0));
    EXPECT_NE(first->Find("picture"), nullptr);
    // The Ref turns false once the face is destroyed, which the plain pointer could not show.
    Ref<GameObject> old(first);
    card->SetActive(false);
    EXPECT_FALSE(old);
    EXPECT_FALSE(maker->_skin);
    card->SetActive(true);
    // A frame passes before the children are counted, so that a face still waiting for removal
    // would not be taken for a second one.
    driver.Step(1);
    GameObject* second = card->Find("skin");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(card->ChildCount(), 1u);
}

TEST(StarChangeAnimal, SpraysParticlesBelowItselfAndFadesAwayWhenHidden) {
    HeadlessDriver driver{nullptr, 0.05f};
    GameObject* picture = GameObject::Create("picture");
    GameObject* effect = Instantiate(KOTRIL_CardTemplates::StarChange(), picture);
    auto* stars = effect->GetComponent<KOTRIL_StarChangeAnimal>();
    ASSERT_NE(stars, nullptr);
    stars->SetPriority(12);
    EXPECT_EQ(effect->GetComponent<SpriteRenderer>()->sortingOrder, 12);
    driver.Step(10);  // half a second: a particle every third frame
    ASSERT_GE(effect->ChildCount(), 2u);
    // Each particle is drawn one below the effect: 12 - 1 = 11.
    for (GameObject* particle : effect->Children())
        EXPECT_EQ(particle->GetComponent<SpriteRenderer>()->sortingOrder, 11);
    driver.Step(20);  // particles fade themselves out after about 0.6 s
    // After 30 frames, at one particle every third frame, about ten have been made; a life of 0.6
    // s, or 12 frames, leaves only about four alive.
    EXPECT_LE(effect->ChildCount(), 5u);
    Ref<GameObject> alive(effect);
    stars->Hide();
    driver.Step(5);
    ASSERT_TRUE(alive);
    // The alpha is 1 - 0.3 / 0.5 = 0.4: six steps of 0.05 s have counted after five driver steps.
    EXPECT_NEAR(effect->GetComponent<SpriteRenderer>()->Alpha(), 0.4f, 1e-5f);  // 0.3 of 0.5 s
    // Thirteen steps make 0.65 s, past the fade of 0.5 s, so the effect must have destroyed itself
    // by then.
    driver.Step(8);
    EXPECT_FALSE(alive);
}
