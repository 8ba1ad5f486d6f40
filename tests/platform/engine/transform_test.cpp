#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"

TEST(Transform, WorldValuesComposeThroughParents) {
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("P");
    parent->transform.SetLocalPosition({10, 0, 0});
    parent->transform.SetLocalScale({2, 2, 1});
    parent->transform.SetLocalRotation(90);
    GameObject* child = GameObject::Create("C", parent);
    child->transform.SetLocalPosition({1, 0, 0});
    Vector3 w = child->transform.Position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_EQ(child->transform.LossyScale(), (Vector3{2, 2, 1}));
    EXPECT_FLOAT_EQ(child->transform.Rotation(), 90);

    // Reparenting keeps the world position by default.
    child->SetParent(nullptr);
    Vector3 after = child->transform.Position();
    EXPECT_NEAR(after.x, 10, 1e-4);
    EXPECT_NEAR(after.y, 2, 1e-4);
}

namespace {

struct Level {
    Vector3 position, scale;
    float rotation;
};

// A chain of objects, each under the one before; returns the deepest.
GameObject* Chain(const std::vector<Level>& levels) {
    GameObject* parent = nullptr;
    for (const Level& l : levels) {
        GameObject* g = GameObject::Create("L", parent);
        g->transform.SetLocalPosition(l.position);
        g->transform.SetLocalScale(l.scale);
        g->transform.SetLocalRotation(l.rotation);
        parent = g;
    }
    return parent;
}

}  // namespace

