#pragma once
// The intro: a touch skips it; its end, or the skip, shows the loading object, whose close leads on.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_Intro : public Component {
public:
    Ref<GameObject> _loading;
    bool _enable = true;
    bool _canSkip = false;
    // Called by the intro's animation at its end.
    void OnFinished();
    // Called by the loading object when it has closed.
    void OnToMainMenu();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static Routine ShowLoadingLater(Ref<KOTRIL_Intro> self);
};

// Puts a built-in picture on its object's sprite renderer.
class KOTRIL_IntroCreateSprite : public Component {
public:
    std::string _spriteName;

protected:
    void Start() override;
};

// Called by an animation: removes its own object.
class KOTRIL_IntroDestroyNode : public Component {
public:
    void DestroyNode();

protected:
    void Awake() override;
};
