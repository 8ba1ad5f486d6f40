#pragma once
// Developer scene: checks a user name against the name pattern every frame.
#include <optional>
#include <regex>
#include <string>

#include "platform/engine/component.h"

class TestRegExp : public Component {
public:
    void Start() override;
    void Update() override;

    std::string username = "tasso";
    std::string regular = "^[a-zA-Z0-9]*$";

private:
    std::optional<std::regex> objAlphaPattern;
};
