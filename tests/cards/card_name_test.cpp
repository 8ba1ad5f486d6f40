// A card's name stays on its own card: every built-in animal's name, in both tables, ends inside the
// face and keeps clear of the sex mark and the level box on its left, whatever the card's scale.
#include <algorithm>
#include <string>
#include <vector>

#include "card_view_fixture.h"
#include "platform/formats/resources.h"
#include "platform/render/camera.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Left and right edges of something on the card, so that text and sprites can be compared on one
// axis.
struct Span {
    float x0 = 0, x1 = 0;  // world units
};

// Blank lines are skipped, and a last line without a newline still counts because the failed find
// is clamped to the text's size. For "a\n\nb" the result is "a" and "b".
std::vector<std::string> CardLines(const char* path) {
    std::vector<std::string> out;
    const auto text = Resources::LoadText(path);
    EXPECT_TRUE(text) << path;
    if (!text) return out;
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        if (end > start) out.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return out;
}

Span SpanOf(const Camera& camera, const TextMesh& t) {
    const float w = t.MeasuredWidth(camera);
    // The anchor's column, 0, 1 or 2, becomes the share of the width left of the position: 0, 0.5
    // or 1. With a width of 4 at x = 1, the middle column spans -1 to 3.
    const float fx = (static_cast<int>(t.anchor) % 3) / 2.0f;
    const float x = t.GetTransform().Position().x;
    return {x - fx * w, x + (1 - fx) * w};
}

Span SpanOf(const Sprite& s) {
    // The lossy scale includes the parents' scales, so the card's own scale counts: a size of 2 at
    // 0.45 is 0.9 wide.
    const float w = s.size.x * s.GetTransform().LossyScale().x;
    const float x = s.GetTransform().Position().x;
    return {x - w / 2, x + w / 2};
}

}  // namespace

class CardName : public CardViewTest {
protected:
    // Faults dereferences Camera::Main(), so a tagged camera must exist before it is called.
    CardName() {
        auto* cam = GameObject::Create("Main Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 5;
    }

    // Every card of the animal lists, built at `scale`; the faults of its name's place, one per line.
    std::string Faults(float scale) {
        // Faults are gathered instead of asserted one by one, so a single failure lists every bad
        // name; an empty string means none.
        std::string faults;
        const Camera& camera = *Camera::Main();
        for (const char* list :
             {"Xmls/cards/common", "Xmls/cards/rare", "Xmls/cards/super_rare", "Xmls/cards/legendary"}) {
            for (const std::string& line : CardLines(list)) {
                // The list lines lack the leading id field, so "@1" supplies it.
                KOTRIL_CardEntity* view = Build("@1" + line, {}, scale);
                GameObject* skin = view->GetGameObject()->Find("skin");
                const auto* name = skin->Find("name")->GetComponent<TextMesh>();
                const auto* mark = skin->Find("M/Icon")->GetComponent<Sprite>();
                const Span text = SpanOf(camera, *name);
                const Span face = SpanOf(*skin->GetComponent<Sprite>());
                const Span sex = SpanOf(*mark);
                const Span level = SpanOf(*skin->Find("exp")->GetComponent<Sprite>());
                if (name->text.empty() || name->text.starts_with("No text"))
                    faults += "no name: " + line + "\n";
                if (text.x1 > face.x1 || text.x0 < face.x0) faults += "off the card: " + name->text + "\n";
                // The name must clear whichever of the two reaches further right.
                if (text.x0 < std::max(sex.x1, level.x1))
                    faults += "over the level box: " + name->text + "\n";
                // Destroyed at once, so cards do not pile up across the lists.
                Object::DestroyImmediate(view->GetGameObject());
            }
        }
        return faults;
    }
};

TEST_F(CardName, EveryBuiltInNameFitsItsCardInBothLanguages) {
    for (float scale : {1.0f, 0.45f}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(Faults(scale), "");
    }
    // The Italian table holds the longest names.
    auto* texts = GameObject::Create("TextsIt")->AddComponent<Util_Texts>();
    texts->_forceUseDefaultLanguage = true;
    texts->_defaultLanguage = "it";
    driver.Step(1);
    // Proves the Italian table is in use; otherwise the second pass could silently measure the
    // first language again.
    ASSERT_EQ(Util_Texts::getText(4523), "Scarabeo rinoceronte");
    for (float scale : {1.0f, 0.45f}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(Faults(scale), "");
    }
}
