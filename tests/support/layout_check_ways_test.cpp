// The layout check's rules on the ways out of a screen, on a small screen of its own: a Play button and
// the shared message box opened over it, which switches Play off until the box is answered.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/screen_templates.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "support/layout_check.h"

namespace {

// Stands in for a screen that a message box blocks. Open disables Play's collider, and only
// GiveBack enables it again, run by whichever box events were handed to Open. A test leaves an
// event out of that list to get an answer nobody hears, or a board that stays dead once the box is
// closed.
class Board : public Component {
public:
    Ref<GameObject> play;
    Ref<KOTRIL_FormMessageBox> box;
    // Empty on purpose: being subscribed to a click is what matters here, not what the click does.
    void Play() {}
    // Opens the box over the board; `answers` are the box's events the board listens to.
    void Open(const Template& source, std::vector<Event<>* (*)(KOTRIL_FormMessageBox&)> answers) {
        play->GetComponent<BoxCollider>()->SetEnabled(false);
        box = Ref<KOTRIL_FormMessageBox>(Instantiate(source)->GetComponent<KOTRIL_FormMessageBox>());
        // Each entry picks one event from the box just created, so a test can write its list
        // before a box exists. With {Ok}, only OnOK leads to GiveBack; with an empty list, no
        // answer turns Play back on.
        for (auto answer : answers) answer(*box)->Add(this, &Board::GiveBack);
    }
    void GiveBack() { play->GetComponent<BoxCollider>()->SetEnabled(true); }
};

// A plain function, so it fits the pointer type Open takes. The returned pointer leads into the
// box and is good only while the box lives.
Event<>* Ok(KOTRIL_FormMessageBox& b) {
    return &b.OnOK;
}
Event<>* No(KOTRIL_FormMessageBox& b) {
    return &b.OnNO;
}

// A captioned touch item, listened to or not.
GameObject* Item(const std::string& name, Vector3 at, Board* board, bool listened) {
    // The board is the parent, which is why the report names such an item by a path like
    // Board/Idle.
    auto* g = GameObject::Create(name, board->GetGameObject());
    g->transform.SetLocalPosition(at);
    g->AddComponent<BoxCollider>()->size = {2, 0.8f, 0};
    auto* item = g->AddComponent<TouchItem>();
    if (listened) item->OnClick.Add(board, &Board::Play);
    auto* caption = GameObject::Create("Text", g)->AddComponent<TextMesh>();
    caption->characterSize = 0.3f;
    caption->text = name;
    return g;
}

class LayoutCheckWays : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    // The board afresh on a reset engine.
    void Build() {
        // The old driver must go first: assigning the new one directly would construct it while
        // the old one was still alive. Tests also call Build midway, to drop a box left open by an
        // earlier step.
        driver.reset();
        driver = std::make_unique<HeadlessDriver>();
        PlayerPrefs::UseMemoryStore();
        TouchManager::Reset();
        KOTRIL_GameData::OFFLINE = true;  // the built-in text table
        Screen::width = 1280;
        Screen::height = 720;
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        board = GameObject::Create("Board")->AddComponent<Board>();
        board->play = Ref<GameObject>(Item("Play", {-4, -3.5f, 0}, board, true));
        driver->Step(2);
    }
    void TearDown() override {
        PlatformRuntime::CloseDisplay();
        driver.reset();
        TouchManager::Reset();
        // The flag is static and outlives the fixture, so it is put back for the tests that
        // follow.
        KOTRIL_GameData::OFFLINE = false;
    }
    // The check's lines that begin with `kind`.
    static std::string Lines(const std::string& kind) {
        std::istringstream in(LayoutCheck::Faults());
        std::string out;
        // The match holds only at the start of a line: "unheard" keeps "unheard: the button ..."
        // and drops "untried box: ...". Each kept line gets its newline back, so expected texts
        // end in \n, and no match gives an empty string.
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kind, 0) == 0) out += line + "\n";
        return out;
    }
    // The failures a call reports, each as its message.
    static std::vector<std::string> Failures(const std::function<void()>& call) {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // Failures raised here on this thread land in `results` instead of failing the running
            // test. The inner scope ends straight after, which restores normal reporting.
            call();
        }
        std::vector<std::string> out;
        for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
        return out;
    }

    std::unique_ptr<HeadlessDriver> driver;
    // Not owned here, and replaced by each Build, so don't keep a copy across one.
    Board* board = nullptr;
};

