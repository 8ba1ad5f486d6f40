/*
 * Checks scene loading, kept objects, references to destroyed objects, templates and the ways of
 * destroying. Small components act at chosen frames or record what they see, and the tests step a
 * headless driver and compare the outcome. Scene "One" holds a Loader that asks for "Two" in the
 * first frame, and both scenes build a Keeper, so one step after booting "One" covers both a scene
 * change and a duplicate singleton. The build counter and Keeper::Instance are static and outlive
 * a test, so the tests that depend on them reset them first.
 */
#include "platform/engine/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"

namespace {
int g_builds = 0;

// A first-wins kept manager, as the game's persistent singletons are.
class Keeper : public Component {
public:
    static inline Ref<Keeper> Instance;
    int serial = 0;
    void Awake() override {
        if (Instance) {
            // Instance is left alone on this path, so the first keeper stays the one in use.
            Object::Destroy(GetGameObject());
            return;
        }
        Instance = this;
        // Without this the first keeper would go with its scene when the next one loads.
        DontDestroyOnLoad(GetGameObject());
    }
};

class Loader : public Component {
public:
    std::string target;
    int askAt = 1;
    void Update() override {
        if (Time::frameCount == askAt) {
            SceneManager::LoadScene(target);
            SceneManager::LoadScene(target);  // asked twice in one frame: still one load
        }
    }
};

// Holds a Ref to another object and records what it reads in its later hooks.
class Watcher : public Component {
public:
    Ref<GameObject> watched;
    std::vector<std::string> seen;
    void Update() override { seen.push_back(watched ? "alive" : "null"); }
    void LateUpdate() override { seen.push_back(watched ? "late alive" : "late null"); }
};

class Killer : public Component {
public:
    Ref<GameObject> victim;
    void Update() override {
        // Acts in one frame only; the Ref reads null afterwards and there is nothing left to
        // destroy.
        if (Time::frameCount == 1) Object::Destroy(victim.Get());
    }
};

void MakeKeeper(int serial) {
    auto* k = GameObject::Create("Keeper")->AddComponent<Keeper>();
    k->serial = serial;
}

void RegisterTestScenes() {
    SceneManager::Register("One", [] {
        ++g_builds;
        MakeKeeper(1);
        auto* l = GameObject::Create("Loader")->AddComponent<Loader>();
        l->target = "Two";
        GameObject::Create("Plain");
    });
    SceneManager::Register("Two", [] {
        ++g_builds;
        MakeKeeper(2);
        GameObject::Create("Second");
    });
}
}  // namespace

TEST(Scenes, LoadAskedInUpdateHappensOnceAtTheEndOfTheFrame) {
    g_builds = 0;
    Keeper::Instance.Reset();
    HeadlessDriver driver(RegisterTestScenes);
    ASSERT_TRUE(driver.Boot("One"));
    Ref<GameObject> plain(driver.Find("Plain"));
    driver.Step(1);
    // One build from Boot and one from the load; a second load for the repeated request would make
    // it 3.
    EXPECT_EQ(g_builds, 2);
    EXPECT_EQ(SceneManager::CurrentScene(), "Two");
    EXPECT_EQ(SceneManager::History(), (std::vector<std::string>{"One", "Two"}));
    // Plain belonged to scene "One" and was not kept, so the change of scene destroyed it.
    EXPECT_FALSE(plain);
    EXPECT_TRUE(driver.Exists("Second"));
    driver.Step(3);
    // The Loader went with its scene, so no further request comes.
    EXPECT_EQ(g_builds, 2);
}

