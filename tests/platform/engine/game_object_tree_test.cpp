// Moving an object in the tree: never under itself or anything below it, however deep the tree or wide
// the object's own part of it; any other move is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"

namespace {

TEST(GameObjectTree, NoObjectGoesUnderItselfOrWhatItHoldsAndEveryOtherMoveIsMade) {
    HeadlessDriver driver;
    LogCapture log;
    // A list as the hall hangs it, each row under the one before, each row with children of its own, and a
    // wide object beside it.
    GameObject* list = GameObject::Create("List");
    std::vector<GameObject*> rows;
    GameObject* under = list;
    for (int i = 0; i < 300; ++i) {
        GameObject* row = GameObject::Create("Row" + std::to_string(i));
        for (int k = 0; k < 3; ++k) GameObject::Create("Part" + std::to_string(k), row);
        row->SetParent(under, false);
        ASSERT_EQ(row->Parent(), under);
        rows.push_back(row);
        under = row;
    }
    GameObject* wide = GameObject::Create("Wide");
    for (int i = 0; i < 500; ++i) GameObject::Create("Leaf" + std::to_string(i), wide);
    struct Case {
        const char* what;
        GameObject* moved;
        GameObject* to;
        bool made;
    };
    const Case cases[] = {
        {"under itself", rows[10], rows[10], false},
        {"under its own child", rows[10], rows[11], false},
        {"under the deepest row", list, rows.back(), false},
        {"under a part of the deepest row", rows[0], rows.back()->GetChild(0), false},
        {"under one of its own leaves", wide, wide->GetChild(499), false},
        {"the wide one under the deepest row", wide, rows.back(), true},
        {"a row's part under another row", rows[5]->GetChild(1), rows[200], true},
        {"a leaf under a row above it", wide->GetChild(3), rows[1], true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* before = c.moved->Parent();
        log.Clear();
        c.moved->SetParent(c.to, false);
        EXPECT_EQ(c.moved->Parent(), c.made ? c.to : before);
        EXPECT_EQ(log.Contains("cannot go under its own child"), !c.made);
    }
}

}  // namespace
