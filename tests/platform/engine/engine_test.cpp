#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"

namespace {
std::vector<std::string> g_log;
void Note(const std::string& what) {
    g_log.push_back(std::to_string(Time::frameCount) + " " + what);
}

std::string Joined() {
    std::string out;
    for (const auto& l : g_log) out += l + "\n";
    return out;
}

class Probe : public Component {
public:
    std::string label;
    std::function<void(Probe*)> onAwake, onUpdate;
    void Awake() override {
        Note(label + ".Awake");
        if (onAwake) onAwake(this);
    }
    void OnEnable() override { Note(label + ".OnEnable"); }
    void Start() override { Note(label + ".Start"); }
    void Update() override {
        Note(label + ".Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Note(label + ".LateUpdate"); }
    void OnDisable() override { Note(label + ".OnDisable"); }
    void OnDestroy() override { Note(label + ".OnDestroy"); }
};

// Inside a build so that the fields are set before Awake.
Probe* MakeProbe(const std::string& label, std::function<void(Probe*)> onAwake = nullptr,
                 std::function<void(Probe*)> onUpdate = nullptr) {
    BuildScope build;
    auto* p = GameObject::Create(label)->AddComponent<Probe>();
    p->label = label;
    p->onAwake = std::move(onAwake);
    p->onUpdate = std::move(onUpdate);
    return p;
}

Routine Steps(std::string label) {
    Note(label + " begins");
    co_await NextFrame();
    Note(label + " after NextFrame");
    co_await EndOfFrame();
    Note(label + " after EndOfFrame");
}
}  // namespace

// One scene exercises the cases whose order matters: an object made in another's Awake, one activated in
// the middle of a frame, one destroyed during its Update, a routine and the draw hook.
TEST(FrameOrder, HooksAndRoutinesRunInTheirFrameAndPhase) {
    g_log.clear();
    HeadlessDriver driver([] {
        SceneManager::Register("Order", [] {
            GameObject* late = GameObject::Create("Late");
            Ref<GameObject> lateObj(late);
            MakeProbe(
                "A", [](Probe*) { MakeProbe("Born"); },
                [lateObj](Probe*) {
                    if (Time::frameCount == 2) {
                        Note("A activates Late");
                        lateObj->SetActive(true);
                    }
                });
            late->SetActive(false);
            late->AddComponent<Probe>()->label = "Late";
            MakeProbe("Doomed", nullptr, [](Probe* p) {
                if (Time::frameCount == 2) Object::Destroy(p->GetGameObject());
            });
        });
    });
    int hook = Engine::AddHook(FrameHook::kDraw, [] { Note("draw"); });
    ASSERT_TRUE(driver.Boot("Order"));
    Note("booted");
    GameObject::FindByPath("A")->GetComponent<Probe>()->StartRoutine(Steps("R"));
    driver.Step(3);
    Engine::RemoveHook(hook);

    EXPECT_EQ(Joined(),
              "0 A.Awake\n"
              "0 Born.Awake\n"
              "0 Born.OnEnable\n"
              "0 A.OnEnable\n"
              "0 Doomed.Awake\n"
              "0 Doomed.OnEnable\n"
              "0 booted\n"
              "0 R begins\n"
              // Start in the order the components were enabled; Update in creation order.
              "1 Born.Start\n"
              "1 A.Start\n"
              "1 Doomed.Start\n"
              "1 A.Update\n"
              "1 Doomed.Update\n"
              "1 Born.Update\n"
              "1 R after NextFrame\n"
              "1 A.LateUpdate\n"
              "1 Doomed.LateUpdate\n"
              "1 Born.LateUpdate\n"
              "1 draw\n"
              "1 R after EndOfFrame\n"
              "2 A.Update\n"
              "2 A activates Late\n"
              "2 Late.Awake\n"
              "2 Late.OnEnable\n"
              // Late starts next frame; Doomed gets no LateUpdate once destroyed and goes at the end.
              "2 Doomed.Update\n"
              "2 Born.Update\n"
              "2 A.LateUpdate\n"
              "2 Born.LateUpdate\n"
              "2 draw\n"
              "2 Doomed.OnDisable\n"
              "2 Doomed.OnDestroy\n"
              "3 Late.Start\n"
              "3 A.Update\n"
              "3 Late.Update\n"
              "3 Born.Update\n"
              "3 A.LateUpdate\n"
              "3 Late.LateUpdate\n"
              "3 Born.LateUpdate\n"
              "3 draw\n");
}

// The first-wins singleton: a copy destroyed during its Awake never gets OnEnable or Start.
TEST(FrameOrder, DestroyedDuringAwakeGetsNoEnableOrStart) {
    HeadlessDriver driver;
    for (bool wholeObject : {false, true}) {
        g_log.clear();
        MakeProbe("Copy", [wholeObject](Probe* self) {
            if (wholeObject)
                Object::Destroy(self->GetGameObject());
            else
                Object::Destroy(self);
        });
        driver.Step(2);
        EXPECT_EQ(Joined(), "0 Copy.Awake\n1 Copy.OnDestroy\n") << "whole object: " << wholeObject;
        Engine::Reset();
    }
}

// Start waits until the component is first enabled; OnEnable and OnDisable pair with every change.
TEST(FrameOrder, EnabledFlagDrivesEnableDisableAndDelaysStart) {
    HeadlessDriver driver;
    g_log.clear();
    Probe* p = MakeProbe("P");
    p->SetEnabled(false);
    driver.Step(1);
    p->SetEnabled(true);
    p->SetEnabled(true);
    driver.Step(1);
    p->GetGameObject()->SetActive(false);
    p->SetEnabled(false);
    p->GetGameObject()->SetActive(true);  // still disabled: no OnEnable
    driver.Step(1);
    EXPECT_EQ(Joined(),
              "0 P.Awake\n0 P.OnEnable\n0 P.OnDisable\n"
              "1 P.OnEnable\n2 P.Start\n2 P.Update\n2 P.LateUpdate\n"
              "2 P.OnDisable\n");
}
