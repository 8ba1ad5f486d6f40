#pragma once
// Reads a screen as a player sees it, on the objects as they stand (no pixels): every shown text lies
// inside the screen, apart from the other shown texts and from the pictures of buttons it does not belong
// to; every shown button has a caption or a picture of its own and is what a touch on its centre reaches;
// no text reads "No text n."; no picture is a plain box for want of an entry in the picture table. And
// the pictures: none lies over part of a text unless the text is its own (a label on its button or
// panel), no text lies on a button it is no part of, no button's picture lies on another button's caption,
// a button's only picture is more than a flat box, nothing shown is cut by the screen's edge, and the
// window on top is drawn by a camera that does not blur.
//
//   EXPECT_EQ(LayoutCheck::Faults(), "");
//   EXPECT_EQ(LayoutCheck::Faults({{"MainMenu/Figures", "why it may"}}), "");
//
// Every shown button a touch reaches is listened to: a box's button by someone on the event it raises.
// A box a road opens is tried at its stop through each way out (StopAtBox); a stop over a box left
// untried is a fault.
#include <functional>
#include <string>
#include <vector>

class GameObject;
class HeadlessDriver;

namespace LayoutCheck {

// A part of the screen the check leaves alone: every object whose path ("Root/child") starts with `path`
// or holds it after a "/" ("CardLoading" for every card's loading mark), for the faults whose line begins
// with `fault` ("off the screen", "overlap", "covered", "overdrawn", "plain box", "drawn over", "blurred",
// "unheard", "untried box") or for all of them.
struct Exception {
    std::string path;
    std::string why;
    std::string fault;
};

// The exceptions that several screens take by their design.
inline const Exception kListEdge{"List/Content",
                                 "the list runs on past the screen's edges: its cards there are cut until "
                                 "scrolled in",
                                 "off the screen"};
inline const Exception kLoadingMark{
    "CardLoading", "a card shows its loading mark over its face until its picture is in", "overdrawn"};
inline const Exception kRisingCoins{
    "Coins/Label", "a day's coins rise from their step over the days while they are credited", "drawn over"};

// One line per fault, in a stable order; empty when the screen reads well.
std::string Faults(const std::vector<Exception>& exceptions = {});

// Whether what two objects show (they and their children) lies partly on the same part of the screen.
bool Overlap(const GameObject* a, const GameObject* b);

// Keeps a picture of the screen as "screens/<name>.png" in the build folder, for anyone to look at.
bool KeepPicture(const std::string& name);

// A stop of a road test: the test fails with the faults of the screen as it stands (the test build's log
// panel put away), and the screen's picture is kept under `name`.
void Stop(const std::string& name, const std::vector<Exception>& exceptions = {});

// A way out of a box besides its buttons: a server error raised while it is open.
struct WayOut {
    std::string name;
    std::function<void()> take;
};

// A box a road opens, and how to stand before it again.
struct BoxStop {
    // Opens the box from the screen under it, with the frames it takes.
    std::function<void()> open{};
    // The box's object ("MainMenu/MainMenuMore") when it is a panel or a window; empty: the message box
    // that `open` brings.
    std::string box{};
    std::vector<WayOut> ways{};
    // The button (its name) or way tried last: the road goes on from where it leads.
    std::string last{};
    // From wherever a way led (a page of the box, a window, another scene) back to the screen under the
    // box; not needed when every way but the last gives that screen back.
    std::function<void()> back{};
    // Windows without buttons a way may open (the credits roll), by path.
    std::vector<std::string> windows{};
    std::vector<Exception> exceptions{};
};

// A stop at a box: the screen under it as it stands, then the box opened, its faults (as Stop), and each
// of its shown buttons and the further ways taken in turn, each from the screen under the box: each must
// give that screen back with every control it offered taking touches again, leave the box standing, or
// lead to another window or scene.
void StopAtBox(HeadlessDriver& driver, const std::string& name, const BoxStop& stop);

}  // namespace LayoutCheck