TEST(Scenes, KeptObjectSurvivesAndItsDuplicateDestroysItself) {
    Keeper::Instance.Reset();
    HeadlessDriver driver(RegisterTestScenes);
    ASSERT_TRUE(driver.Boot("One"));
    driver.Step(2);
    ASSERT_TRUE(Keeper::Instance);
    // Serial 1 is the keeper built by "One"; the one from "Two", with serial 2, gave way.
    EXPECT_EQ(Keeper::Instance->serial, 1);
    EXPECT_EQ(GameObject::FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_FALSE(driver.Exists("Loader"));
}

TEST(Scenes, RefToDestroyedObjectReadsNullInLaterHooksAndAfter) {
    HeadlessDriver driver;
    auto* victim = GameObject::Create("Victim");
    // Made before the watcher, because the expected list needs the kill to come before the
    // watcher's Update in frame 1.
    auto* killer = GameObject::Create("Killer")->AddComponent<Killer>();
    auto* watcher = GameObject::Create("Watcher")->AddComponent<Watcher>();
    killer->victim = victim;
    watcher->watched = victim;
    driver.Step(2);
    // Two frames with two hooks each. The very first entry is already null, so a Ref stops reading
    // as alive as soon as Destroy is called, not at the end of the frame.
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"null", "late null", "null", "late null"}));
    EXPECT_EQ(driver.Find("Victim"), nullptr);
}

TEST(Scenes, UnknownSceneIsLoggedAndIgnored) {
    HeadlessDriver driver(RegisterTestScenes);
    ASSERT_TRUE(driver.Boot("One"));
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    driver.Step(1);
    EXPECT_TRUE(log.Contains("Nowhere"));
    // The Loader's own request falls in the same frame and still goes through; the unknown name
    // neither replaces nor cancels it.
    EXPECT_EQ(SceneManager::CurrentScene(), "Two");
}

TEST(Scenes, TemplateFieldsSetByTheBuilderAreSeenInAwake) {
    struct Card : Component {
        // The -1 tells an Awake that never ran from one that read the default id of 0.
        int id = 0, idInAwake = -1;
        void Awake() override { idInAwake = id; }
    };
    HeadlessDriver driver;
    Template card("Card", [](GameObject* parent) {
        auto* g = GameObject::Create("Card", parent);
        // The id is set after AddComponent returns, so Awake must wait until the builder is done,
        // or it would read 0.
        g->AddComponent<Card>()->id = 7;
        return g;
    });
    GameObject* parent = GameObject::Create("Hand");
    GameObject* made = Instantiate(card, Vector3{3, 4, 0}, parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_EQ(made->GetComponent<Card>()->idInAwake, 7);
    // The parent sits at the origin, unturned and unscaled, so the world position equals the one
    // passed in.
    EXPECT_EQ(made->transform.Position(), (Vector3{3, 4, 0}));
    EXPECT_EQ(driver.Find("Hand/Card"), made);
}

TEST(Scenes, DelayedDestroyAndDestroyImmediate) {
    struct Counter : Component {
        int* destroyed;
        explicit Counter(int* d) : destroyed(d) {}
        void OnDestroy() override { ++*destroyed; }
    };
    HeadlessDriver driver(nullptr, 0.125f);
    int destroyed = 0;
    GameObject* later = GameObject::Create("Later");
    later->AddComponent<Counter>(&destroyed);
    Ref<GameObject> laterRef(later);
    Object::Destroy(later, 0.5f);
    // Three steps make 0.375 s, less than the delay; the fourth reaches 0.5 s.
    driver.Step(3);
    EXPECT_TRUE(laterRef);
    driver.Step(1);
    EXPECT_FALSE(laterRef);
    EXPECT_EQ(destroyed, 1);

    GameObject* now = GameObject::Create("Now");
    GameObject::Create("child", now)->AddComponent<Counter>(&destroyed);
    Object::Destroy(now);  // queued, then freed at once: the queue forgets it
    Object::DestroyImmediate(now);
    // The counter sits on the child, so this shows that children are destroyed with their parent,
    // without waiting for a step.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(driver.Find("Now"), nullptr);
    driver.Step(1);
    // Had the queued request survived, this step would have acted on an object already freed.
    EXPECT_EQ(destroyed, 2);
}
