#include <gtest/gtest.h>

#include "core/italian.h"
#include "platform/headless/headless_driver.h"

namespace {

TEST(Edition, FollowsTheNewestEditionObjectAndIsOffWithoutOne) {
    HeadlessDriver driver;
    EXPECT_FALSE(KOTRIL_ITALIAN::IsItalian());
    GameObject* first = GameObject::Create("Edition");
    first->SetActive(false);
    first->AddComponent<KOTRIL_ITALIAN>()->_isItalian = true;
    first->SetActive(true);
    EXPECT_TRUE(KOTRIL_ITALIAN::IsItalian());
    GameObject* second = GameObject::Create("Edition2");
    second->AddComponent<KOTRIL_ITALIAN>();  // international
    EXPECT_FALSE(KOTRIL_ITALIAN::IsItalian());
    driver.Step(1);
    EXPECT_TRUE(driver.Exists("Edition"));  // the older copy stays
    Object::Destroy(second);
    EXPECT_FALSE(KOTRIL_ITALIAN::IsItalian());  // the instance is gone, not handed back
}

}  // namespace
