// Drawables and colliders are found from the lists they join when made, yet come in the order a walk of
// the whole tree gives: the walk is the reference here, checked after every kind of change to the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/sorting_layers.h"
#include "platform/toolkit/box_collider.h"

namespace {

class Mark : public Drawable {
public:
    void Draw(const Camera&) override {}
};

// What the frame drew before the lists: the walk, then a stable sort by the drawing key.
std::vector<Drawable*> WalkOrder() {
    std::vector<Drawable*> drawn;
    for (Drawable* d : GameObject::FindObjectsOfType<Drawable>())
        if (d->IsDrawn()) drawn.push_back(d);
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const Drawable* a, const Drawable* b) { return a->DrawKey() < b->DrawKey(); });
    return drawn;
}

// Boxes under the screen's centre (the world's origin), nearest first, in walk order among equals.
std::vector<BoxCollider*> WalkHits() {
    std::vector<std::pair<float, BoxCollider*>> hits;
    for (BoxCollider* box : GameObject::FindObjectsOfType<BoxCollider>())
        if (box->IsActiveAndEnabled() && box->ContainsWorld({0, 0}))
            hits.emplace_back(box->WorldCenter().z, box);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BoxCollider*> out;
    for (const auto& h : hits) out.push_back(h.second);
    return out;
}

std::vector<BoxCollider*> CastHits(const Camera& camera) {
    std::vector<BoxCollider*> out;
    for (const RaycastHit& hit : Physics::RaycastAll(camera, {640, 360})) out.push_back(hit.collider);
    return out;
}

Mark* MarkOn(GameObject* g, int order) {
    auto* m = g->AddComponent<Mark>();
    m->sortingOrder = order;
    g->AddComponent<BoxCollider>()->size = {4, 4, 0};
    return m;
}

TEST(DrawOrder, ListsGiveTheWalksOrderAfterEveryChangeOfTheTree) {
    HeadlessDriver driver;
    auto* eye = GameObject::Create("Eye");
    eye->transform.SetLocalPosition({0, 0, -10});
    Camera* camera = eye->AddComponent<Camera>();
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* a1 = GameObject::Create("A1", a);
    GameObject* a2 = GameObject::Create("A2", a);
    // Made bottom-up, ties everywhere: only the tree decides among equals.
    MarkOn(b, 0);
    MarkOn(a2, 0);
    MarkOn(a1, 0);
    Mark* onA = MarkOn(a, 0);
    MarkOn(a1, -1);
    GameObject* far = GameObject::Create("Far", b);
    far->transform.SetLocalPosition({far->transform.LocalPosition().x, far->transform.LocalPosition().y, 2});
    MarkOn(far, 0);

    const auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Drawable::DrawnInOrder(), WalkOrder());
        EXPECT_EQ(CastHits(*camera), WalkHits());
    };
    same("made bottom-up");
    a2->SetSiblingIndex(0);
    same("sibling moved");
    a->SetParent(b);
    same("parent changed");
    MarkOn(a, 0);  // a second component on an object that has one
    same("component added");
    GameObject* late = GameObject::Create("Late", a1);
    MarkOn(late, 0);
    same("object added deep");
    b->SetSiblingIndex(0);
    same("roots reordered");

    onA->rendererEnabled = false;
    a2->SetActive(false);
    Object::DestroyImmediate(late);
    same("hidden, inactive, destroyed");

    // The layer is compared by its place, found again when the name or the layers change.
    onA->rendererEnabled = true;
    onA->sortingLayerName = "DrawOrderTestTop";  // unknown yet: drawn with the default layer
    same("unknown layer");
    SortingLayers::Add("DrawOrderTestTop");
    same("layer added");
    EXPECT_EQ(Drawable::DrawnInOrder().back(), onA);
    onA->sortingLayerName = "Default";
    same("layer renamed");
    EXPECT_NE(Drawable::DrawnInOrder().back(), onA);
}

}  // namespace
