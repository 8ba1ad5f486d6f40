#pragma once
// "CardView": a check scene that shows one card of each family built from built-in card lines (an
// animal, a special, a black card and a pack), so a person can look at the card view on a screenshot.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class KOTRIL_CardViewScene : public Component {
public:
    static constexpr const char* kSceneName = "CardView";
    static void Register();

    // Card lines shown, left to right; the first three families are built through their templates.
    std::vector<std::string> _lines;
    // The frame step that the card wrapper does in a match: the figures follow the view's values.
    void Update() override;
    void Start() override;

private:
    Routine __build();
};
