#pragma once
// The view of a scene that has no screen of its own yet: a camera, the scene's title and a button that
// answers a click. The back key (Escape in the window) asks the program to quit.
#include <string>

#include "platform/engine/component.h"

class GameObject;

class DefaultView : public Component {
public:
    // Makes "Main Camera", "Title" and "Button" as scene roots; returns the view's object.
    static GameObject* Build(const std::string& title);

    int Clicks() const { return _clicks; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Clicked();
    int _clicks = 0;
};
