/*
 * Saves a camera's local position to a file, loads it back, and checks that a short or absent
 * record leaves the camera where it is.
 */
#include "foundation/camera_save_scroll.h"

#include <gtest/gtest.h>

#include "foundation/file.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"

namespace {

TEST(CameraSaveScroll, PositionRoundTripsAndACutRecordIsIgnored) {
    HeadlessDriver driver;
    PlayerPrefs::UseMemoryStore();
    Util_File::UseTag("7");
    GameObject* camera = GameObject::Create("Camera");
    auto* keeper = camera->AddComponent<Util_CameraSaveScroll>();
    keeper->fileName = "dungeoncamera.bin";
    camera->transform.SetLocalPosition({1.5f, -2.25f, 10});
    keeper->Save();
    EXPECT_TRUE(Util_File::Exists("dungeoncamera.bin", true));
    camera->transform.SetLocalPosition({0, 0, 0});
    keeper->Load();
    EXPECT_EQ(camera->transform.LocalPosition(), Vector3(1.5f, -2.25f, 10));

    // The record holds 3.0 and nothing more. A Load that assigned each value as it read it would
    // move x from 1.5 to 3.
    auto cut = Util_File::OpenWrite("dungeoncamera.bin", 16);
    cut->Write(3.0f);
    cut->Close(true, false);
    keeper->Load();  // one float only: the position stays
    EXPECT_EQ(camera->transform.LocalPosition(), Vector3(1.5f, -2.25f, 10));

    keeper->fileName = "never.bin";
    keeper->Load();
    EXPECT_EQ(camera->transform.LocalPosition(), Vector3(1.5f, -2.25f, 10));
    // The tag is static, so it is cleared for the tests that follow.
    Util_File::UseTag("");
}

}  // namespace
