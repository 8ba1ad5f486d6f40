#pragma once
// Named drawing layers, drawn in the order listed; within a layer by sorting order, then by depth.
#include <string>
#include <vector>

class SortingLayers {
public:
    // The layers the game uses, bottom to top; unknown names draw with "Default".
    static int IndexOf(const std::string& name);
    static const std::vector<std::string>& Names() { return _names; }
    // Adds a layer on top (no effect when it exists already).
    static void Add(const std::string& name);
    // Changes when a layer is added (a name unknown before may now have its own place).
    static unsigned Version() { return _version; }

private:
    static inline unsigned _version = 1;
    static inline std::vector<std::string> _names = {"Default", "GameCard", "FormMessageBox"};
};
