/*
 * Exercises object pools, the databases that group them by tag and the loader that fills selected
 * databases over several frames. In a pool a copy is free while inactive and taken while active,
 * so the tests take and release copies simply by switching them. A database builds one pool per
 * definition, and the loader picks databases among its children by key and reports progress.
 * Databases and loader register themselves on waking, which makes the order of setup matter.
 */
#include <gtest/gtest.h>

#include "foundation/debug_console.h"
#include "foundation/pool_loading.h"
#include "foundation/pool_manager.h"
#include "foundation/pool_manager_database.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"

namespace {

// The copies start inactive because that is what marks them as free. The lambda keeps just the
// pointer to the name, so callers must pass text that outlives the template, such as a literal.
Template InactiveCopy(const char* name) {
    return Template(name, [name](GameObject* parent) {
        GameObject* g = GameObject::Create(name, parent);
        g->SetActive(false);
        return g;
    });
}

// Takes every copy without going through Get, which leaves the pool exhausted for the next
// request.
void UseAll(const Util_PoolManager& pool) {
    for (const auto& copy : pool.PooledList()) copy->SetActive(true);
}

TEST(Pools, ExhaustedPoolGrowsOnceToHundredTwentyPercent) {
    HeadlessDriver driver;
    auto* console = GameObject::Create("Console")->AddComponent<DebugConsole>();
    console->_maxRow = 100;
    GameObject* container = GameObject::Create("Container");
    // The container must carry its tag before the pool is filled: Create gets no parent here, and
    // the copies are expected beneath this object.
    container->SetTag("PoolingContainer");
    auto pool = std::make_shared<Util_PoolManager>();
    pool->Create({"fx", InactiveCopy("fx"), 20}, nullptr);
    ASSERT_EQ(pool->PooledList().size(), 20u);
    EXPECT_EQ(pool->PooledList()[0]->Parent(), container);

    GameObject* first = pool->Get(true, false);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ActiveSelf());

    UseAll(*pool);
    // The request that finds the pool exhausted makes it grow, but still returns null; the new
    // copies serve later requests. 20 copies at 120 percent make 24.
    EXPECT_EQ(pool->Get(true, false), nullptr);  // none on the growing request
    EXPECT_EQ(pool->PooledList().size(), 24u);
    EXPECT_NE(pool->Get(false, false), nullptr);
    UseAll(*pool);
    EXPECT_EQ(pool->Get(true, false), nullptr);
    // The target comes from the original 20, not from the current size, so a second growth does
    // not go on to 28 or 29.
    ASSERT_EQ(pool->PooledList().size(), 24u);  // the target stays 24
    std::vector<std::string> lines;
    for (const auto& line : console->Logs()) lines.push_back(line._text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "- Resize pool manager fx from 0 to 20", "* Error increment pool for fx",
                         "- Resize pool manager fx from 20 to 24", "* Error increment pool for fx",
                         "- Resize pool manager fx from 24 to 24"}));
    // With all copies taken and growth not allowed, the second flag hands out the first copy
    // although it is still in use.
    EXPECT_EQ(pool->Get(false, true), pool->PooledList()[0].Get());

    // Handing a copy back frees it for the next request.
    GameObject* back = pool->PooledList()[5].Get();
    // Destroy on the pool component releases the copy instead of deleting it: the same pointer
    // comes back from the next request.
    back->AddComponent<Util_PoolObject>()->Destroy();
    EXPECT_EQ(pool->Get(false, false), back);
}

