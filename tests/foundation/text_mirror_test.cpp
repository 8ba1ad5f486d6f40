/*
 * Checks the shaping of Arabic text into joined letter forms, the swap of a toolkit label for an
 * engine text mesh that shows the shaped text, and an outline made of eight shifted copies of a
 * text. The mirror tests share a fixture that builds a label with a mirror as its child. Where a
 * test needs a language, it builds the table and steps the driver once before it creates the
 * mirror, then steps again so the mirror can choose which of the two texts is shown.
 */
#include <gtest/gtest.h>

#include "core/model/game_data.h"
#include "foundation/arabic_shaping.h"
#include "foundation/engine_text_mesh.h"
#include "foundation/text_mesh_order_by_parent.h"
#include "foundation/text_mesh_outline.h"
#include "foundation/texts.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"

namespace {

TEST(ArabicShaping, ContextualFormsInVisualOrder) {
    struct Case {
        const char* logical;
        const char* visual;
    };
    const Case cases[] = {
        {"\u0633\u0644\u0627\u0645", "\uFEE1\uFEFC\uFEB3"},  // seen, lam-alef (final), meem alone
        {"\u0628\u0628", "\uFE90\uFE91"},                    // initial + final, right to left
        {"\u0628\u064E\u0628", "\uFE90\uFE91\u064E"},        // a mark stays with its letter
        {"\u062F\u0628", "\uFE8F\uFEA9"},                    // dal never joins forward
        {"abc \u0628", "\uFE8F abc"},                        // other scripts keep their order
        {"\u0628\n\u0628\u0628", "\uFE8F\n\uFE90\uFE91"},    // line by line
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(ArabicShaping::Shape(c.logical), c.visual) << c.logical;
    // A single Arabic letter behind Latin text is enough for the string to count as Arabic.
    EXPECT_TRUE(ArabicShaping::HasArabic("x\u0628"));
    EXPECT_FALSE(ArabicShaping::HasArabic("plain"));
}

class TextMirror : public ::testing::Test {
protected:
    // With OFFLINE set, the text table is read from the built-in files, so these tests need no
    // server. The flag is global and outlives the fixture, which is why TearDown sets it back.
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = true;
    }
    void TearDown() override { KOTRIL_GameData::OFFLINE = false; }
    // Forcing the default language makes the result independent of the device's language. The
    // English file stands behind whichever code is passed, so two tests differ in the language
    // code alone and not in the table's content.
    void Table(const std::string& language) {
        GameObject* g = GameObject::Create("Texts");
        BuildScope build;
        auto* texts = g->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        texts->_defaultLanguage = language;
        texts->_texts = {{language, "texts/en.txt", ""}};
    }
    // A toolkit text with its mirror child; the mirror wakes after the table has started.
    Util_TextMeshOrderByParent* Mirror(bool force = false) {
        parent = GameObject::Create("Label")->AddComponent<TextMesh>();
        // Two joining letters are used because their shaped form differs from the raw string,
        // which lets a test tell shaping from plain copying. The colour, anchor and sorting order
        // below are looked for on the mirror later.
        parent->SetText("\u0628\u0628");
        parent->SetColor(Color(1, 0, 0, 1));
        parent->anchor = TextAnchor::kUpperRight;
        parent->sortingOrder = 7;
        GameObject* child = GameObject::Create("Mirror", parent->GetGameObject());
        BuildScope build;
        mirror = child->AddComponent<EngineTextMesh>();
        mirror->fontSize = 50;
        auto* m = child->AddComponent<Util_TextMeshOrderByParent>();
        m->_forceEnable = force;
        m->_enable = !force;  // forced: starts off and is switched on by the force
        return m;
    }
    HeadlessDriver driver;
    TextMesh* parent = nullptr;
    EngineTextMesh* mirror = nullptr;
};

TEST_F(TextMirror, OtherLanguagesKeepTheToolkitText) {
    Table("en");
    driver.Step();
    Util_TextMeshOrderByParent* m = Mirror();
    driver.Step();
    EXPECT_FALSE(m->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(parent->Enabled());
    EXPECT_TRUE(parent->rendererEnabled);
}

TEST_F(TextMirror, ArabicReplacesTheToolkitTextWithTheShapedMirror) {
    Table("ar");
    driver.Step();
    Util_TextMeshOrderByParent* m = Mirror();
    driver.Step();
    ASSERT_TRUE(m->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(parent->Enabled());
    EXPECT_FALSE(parent->rendererEnabled);
    EXPECT_EQ(mirror->Text(), "\uFE90\uFE91");
    EXPECT_EQ(mirror->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(mirror->anchor, TextAnchor::kUpperRight);
    // The alignment was never set on the label: it follows from the anchor, so an upper right
    // anchor gives right-aligned lines.
    EXPECT_EQ(mirror->alignment, TextAlign::kRight);
    EXPECT_EQ(mirror->sortingOrder, 7);
    EXPECT_NEAR(m->GetTransform().LocalScale().x, 0.0455f, 1e-6f);
    EXPECT_NEAR(m->GetTransform().LocalScale().y, 0.0455f, 1e-6f);
    // The label no longer draws but stays the source: changes made to it after the swap must still
    // reach the mirror on the next frame. A lone letter takes its isolated form, U+FE8F.
    parent->sortingOrder = 9;
    parent->SetText("\u0628");
    driver.Step();
    EXPECT_EQ(mirror->sortingOrder, 9);
    EXPECT_EQ(mirror->Text(), "\uFE8F");
}

TEST_F(TextMirror, ForcedWithoutATableCopiesThePlainText) {
    // No table is built here, so there is no language to call for shaping. The force still turns
    // the mirror on, and the letters arrive in their unshaped form.
    Util_TextMeshOrderByParent* m = Mirror(true);
    driver.Step();
    EXPECT_TRUE(m->GetGameObject()->ActiveSelf());
    EXPECT_EQ(mirror->Text(), "\u0628\u0628");
}

TEST(TextOutline, WidthFollowsTheScreenAndAlphaIsSquared) {
    struct Case {
        int width, height;
        float expectedPixels;
    };
    // The screen size is static and shared with other tests, so it is kept here and put back after
    // the loop.
    const int savedW = Screen::width, savedH = Screen::height;
    for (const Case& c : {Case{1080, 720, 2}, Case{1024, 768, 1}}) {
        Screen::width = c.width;
        Screen::height = c.height;
        HeadlessDriver driver;
        GameObject::Create("Camera")->AddComponent<Camera>();
        GameObject* g = GameObject::Create("Title");
        // The text stands away from the origin, so copies placed around the origin instead of
        // around the text would fail the distance checks.
        g->transform.SetLocalPosition(Vector3(1, 1, 0));
        auto* text = g->AddComponent<EngineTextMesh>();
        text->SetText("Score");
        text->SetColor(Color(1, 1, 1, 0.5f));
        text->fontSize = 30;
        auto* outline = g->AddComponent<Util_TextMeshOutline>();
        outline->resolutionDependant = true;
        driver.Step(2);
        ASSERT_EQ(outline->Outlines().size(), 8u);
        const Camera* camera = Camera::AllCameras().front();
        const Vector3 centre = camera->WorldToScreenPoint(g->transform.Position());
        // The order of the copies matters here: index 2 is the one to the right and index 4 the
        // one below. Screen y grows upwards, so the lower copy has a negative offset, -2 pixels at
        // 1080x720 and -1 at 1024x768.
        const Vector3 east = camera->WorldToScreenPoint(outline->Outlines()[2]->GetTransform().Position());
        const Vector3 south = camera->WorldToScreenPoint(outline->Outlines()[4]->GetTransform().Position());
        EXPECT_NEAR(east.x - centre.x, c.expectedPixels, 1e-3f);
        EXPECT_NEAR(south.y - centre.y, -c.expectedPixels, 1e-3f);
        for (const auto& copy : outline->Outlines()) {
            EXPECT_EQ(copy->Text(), "Score");
            EXPECT_EQ(copy->fontSize, 30);
            // The text's alpha of 0.5 becomes 0.5 * 0.5 = 0.25 on each copy.
            EXPECT_NEAR(copy->Alpha(), 0.25f, 1e-6f);
            EXPECT_GT(copy->GetTransform().Position().z, g->transform.Position().z);
        }
    }
    Screen::width = savedW;
    Screen::height = savedH;
}

}  // namespace
