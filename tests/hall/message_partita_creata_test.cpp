// The match-created message: found by its tag, OK reported, closed only by its creator.
#include "hall/pieces/message_partita_creata.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"

namespace {
// Stands in for the screen that owns the message: it only counts, so nothing here reacts to OK by
// closing anything.
class Listener : public Component {
public:
    int ok = 0;
    void Ok() { ++ok; }
};
}  // namespace

TEST(MessagePartitaCreata, TaggedAndRaisesOKWithoutClosing) {
    HeadlessDriver driver;
    auto* cam = GameObject::Create("Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    auto* listener = GameObject::Create("Screen")->AddComponent<Listener>();
    GameObject* message = Instantiate(KOTRIL_MessagePartitaCreata::DefaultTemplate());
    message->SetActive(true);
    message->GetComponent<KOTRIL_MessagePartitaCreata>()->OnOK.Add(listener, &Listener::Ok);
    driver.Step(1);
    EXPECT_EQ(GameObject::FindWithTag("MessageBoxPartitaCreata"), message);
    // Asserted, since without a landed tap the two checks below would say nothing about OK.
    ASSERT_TRUE(HeadlessTouch::Tap(driver, "MessagePartitaCreata/OK"));
    EXPECT_EQ(listener->ok, 1);
    // The handler ran and left the message alone, so its still existing shows that OK by itself
    // does not close it.
    EXPECT_TRUE(driver.Exists("MessagePartitaCreata"));
}
