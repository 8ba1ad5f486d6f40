#pragma once
// The layout check's rules on the ways out of a screen: the buttons a touch reaches, who hears them, and
// the message boxes open. The box stop itself is LayoutCheck::StopAtBox.
#include <functional>
#include <set>
#include <string>
#include <vector>

class GameObject;
class TouchItem;

namespace LayoutCheck::Ways {

// Whether the check leaves an object alone for a fault (the line's first word).
using Excepted = std::function<bool(const GameObject*, const std::string& fault)>;

// The buttons a player can press now: shown, their middle on the screen, and what a touch there reaches;
// in tree order.
std::vector<TouchItem*> Offered();

// "unheard: ..." for every offered button whose press reaches nobody: no handler, or a box's button whose
// event has no listener.
void AddUnheard(std::set<std::string>& faults, const Excepted& excepted);

// "untried box: ..." for every message box on the screen, unless a box stop is trying it.
void AddUntried(std::set<std::string>& faults, const Excepted& excepted);

// The "unheard" lines alone, one a line; empty when every offered button is heard. For a box over a screen
// that offers no control of its own to come back to (the match), where no box stop can stand.
std::string Unheard();

}  // namespace LayoutCheck::Ways
