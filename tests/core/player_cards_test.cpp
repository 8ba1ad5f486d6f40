// The card test component shows the first card line after a second and keeps adding experience.
#include "core/player_cards.h"

#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "tests/cards/card_view_fixture.h"

namespace {

class PlayerCards : public CardViewTest {
protected:
    // The experience points of every "Add EXP to" console line so far.
    std::vector<int> Added() const {
        std::vector<int> out;
        for (const auto& l : console->Logs()) {
            const std::string& t = l._text;
            if (t.find("Add EXP to ") != std::string::npos)
                out.push_back(std::stoi(t.substr(t.rfind(": ") + 2)));
        }
        return out;
    }
};

TEST_F(PlayerCards, ReplacesTheShownCardAndFeedsItExperience) {
    Random::Seed(11);
    GameObject* old = GameObject::Create("OldCard");
    auto* test = GameObject::Create("PlayerCards")->AddComponent<KOTRIL_PlayerCards>();
    test->_cardTemplate = KOTRIL_CardViewTemplates::Animal();
    test->_card = Ref<GameObject>(old);
    driver.Step();
    ASSERT_EQ(test->_cards.size(), 3u);
    for (const std::string& line : test->_cards) EXPECT_NE(line[0], '#');

    driver.Step(50);
    EXPECT_EQ(test->_card.Get(), old);
    EXPECT_EQ(test->View(), nullptr);

    driver.Step(20);
    EXPECT_FALSE(test->_card.Get() == old);
    KOTRIL_CardEntity* view = test->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGameObject()->transform.LocalPosition(), Vector3(0, 0, 0));
    ASSERT_TRUE(view->_properties);
    EXPECT_EQ(view->_properties->ToString(), Record(test->_cards.front())->ToString());
    driver.Step(30);  // the view builds itself over a few frames
    EXPECT_TRUE(view->_enableProgressBar);

    // Two seconds pass before the first points, then more follow.
    driver.Step(70);
    EXPECT_TRUE(Added().empty());
    driver.Step(600);
    const std::vector<int> added = Added();
    ASSERT_GE(added.size(), 2u);
    for (int points : added) {
        EXPECT_GE(points, 10);
        EXPECT_LE(points, 29);
    }
}

TEST_F(PlayerCards, NothingToShowWithoutCardLinesOrTemplate) {
    auto* test = GameObject::Create("PlayerCards")->AddComponent<KOTRIL_PlayerCards>();
    driver.Step(200);
    EXPECT_EQ(test->View(), nullptr);
    EXPECT_TRUE(Added().empty());
}

}  // namespace