namespace {

// The world values by the plain walk through the parents, level by level: what the kept world maps must
// agree with.
Vector3 Turn(Vector3 v, float degrees) {
    const float r = degrees * Mathf::kDeg2Rad;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r), v.z};
}
Vector3 WalkPoint(const Transform& t, Vector3 local) {
    const Vector3 inParent =
        t.LocalPosition() + Turn(Vector3::Scale(t.LocalScale(), local), t.LocalRotation());
    return t.Parent() ? WalkPoint(*t.Parent(), inParent) : inParent;
}
Vector3 WalkInverse(const Transform& t, Vector3 world) {
    const Vector3 inParent = t.Parent() ? WalkInverse(*t.Parent(), world) : world;
    const Vector3 v = Turn(inParent - t.LocalPosition(), -t.LocalRotation()), s = t.LocalScale();
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
Vector3 WalkScale(const Transform& t) {
    return t.Parent() ? Vector3::Scale(WalkScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}
float WalkRotation(const Transform& t) {
    return t.Parent() ? WalkRotation(*t.Parent()) + t.LocalRotation() : t.LocalRotation();
}

void ExpectClose(Vector3 a, Vector3 b, const std::string& what) {
    const float tolerance = 1e-4f * std::max({1.f, std::abs(b.x), std::abs(b.y), std::abs(b.z)});
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

const Vector3 kPoint{0.7f, -1.3f, 0.4f}, kWorld{2.5f, -0.5f, 1};

// Every world query of every live object, against the walk.
void ExpectEveryObjectAgreesWithTheWalk() {
    for (GameObject* root : GameObject::Roots()) {
        root->Visit([](GameObject* g) {
            const Transform& t = g->transform;
            const std::string at = g->Path();
            ExpectClose(t.Position(), WalkPoint(t, {}), at + " position");
            ExpectClose(t.LossyScale(), WalkScale(t), at + " scale");
            EXPECT_NEAR(t.Rotation(), WalkRotation(t), 1e-3) << at;
            ExpectClose(t.TransformPoint(kPoint), WalkPoint(t, kPoint), at + " point");
            ExpectClose(t.InverseTransformPoint(kWorld), WalkInverse(t, kWorld), at + " inverse");
            return true;
        });
    }
}

// A turned, unevenly scaled, mirrored chain A/B/C/D and a second root O.
struct Tree {
    GameObject *a, *b, *c, *d, *o;
    Tree() {
        d = Chain({{{-3, 4, 1}, {2, 0.5f, 1}, 30},
                   {{1, -2, -1}, {-1, 3, 2}, -45},
                   {{0.5f, 0.25f, 0}, {1.5f, 1, 1}, 10},
                   {{2, 2, 0}, {0.2f, 0.2f, 1}, 271}});
        c = d->Parent();
        b = c->Parent();
        a = b->Parent();
        o = Chain({{{7, -7, 1}, {1.5f, 2, 1}, 60}});
    }
};

struct Change {
    const char* name;
    void (*apply)(Tree&);
};

}  // namespace

// Whatever changes after the world values were asked once, every later query agrees with the walk: the
// object and everything under it are worked out again, the rest is kept.
TEST(Transform, KeptWorldValuesFollowEveryChange) {
    const Change changes[] = {
        {"nothing", [](Tree&) {}},
        {"root moved",
         [](Tree& t) {
             t.a->transform.SetLocalPosition({5, 6, 7});
         }},
        {"middle scaled",
         [](Tree& t) {
             t.b->transform.SetLocalScale({0.5f, -2, 3});
         }},
        {"root turned", [](Tree& t) { t.a->transform.SetLocalRotation(123); }},
        {"leaf and its parent changed, parent last",
         [](Tree& t) {
             t.d->transform.SetLocalPosition({1, 1, 1});
             t.c->transform.SetLocalRotation(-80);
         }},
        {"world position and rotation set under turned parents",
         [](Tree& t) {
             t.c->transform.SetPosition({3, 3, 3});
             t.c->transform.SetRotation(45);
         }},
        {"middle moved under the other root, world kept", [](Tree& t) { t.b->SetParent(t.o, true); }},
        {"middle moved under the other root, local kept", [](Tree& t) { t.b->SetParent(t.o, false); }},
        {"leaf made a root", [](Tree& t) { t.d->SetParent(nullptr, false); }},
        {"parent moved after a re-parent",
         [](Tree& t) {
             t.c->SetParent(t.o, false);
             t.o->transform.SetLocalPosition({-1, -1, -1});
         }},
        {"old parent destroyed after the child left it",
         [](Tree& t) {
             t.c->SetParent(t.o, false);
             Object::DestroyImmediate(t.b);
             GameObject::Create("new", t.a)->transform.SetLocalPosition({1, 0, 0});
             t.a->transform.SetLocalRotation(10);
         }},
        {"parent flattened",
         [](Tree& t) {
             t.b->transform.SetLocalScale({0, 1, 1});
         }},
        {"parent flattened and restored",
         [](Tree& t) {
             t.b->transform.SetLocalScale({0, 1, 1});
             t.d->transform.InverseTransformPoint(kWorld);
             t.b->transform.SetLocalScale({2, 1, 1});
         }},
        {"deep chain under the leaf, root moved",
         [](Tree& t) {
             GameObject* g = t.d;
             for (int i = 0; i < 300; ++i) {
                 g = GameObject::Create("deep", g);
                 g->transform.SetLocalPosition({0.01f, 0.02f, 0});
                 g->transform.SetLocalRotation(0.5f);
             }
             g->transform.Position();
             t.a->transform.SetLocalPosition({-2, 1, 0});
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        HeadlessDriver driver;
        Tree tree;
        ExpectEveryObjectAgreesWithTheWalk();  // every map is kept now
        change.apply(tree);
        ExpectEveryObjectAgreesWithTheWalk();
        ExpectEveryObjectAgreesWithTheWalk();  // and again from what was kept
    }
}

// Setting the value already there is no change; a real one is counted.
TEST(Transform, OnlyARealChangeIsCounted) {
    HeadlessDriver driver;
    GameObject* g = GameObject::Create("G");
    g->transform.SetLocalPosition({1, 2, 3});
    g->transform.SetLocalScale({2, 2, 1});
    g->transform.SetLocalRotation(30);
    const std::uint64_t before = GameObject::Changes();
    g->transform.SetLocalPosition({1, 2, 3});
    g->transform.SetLocalScale({2, 2, 1});
    g->transform.SetLocalRotation(30);
    g->transform.SetPosition(g->transform.Position());
    EXPECT_EQ(GameObject::Changes(), before);
    g->transform.SetLocalPosition({1, 2, 4});
    EXPECT_GT(GameObject::Changes(), before);
}
