#include <gtest/gtest.h>

#include "core/italian.h"
#include "platform/headless/headless_driver.h"
#include "server/game_version.h"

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

TEST(GameVersion, IsOneWithoutAnObjectAndTheNewestObjectsOtherwise) {
    HeadlessDriver driver;
    EXPECT_EQ(KOTRIL_GameVersion::Version(), 1.0f);
    GameObject* a = GameObject::Create("VersionA");
    a->SetActive(false);
    a->AddComponent<KOTRIL_GameVersion>()->_version = "1.21";
    a->SetActive(true);
    EXPECT_EQ(KOTRIL_GameVersion::Version(), 1.21f);
    GameObject* b = GameObject::Create("VersionB");
    b->SetActive(false);
    auto* v = b->AddComponent<KOTRIL_GameVersion>();
    v->_version = "1,3";
    v->_build = 7;
    b->SetActive(true);
    EXPECT_EQ(KOTRIL_GameVersion::Version(), 1.3f);
    EXPECT_EQ(KOTRIL_GameVersion::Build(), 7.0f);
}

}  // namespace
