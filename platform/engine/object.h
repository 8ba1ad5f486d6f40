#pragma once
// Base of everything the scene owns (objects and components): a liveness flag that weak
// handles read, and the destroy calls.
#include <memory>
#include <string>

// Shared with every Ref to the object; flips to false the moment the object is destroyed.
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object() : _life(std::make_shared<ObjectLife>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // False from the moment Destroy is asked for (the memory stays until the end of the frame).
    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }
    virtual std::string DebugName() const = 0;

    // Marks the object (a GameObject with its children, or one Component) destroyed now and frees it at
    // the end of the frame; with a delay, it is destroyed once that many (scaled) seconds have passed.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    // Destroys and frees at once. Never call it on an object whose code is running further up the stack.
    static void DestroyImmediate(Object* object);

protected:
    void MarkDead() { _life->alive = false; }

private:
    std::shared_ptr<ObjectLife> _life;
};
