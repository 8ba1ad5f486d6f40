// The layout check's picture rules on small screens of their own: one camera of size 5 over 1280 x 720
// (72 pixels per unit), a sentence in the middle, and what each case puts around it.
#include "support/layout_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toolkit_fixture.h"
#include "platform/toolkit/touch_item.h"

namespace {

Sprite* Picture(const std::string& name, GameObject* parent, Vector3 at, Vector2 size, int order,
                float alpha = 1) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", "Coin");  // a name the picture table paints
    s->size = size;
    s->sortingOrder = order;
    s->color.a = alpha;
    return s;
}

TextMesh* Text(const std::string& name, GameObject* parent, Vector3 at, const std::string& text, int order) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = 0.3f;
    t->sortingOrder = order;
    return t;
}

void Pressed() {}

// A listened button: its picture, collider and caption.
GameObject* Button(const std::string& name, Vector3 at, Vector2 size, const std::string& caption, int order) {
    Sprite* picture = Picture(name, nullptr, at, size, order);
    GameObject* g = picture->GetGameObject();
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    g->AddComponent<TouchItem>()->OnClick.Add(&Pressed);
    Text("Text", g, {0, 0, -0.1f}, caption, order + 1);
    return g;
}

Camera* MakeCamera(const std::string& name, std::uint32_t mask, float depth) {
    auto* g = GameObject::Create(name);
    g->transform.SetLocalPosition({0, 0, -10});
    auto* camera = g->AddComponent<Camera>();
    camera->cullingMask = mask;
    camera->depth = depth;
    if (depth > 0) camera->clearFlags = CameraClear::kDepthOnly;
    return camera;
}

class LayoutCheckPictures : public ToolkitScene {
protected:
    // The faults of a screen made by `build` beside the scene's camera "Camera".
    std::string FaultsOf(std::function<void()> build,
                         const std::vector<LayoutCheck::Exception>& exceptions = {}) {
        Boot(std::move(build));
        driver->Step(2);
        return LayoutCheck::Faults(exceptions);
    }
};

