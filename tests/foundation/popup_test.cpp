/*
 * Follows floating text popups through their life: they rise, fade and remove themselves, show
 * signed numbers, and leave a manager's queue one by one. Tests advance a driver in fixed steps of
 * 1/60 s, so times are checked as frame counts. Values that steer the fade must be set before the
 * popup wakes, and the manager keeps its popups as inactive children until their turn.
 */
#include "foundation/popup.h"

#include <gtest/gtest.h>

#include "foundation/popup_template.h"
#include "platform/headless/headless_driver.h"
#include "platform/toolkit/timeline.h"

namespace {

class Popups : public ::testing::Test {
protected:
    // Frames until the object is gone.
    int FramesToLive(GameObject* object) {
        // The reference turns false when the object is destroyed, which ends the loop. The cap of
        // 1000 frames turns a popup that stays forever into a failed comparison instead of a hang.
        Ref<GameObject> alive(object);
        int frames = 0;
        while (alive && frames < 1000) {
            driver.Step(1);
            ++frames;
        }
        return frames;
    }
    HeadlessDriver driver;  // 1/60 s
};

}  // namespace

TEST_F(Popups, RisesFadesLateAndGoesAfterAboutOneAndAHalfSeconds) {
    GameObject* object = Instantiate(FX_PopupTemplates::Popup());
    auto* popup = object->GetComponent<FX_Popup>();
    TextMesh* text = popup->_textMesh.Get();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(popup->_textMeshShadow.Get(), nullptr);
    // Six frames are 0.1 s, still early in the rise, so both the height and the growth in scale
    // can be caught partway.
    driver.Step(6);
    EXPECT_NEAR(text->GetTransform().LocalPosition().y, 0.14f, 1e-4f);
    EXPECT_NEAR(text->GetTransform().LocalScale().x, 1.025f, 1e-4f);
    driver.Step(36);  // 0.7 s: the life is still above 1, fully opaque
    EXPECT_FLOAT_EQ(text->GetColor().a, 1.0f);
    // The shadow fades from the start in proportion to the life left, with 0.25 as its full
    // opacity, while the text stays opaque until the life drops below 1.
    EXPECT_NEAR(popup->_textMeshShadow->GetColor().a, popup->_life / 2 * 0.25f, 1e-6f);
    // The 42 frames already stepped are added, so the total of 92 frames, about 1.53 s, is counted
    // from creation.
    EXPECT_NEAR(FramesToLive(object) + 42, 92, 1);
}

TEST_F(Popups, PopupWithoutTextStillExpires) {
    GameObject* bare = GameObject::Create("Bare");
    // Neither text nor shadow is set here; the lifetime must not depend on them.
    bare->AddComponent<FX_Popup>();
    EXPECT_NEAR(FramesToLive(bare), 92, 1);
}

TEST_F(Popups, NumbersSignsAndTheBigFlag) {
    struct Case {
        bool add;
        int point;
        const char* shown;
        bool big;
    };
    // The big flag starts at 10, which 9 and 10 check from both sides. Subtracting 0 still shows
    // its minus sign.
    for (const Case c :
         {Case{true, 9, "+9", false}, Case{true, 10, "+10", true}, Case{false, 0, "-0", false}}) {
        GameObject* object = Instantiate(FX_PopupTemplates::Popup());
        auto* popup = object->GetComponent<FX_Popup>();
        c.add ? popup->AddPoint(c.point) : popup->SubPoint(c.point);
        EXPECT_EQ(popup->_textMesh->Text(), c.shown);
        EXPECT_EQ(popup->_textMeshShadow->Text(), c.shown);
        EXPECT_EQ(object->GetChild(0)->GetComponent<Timeline>()->GetBool("big"), c.big) << c.shown;
    }
}

TEST_F(Popups, LifeSetBeforeWakingScalesTheFade) {
    GameObject* object;
    {
        // Waking waits for the end of this scope, so the popup takes 0.5 as its starting life.
        BuildScope build;
        object = Instantiate(FX_PopupTemplates::Popup());
        object->GetComponent<FX_Popup>()->_life = 0.5f;
    }
    auto* popup = object->GetComponent<FX_Popup>();
    driver.Step(1);
    EXPECT_FLOAT_EQ(popup->_textMesh->GetColor().a, 0.5f);
    // The shadow is measured against the starting life: 0.5 of 0.5 gives the full 0.25, where
    // dividing by the usual 2 would give 0.0625.
    EXPECT_FLOAT_EQ(popup->_textMeshShadow->GetColor().a, 0.25f);
}

TEST_F(Popups, ManagerLetsQueuedPopupsOutATenthOfASecondApart) {
    GameObject* holder = GameObject::Create("Popups");
    auto* manager = holder->AddComponent<FX_PopupManager>();
    manager->_popup = FX_PopupTemplates::Popup();
    GameObject* second = GameObject::Create("Popups2");
    Ref<GameObject> duplicate(second);
    // A second manager must not replace the first; its whole object is gone once frames have run,
    // as checked further down.
    second->AddComponent<FX_PopupManager>();
    EXPECT_EQ(FX_PopupManager::getInstance().Get(), manager);
    for (const char* text : {"a", "b", "c"}) manager->AddPopup(text, {1, 2, 0}, Color(1, 0, 0, 1));
    ASSERT_EQ(holder->ChildCount(), 3u);
    for (GameObject* popup : holder->Children()) {
        EXPECT_FALSE(popup->ActiveSelf());
        // Each popup may land up to 0.4 beside the requested x; the extra 0.0001 absorbs rounding.
        EXPECT_NEAR(popup->transform.Position().x, 1, 0.4001f);
        EXPECT_EQ(popup->transform.LocalScale(), Vector3(32, 32, 32));
    }
    std::vector<std::pair<std::string, int>> shown;
    for (int frame = 1; frame <= 30; ++frame) {
        driver.Step(1);
        for (GameObject* popup : holder->Children()) {
            const std::string text = popup->GetComponent<FX_Popup>()->_textMesh->Text();
            // Records the frame in which each popup is first seen active. This relies on the texts
            // rising in alphabetical order: a popup already listed does not sort after the last
            // entry, so it is not added twice.
            if (popup->ActiveSelf() && (shown.empty() || shown.back().first < text))
                shown.emplace_back(text, frame);
        }
    }
    EXPECT_FALSE(duplicate);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, "a");
    EXPECT_EQ(shown[2].first, "c");
    EXPECT_EQ(shown[1].second - shown[0].second, shown[2].second - shown[1].second);
    // A tenth of a second is 6 frames at 1/60 s, with one frame of tolerance for rounding in the
    // timer.
    EXPECT_NEAR(shown[1].second - shown[0].second, 6, 1);
    EXPECT_EQ(holder->GetChild(0)->GetComponent<FX_Popup>()->_textMesh->GetColor().r, 1);
}