TEST_F(LayoutCheckWays, AButtonNobodyHearsIsNamedWithTheEventItRaises) {
    using Answers = std::vector<Event<>* (*)(KOTRIL_FormMessageBox&)>;
    const struct {
        const char* name;
        std::function<void(Board*)> open;
        // The complete expected text, not a fragment; empty means no such line may appear.
        std::string unheard;
    } cases[] = {
        {"No unheard", [](Board* b) { b->Open(ScreenTemplates::MessageBox(), Answers{Ok}); },
         "unheard: the button MessageBox/NO raises OnNO of MessageBox, which nobody listens to\n"},
        {"both heard",
         [](Board* b) {
             b->Open(ScreenTemplates::MessageBox(), Answers{Ok, No});
         },
         ""},
        // A notice that asks nothing: its one button only closes it.
        {"notice", [](Board* b) { b->Open(ScreenTemplates::NoticeBox(), Answers{}); }, ""},
        {"error box with two answers", [](Board* b) { b->Open(ScreenTemplates::MessageBox(), Answers{}); },
         "unheard: the button MessageBox/NO raises OnNO of MessageBox, which nobody listens to\n"
         "unheard: the button MessageBox/OK raises OnOK of MessageBox, which nobody listens to\n"},
        {"captioned item without listener",
         [](Board* b) {
             // No box opens in this case, so the line names the item alone, without an event. Idle
             // sits 8 units from Play and both colliders are 2 wide, so they don't overlap.
             Item("Idle", {4, -3.5f, 0}, b, false);
         },
         "unheard: the button Board/Idle has no listener\n"},
    };
    for (const auto& c : cases) {
        // Without this, the box left open by the previous case would add its own lines to this
        // one's report.
        Build();
        c.open(board);
        driver->Step(2);
        EXPECT_EQ(Lines("unheard"), c.unheard) << c.name;
    }
}

TEST_F(LayoutCheckWays, ABoxWhoseAnswerLeavesTheScreenDeadFailsItsStop) {
    // Capturing `this` makes the lambda read `driver` and `board` when it runs, so it still works
    // after the Build between the two calls has replaced both.
    const auto stop = [this](std::vector<Event<>* (*)(KOTRIL_FormMessageBox&)> answers) {
        return Failures([&] {
            LayoutCheck::StopAtBox(*driver, "fixture", {.open = [&] {
                board->Open(ScreenTemplates::MessageBox(), answers);
                driver->Step(2);
            }});
        });
    };
    // Nothing listens to OnNO here, so closing the box with NO leaves Play's collider disabled.
    // Other failures may be reported as well; the test asks only that this one is among them.
    const std::vector<std::string> dead = stop({Ok});
    EXPECT_TRUE(std::any_of(dead.begin(), dead.end(), [](const std::string& f) {
        return f.find(
                   "NO closes the box and leaves the screen dead; no touch reaches "
                   "Board/Play") != std::string::npos;
    })) << ::testing::PrintToString(dead);
    // Both answers give the board back.
    Build();
    const std::vector<std::string> healthy = stop({Ok, No});
    // Only messages containing "dead" count; the full list is printed if one turns up.
    EXPECT_TRUE(std::none_of(healthy.begin(), healthy.end(), [](const std::string& f) {
        return f.find("dead") != std::string::npos;
    })) << ::testing::PrintToString(healthy);
}

TEST_F(LayoutCheckWays, AStopOverABoxLeftUntriedIsAFault) {
    // Both answers are heard, so the box is reported merely for being open.
    board->Open(ScreenTemplates::MessageBox(), {Ok, No});
    driver->Step(2);
    EXPECT_EQ(
        Lines("untried"),
        "untried box: MessageBox is open at this stop: try each of its ways out (LayoutCheck::StopAtBox)\n");
    // The same box is still open, so only the entry passed in, made of box name, reason and kind
    // of fault, can account for the missing line. The search covers the whole report, not just
    // line starts.
    EXPECT_EQ(LayoutCheck::Faults({{"MessageBox", "tried elsewhere", "untried box"}}).find("untried"),
              std::string::npos);
}

}  // namespace