// The sentence runs from about x -3 to 3 at y 0; each case lays a picture of 1.5 x 1.5 units by it.
TEST_F(LayoutCheckPictures, APictureOverPartOfATextIsAFaultUnlessTheTextIsItsOwn) {
    const std::string sentence = "You do not have enough coins to buy it";
    struct Case {
        const char* what;
        std::function<void()> build;
        bool fault;
    };
    const Case cases[] = {
        {"a portrait over the first words",
         [&] {
             auto* box = GameObject::Create("Box");
             Text("Text", box, {0, 0, 0}, sentence, 2);
             Picture("Avatar", box, {-3, 0, 0}, {1.5f, 1.5f}, 4);
         },
         true},
        {"the portrait beside the words",
         [&] {
             auto* box = GameObject::Create("Box");
             Text("Text", box, {1, 0, 0}, sentence, 2);
             Picture("Avatar", box, {-4, 0, 0}, {1.5f, 1.5f}, 4);
         },
         false},
        {"the portrait drawn under the words: the text lies on it",
         [&] {
             auto* box = GameObject::Create("Box");
             Text("Text", box, {0, 0, 0}, sentence, 2);
             Picture("Avatar", box, {-3, 0, 0}, {1.5f, 1.5f}, 1);
         },
         false},
        {"a mark of the text's own, over it",
         [&] {
             TextMesh* t = Text("Text", nullptr, {0, 0, 0}, sentence, 2);
             Picture("Mark", t->GetGameObject(), {-3, 0, 0}, {1.5f, 1.5f}, 4);
         },
         false},
        {"a veil over the whole text puts it out of play",
         [&] {
             Text("Text", nullptr, {0, 0, 0}, sentence, 2);
             Picture("Veil", nullptr, {0, 0, 0}, {40, 20}, 5, 0.6f);
             Picture("Card", nullptr, {-3, 0, 0}, {1.5f, 1.5f}, 6);
         },
         false},
        {"a faint glow over the words",
         [&] {
             Text("Text", nullptr, {0, 0, 0}, sentence, 2);
             Picture("Glow", nullptr, {-3, 0, 0}, {1.5f, 1.5f}, 4, 0.3f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string faults = FaultsOf(c.build);
        EXPECT_EQ(faults.find("drawn over: ") != std::string::npos, c.fault) << faults;
    }
    // Excepted by name, with the screen's reason.
    EXPECT_EQ(FaultsOf(cases[0].build, {{"Box/Avatar", "why", "drawn over"}}), "");
    EXPECT_EQ(FaultsOf(cases[0].build), "drawn over: Box/Avatar over Box/Text \"" + sentence + "\"\n");
}

TEST_F(LayoutCheckPictures, AButtonsPictureOnAnotherButtonsCaptionIsAFault) {
    // The second button's picture lies on the end of the first one's caption.
    const auto lying = [] {
        Button("Share", {-1.2f, 0, 0}, {2.4f, 0.8f}, "Share the match with friends", 20);
        Button("Continue", {1.4f, 0, 0}, {2.4f, 0.8f}, "Go", 22);
    };
    EXPECT_NE(FaultsOf(lying).find(
                  "covered: the caption Share/Text \"Share the match with friends\" under the picture of "
                  "the button Continue"),
              std::string::npos)
        << FaultsOf(lying);
    // Side by side, and a button's own icon over its own caption.
    EXPECT_EQ(FaultsOf([] {
                  Button("Share", {-2, 0, 0}, {2.4f, 0.8f}, "Share", 20);
                  GameObject* next = Button("Continue", {2, 0, 0}, {2.4f, 0.8f}, "Go", 22);
                  Picture("Icon", next, {0.3f, 0, -0.2f}, {0.5f, 0.5f}, 25);
              }),
              "");
}

// A dialog's note lying on its Close button reads as a second caption; a veil between them puts the button
// out of play.
TEST_F(LayoutCheckPictures, ATextOnAButtonItIsNoPartOfIsAFault) {
    const auto note = [](bool veil) {
        return [veil] {
            Button("Close", {0, -1, 0}, {1.6f, 0.6f}, "Close", 20);
            if (veil) Picture("Veil", nullptr, {0, 0, 0}, {40, 20}, 21, 0.6f);
            Text("Note", nullptr, {0, -0.72f, 0}, "Come back tomorrow!", 22);  // its lower edge on the button
        };
    };
    EXPECT_EQ(FaultsOf(note(false)), "drawn over: Note \"Come back tomorrow!\" on the button Close\n");
    EXPECT_EQ(FaultsOf(note(true)), "");
}

// A button's picture says what it does: a flat box without an emblem and without a caption says nothing.
TEST_F(LayoutCheckPictures, AButtonShowingAFlatBoxAloneHasNoCaption) {
    const auto button = [](const char* picture, bool emblem) {
        return [=] {
            Sprite* s = Picture("Door", nullptr, {0, 0, 0}, {1.4f, 1.8f}, 3);
            s->SetSprite("ui", picture);
            s->showLabel = emblem;
            s->GetGameObject()->AddComponent<BoxCollider>()->size = {1.4f, 1.8f, 0};
            s->GetGameObject()->AddComponent<TouchItem>()->OnClick.Add(&Pressed);
        };
    };
    EXPECT_EQ(FaultsOf(button("Background", true)), "no caption: the button Door\n") << "a flat box";
    EXPECT_EQ(FaultsOf(button("Open", true)), "") << "the doorway with its footsteps";
    EXPECT_EQ(FaultsOf(button("Open", false)), "") << "a rounded picture says enough";
}

TEST_F(LayoutCheckPictures, APictureCutByTheScreensEdgeIsAFaultUnlessItSpansTheScreen) {
    // The screen is 17.8 x 10 units: x runs to 8.9, y to 5.
    struct Case {
        const char* what;
        Vector3 at;
        Vector2 size;
        bool fault;
    };
    const Case cases[] = {
        {"a counter through the right edge", {8.6f, 3, 0}, {1.2f, 0.6f}, true},
        {"a figure through the top edge", {0, 4.6f, 0}, {1.5f, 1.5f}, true},
        {"a counter inside", {8, 3, 0}, {1.2f, 0.6f}, false},
        {"a bar across the whole width, through both side edges", {0, 4.5f, 0}, {20, 0.6f}, false},
        {"a background past every edge", {0, 0, 5}, {20, 12}, false},
        {"a picture wholly off the screen", {12, 0, 0}, {1.5f, 1.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string faults = FaultsOf([&c] { Picture("Thing", nullptr, c.at, c.size, 3); });
        EXPECT_EQ(faults, c.fault ? "off the screen: Thing is cut by the screen's edge\n" : "");
    }
    // A screen that scrolls takes the exception by name.
    EXPECT_EQ(FaultsOf(
                  [] {
                      Picture("Thing", nullptr, {8.6f, 3, 0}, {1.2f, 0.6f}, 3);
                  },
                  {{"Thing", "it scrolls", "off the screen"}}),
              "");
}

// A window over a board: the board drawn by the scene's camera, which blurs; the window (a veil, its panel
// and text) by it too or by a second camera over it.
TEST_F(LayoutCheckPictures, TheWindowOnTopIsDrawnByACameraThatDoesNotBlur) {
    constexpr int kBoard = 8;
    const auto screen = [](bool windowCamera, float blur, bool window) {
        return [=] {
            GameObject* back = GameObject::FindByPath("Camera");
            if (windowCamera) {
                back->GetComponent<Camera>()->cullingMask = 1u << kBoard;
                MakeCamera("WindowCamera", ~(1u << kBoard), 1);
            }
            back->AddComponent<BlurEffect>()->blurSize = blur;
            Picture("Map", nullptr, {0, 0, 5}, {20, 12}, -10)->GetGameObject()->SetLayer(kBoard);
            Text("Title", nullptr, {0, 4, 0}, "The board", 1)->GetGameObject()->SetLayer(kBoard);
            if (!window) return;
            auto* box = GameObject::Create("Box");
            Picture("Veil", box, {0, 0, 1}, {40, 20}, 10, 0.6f);
            Picture("Skin", box, {0, 0, 0}, {8, 5}, 11);
            Text("Text", box, {0, 0, -0.1f}, "Take this mission?", 12);
        };
    };
    EXPECT_EQ(FaultsOf(screen(false, 1, true)),
              "blurred: the window on top (Box/Skin) is drawn by the blurring camera Camera\n");
    EXPECT_EQ(FaultsOf(screen(true, 1, true)), "");
    EXPECT_EQ(FaultsOf(screen(false, 0, true)), "") << "a blur of size 0 blurs nothing";
    // Blurred with no window open: the board's own title is the topmost thing, and unreadable.
    EXPECT_EQ(FaultsOf(screen(true, 1, false)),
              "blurred: the window on top (Title) is drawn by the blurring camera Camera\n");
}

}  // namespace
