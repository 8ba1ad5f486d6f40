/*
 * Checks the version number that a KOTRIL_GameVersion component publishes through static calls,
 * and the text that KOTRIL_Version writes into a label.
 */
#include "server/game_version.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_driver.h"
#include "platform/toolkit/text_mesh.h"
#include "server/version.h"

namespace {

TEST(GameVersion, IsOneWithoutAnObjectAndTheNewestObjectsOtherwise) {
    HeadlessDriver driver;
    EXPECT_EQ(KOTRIL_GameVersion::Version(), 1.0f);
    GameObject* a = GameObject::Create("VersionA");
    // The object stays inactive while the fields are set, so that activation finds the finished
    // values.
    a->SetActive(false);
    a->AddComponent<KOTRIL_GameVersion>()->_version = "1.21";
    a->SetActive(true);
    EXPECT_EQ(KOTRIL_GameVersion::Version(), 1.21f);
    GameObject* b = GameObject::Create("VersionB");
    b->SetActive(false);
    auto* v = b->AddComponent<KOTRIL_GameVersion>();
    // A decimal comma is read like a point. The component activated last decides the answer,
    // although the first one still exists.
    v->_version = "1,3";
    v->_build = 7;
    b->SetActive(true);
    EXPECT_EQ(KOTRIL_GameVersion::Version(), 1.3f);
    EXPECT_EQ(KOTRIL_GameVersion::Build(), 7.0f);
}

TEST(VersionLabel, ShowsTheBuiltInVersionText) {
    HeadlessDriver driver;
    GameObject* label = GameObject::Create("Version");
    auto* mesh = label->AddComponent<TextMesh>();
    label->AddComponent<KOTRIL_Version>();
    driver.Step(1);
    EXPECT_EQ(mesh->Text(), "v1.2 (build 1)\n");
}

}  // namespace
