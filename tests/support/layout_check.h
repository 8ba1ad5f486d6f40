#pragma once
// Reads a screen as a player sees it, on the objects as they stand (no pixels): every shown text lies
// inside the screen, apart from the other shown texts and from the pictures of buttons it does not belong
// to; every shown button has a caption or a picture of its own and is what a touch on its centre reaches;
// no text reads "No text n.".
//
//   EXPECT_EQ(LayoutCheck::Faults(), "");
//   EXPECT_EQ(LayoutCheck::Faults({{"MainMenu/Figures", "why it may"}}), "");
#include <string>
#include <vector>

namespace LayoutCheck {

// A part of the screen the check leaves alone: every object whose path ("Root/child") starts with `path`
// or holds it after a "/" ("CardLoading" for every card's loading mark), for the faults whose line begins
// with `fault` ("off the screen", "overlap", "covered", "overdrawn") or for all of them.
struct Exception {
    std::string path;
    std::string why;
    std::string fault;
};

// One line per fault, in a stable order; empty when the screen reads well.
std::string Faults(const std::vector<Exception>& exceptions = {});

// Keeps a picture of the screen as "screens/<name>.png" in the build folder, for anyone to look at.
bool KeepPicture(const std::string& name);

}  // namespace LayoutCheck