TEST(Pools, AreAvailableCountsFreeCopies) {
    HeadlessDriver driver;
    auto pool = std::make_shared<Util_PoolManager>();
    pool->Create({"fx", InactiveCopy("fx"), 5}, nullptr);
    struct Case {
        int free;
        int asked;
        bool expected;
    };
    // Asking for 0 is expected to succeed with none free but to fail with one free, so zero is not
    // simply a request that can always be met.
    const Case cases[] = {{2, 3, false}, {3, 3, true},  {5, 3, true},
                          {0, 0, true},  {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        // Copies from index c.free onward are switched on, which leaves exactly c.free of the five
        // free.
        for (std::size_t i = 0; i < 5; ++i) pool->PooledList()[i]->SetActive(static_cast<int>(i) >= c.free);
        EXPECT_EQ(pool->AreAvailable(c.asked), c.expected) << c.free << " free, " << c.asked << " asked";
    }
}

TEST(Pools, NoPoolingMakesAFreshActiveCopyEachTime) {
    HeadlessDriver driver;
    auto pool = std::make_shared<Util_PoolManager>();
    // Has to be set before Create, which then counts as loaded without building any copies. Get
    // later makes a new object each time and activates it, even though the template delivers it
    // inactive.
    pool->_noPooling = true;
    pool->Create({"fx", InactiveCopy("fx"), 3}, nullptr);
    EXPECT_TRUE(pool->_loaded);
    EXPECT_TRUE(pool->PooledList().empty());
    GameObject* a = pool->Get(true, false);
    GameObject* b = pool->Get(true, false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->ActiveSelf());
}

// Waking is held back until the build scope ends on return, so the caller gets a database that is
// already registered under its tag.
Util_PoolManagerDatabase* AddDatabase(GameObject* parent, const std::string& tag, int key,
                                      std::vector<Util_PoolManager::PoolingDefinition> defs, bool noPooling) {
    GameObject* g = GameObject::Create(tag, parent);
    BuildScope build;  // fields set before Awake registers the tag
    auto* db = g->AddComponent<Util_PoolManagerDatabase>();
    db->_tag = tag;
    db->_key = key;
    db->_noPooling = noPooling;
    db->_poolingDefinitions = std::move(defs);
    return db;
}

TEST(Pools, DatabaseSkipsEmptyDefinitionsOnlyWhenSynchronous) {
    HeadlessDriver driver;
    auto* db = AddDatabase(nullptr, "effects", 0,
                           {{"zero", InactiveCopy("z"), 0}, {"two", InactiveCopy("t"), 2}}, true);
    EXPECT_EQ(Util_PoolManagerDatabase::GetInstance("effects"), db);
    // Loading at once leaves out definitions with a count of 0 and does not hand the no-pooling
    // flag to its pools, so "two" really holds 2 copies.
    db->Load(false);
    EXPECT_TRUE(db->IsLoaded());
    EXPECT_EQ(db->GetManager("zero"), nullptr);
    ASSERT_NE(db->GetManager("two"), nullptr);
    EXPECT_FALSE(db->GetManager("two")->_noPooling);  // not passed on in this mode
    EXPECT_EQ(db->GetManager("two")->PooledList().size(), 2u);

    auto* async = AddDatabase(nullptr, "async", 0,
                              {{"zero", InactiveCopy("z"), 0}, {"two", InactiveCopy("t"), 2}}, true);
    // Spread over frames, loading keeps the zero definition and does pass the flag on. Code that
    // looks up a manager must allow for both outcomes.
    async->Load(true);
    ASSERT_TRUE(driver.RunUntil([&] { return async->IsLoaded(); }, 1));
    ASSERT_NE(async->GetManager("zero"), nullptr);
    EXPECT_TRUE(async->GetManager("zero")->_noPooling);

    LogCapture log;
    EXPECT_EQ(Util_PoolManagerDatabase::GetInstance("unknown"), nullptr);
    EXPECT_TRUE(log.Contains("unknown"));
    Object::Destroy(db->GetGameObject());
    // Destruction takes effect with the next step, after which the tag no longer finds the
    // database.
    driver.Step();
    EXPECT_EQ(Util_PoolManagerDatabase::GetInstance("effects"), nullptr);
}

TEST(Pools, LoadingByKeysReportsProgressPerMatchingDatabase) {
    HeadlessDriver driver;
    GameObject* root = GameObject::Create("Loader");
    auto* loading = root->AddComponent<Util_PoolLoading>();
    loading->_keys = {"menu", "battle", "shop"};
    // Each number is an index into _keys, so 1 stands for "battle" and selects db1 and db3.
    const int keys[] = {0, 1, 2, 1, 0};  // children 2 and 4 ("battle") are wanted
    for (int i = 0; i < 5; ++i)
        AddDatabase(root, "db" + std::to_string(i), keys[i], {{"p", InactiveCopy("p"), 2}}, false);
    GameObject::Create("plain", root);  // no database: skipped

    EXPECT_EQ(Util_PoolLoading::Instance(), loading);
    loading->LoadByKeys({"battle"});
    // Progress is recorded right after the call and then whenever it changes. Two matching
    // databases give steps of 50; the other three do not count.
    std::vector<int> seen{loading->Progress()};
    for (int frame = 0; frame < 60 && !loading->IsLoaded(); ++frame) {
        driver.Step();
        if (seen.back() != loading->Progress()) seen.push_back(loading->Progress());
    }
    EXPECT_TRUE(loading->IsLoaded());
    EXPECT_EQ(seen, (std::vector<int>{0, 50, 100}));
    EXPECT_TRUE(Util_PoolManagerDatabase::GetInstance("db1")->IsLoaded());
    EXPECT_FALSE(Util_PoolManagerDatabase::GetInstance("db0")->IsLoaded());

    // A second loader must give way to the first. The reference turns false once its object is
    // destroyed, which a plain pointer could not show.
    Ref<GameObject> second = GameObject::Create("Loader2");
    second->AddComponent<Util_PoolLoading>();
    driver.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(Util_PoolLoading::Instance(), loading);
}

}  // namespace
