#pragma once
// Resets every first-run and tutorial flag; placed in a scene it can also wipe the local dungeon files.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class KOTRIL_ResetTutorial : public Component {
public:
    bool _resetFiles = false;
    static void Reset();
    static const std::vector<std::string>& Keys();

protected:
    void Start() override;
};

// The buttons of a tutorial notice that open the game's social page and group.
class KOTRIL_TutorialNoticeCallback : public Component {
public:
    void CallPageFacebook();
    void CallGroupFacebook();
};
