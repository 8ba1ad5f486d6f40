/*
 * Declares three components that fade drawables through lists of alpha steps. Each joins the
 * single stepping routine of Util_TweenComponent, a step list from Util_TweenSteps and the
 * drawables found by Util_TweenDrawables. The list is given to Play or is already in _nodes when
 * Start runs; Stepping walks it and sets _done at its end, for callers that poll IsDone.
 */
#pragma once
// Tweens of transparency: Util_TweenAlpha (with random pauses, loops, descendants and a progress event),
// Util_TweenAlpha2 (the first drawable only) and Util_TweenAlpha3 (descendants only, with _children).
#include <vector>

#include "foundation/tween_component.h"
#include "foundation/tween_steps.h"
#include "platform/engine/event.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

// One step: alpha goes from _start to _end over _timeTo, after a pause of _delay seconds. A _delay
// of 0 or less means no pause, even with _delayRandom set.
struct Util_TweenAlphaNode {
    float _start = 0;
    float _end = 0;
    float _timeTo = 0;
    float _delay = 0;
    bool _delayRandom = false;  // the pause becomes a random 0.1 to 0.5 s
};

// The three drawables an alpha tween acts on, looked up on its own object.
struct Util_TweenDrawables {
    Ref<SpriteRenderer> _uSprite;
    Ref<Sprite> _kitSprite;
    Ref<TextMesh> _kitTextMesh;

    void LookUp(GameObject* object);
    // The first present of the three, in that order.
    Drawable* First() const;
};

class Util_TweenAlpha : public Util_TweenComponent,
                        public Util_TweenSteps<Util_TweenAlphaNode>,
                        public Util_TweenDrawables {
public:
    using Node = Util_TweenAlphaNode;
    using OnValueChanged = Event<float>;

    // Destroys the whole game object at the end of the list, where _autoDestroyScript removes only
    // this component.
    bool _autoDestroy = false;
    bool _autoDestroyScript = false;
    CallbackList _startEvent;
    CallbackList _finishedEvent;
    // Carries the alpha just applied. With _children a listener can get the same value several
    // times in one frame.
    OnValueChanged _alphaProgress;
    std::vector<Ref<Component>> _destroyElementsAtFinished;
    // When set, the object and all its descendants are faded, with every drawable on them;
    // otherwise only the object's first drawable.
    bool _children = false;
    bool _loop = false;
    // Also false before any list has run, so it does not tell a running tween from one that never
    // started.
    bool _done = false;

    bool IsDone() const { return _done; }
    void Play(const std::vector<Node>& list);
    void SetAlpha(float alpha);
    void SetAlpha(Sprite* sprite, float alpha);
    void SetAlpha(TextMesh* text, float alpha);
    void SetAlpha(SpriteRenderer* renderer, float alpha);
    void SetAlpha(GameObject* object, float alpha);

    void Start() override;

protected:
    Routine Stepping(int generation) override;

private:
    void SetAlphaOfDescendants(GameObject* object, float alpha);
};

// The step of both Util_TweenAlpha2 and Util_TweenAlpha3; its pause has no random form.
struct Util_TweenAlpha2Node {
    float _start = 0;
    float _end = 0;
    float _timeTo = 0;
    float _delay = 0;
};

class Util_TweenAlpha2 : public Util_TweenComponent,
                         public Util_TweenSteps<Util_TweenAlpha2Node>,
                         public Util_TweenDrawables {
public:
    using Node = Util_TweenAlpha2Node;

    bool _autoDestroy = false;
    CallbackList _startEvent;
    CallbackList _finishedEvent;
    bool _done = false;

    bool IsDone() const { return _done; }
    void Play(const std::vector<Node>& list);
    void SetAlpha(float alpha);

    void Start() override;

protected:
    Routine Stepping(int generation) override;
};

class Util_TweenAlpha3 : public Util_TweenComponent,
                         public Util_TweenSteps<Util_TweenAlpha2Node>,
                         public Util_TweenDrawables {
public:
    using Node = Util_TweenAlpha2Node;

    bool _autoDestroy = false;
    bool _autoDestroyScript = false;
    // Chooses between the descendants and the object's own first drawable; the two are not faded
    // together.
    bool _children = false;
    CallbackList _startEvent;
    CallbackList _finishedEvent;
    bool _done = false;

    bool IsDone() const { return _done; }
    void Play(const std::vector<Node>& list);
    void SetAlpha(float alpha);

    void Start() override;

protected:
    Routine Stepping(int generation) override;
};
