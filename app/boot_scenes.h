#pragma once
// The scenes of the road to the hall: the first scene, "Boot" with the kept objects, the logos, the
// Italian intro, the transitions, and the dungeon's screens.
#include <string>
#include <vector>

#include "platform/engine/component.h"

// Stands in for an animation that calls a method at its end: sends a message to its object.
class TimedMessage : public Component {
public:
    std::string message;
    float seconds = 1;

protected:
    void Start() override;

private:
    static Routine Send(Ref<TimedMessage> self);
};

// The hall's picture road until the hall itself exists: online, the download runs first and the update
// after its success.
class HallPictureRoad : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Downloaded(int count);
};

namespace BootScenes {
// Every scene the start-up knows, by name.
const std::vector<std::string>& Names();
// The transition scenes with the scene each one loads.
struct Transition {
    std::string scene;
    std::string target;
};
const std::vector<Transition>& Transitions();
void Register(bool offline, bool italian);
// Makes each object kept across scene loads that does not exist yet (the game state, the manager, the
// tuning values, the texts, the sound, the pollers, ...); the manager loads `managerNextScene` after its
// wait, or nothing when it is empty.
void MakeKeptObjects(const std::string& managerNextScene);
// Whether the scene is one of the start-up road's after "Boot".
bool OnTheRoad(const std::string& scene);
// Whether the scene is one of the game's own past the first: it needs what the road makes before it, so
// the command line does not start it by name.
bool StartsOnlyFromTheRoad(const std::string& scene);
// Before a road scene is started by name: the edition switch and the kept objects "Boot" makes.
void PrepareStartAt(const std::string& scene, bool italian);
}  // namespace BootScenes
