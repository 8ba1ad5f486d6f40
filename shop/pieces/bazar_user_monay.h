#pragma once
// The shop's coin balance: asks the server for the player's coins (offline: the stored balance), shows
// them every frame, and takes a price off with coin particles flying to the bought row and a count-down
// of the shown balance. The balance belongs to the class and lives as long as the app.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_manager.h"

class TextMesh;

class KOTRIL_BazarUserMonay : public Component {
public:
    Template _particle;  // a KOTRIL_GuiParticle
    Ref<TextMesh> _text;

    static inline int _coins = 0;

    static bool WeCanBuyIt(int coins) { return _coins >= coins; }
    // The number of particles a removal of that many coins sends.
    static int ParticlesFor(int coins);

    void Refresh();
    Routine __userGetCoins(int id);
    // Takes coins off: the server (offline the stored balance), the particles, then the count-down.
    Routine Remove(int coins, bool useParticles, Vector3 particlesTarget);
    // What the shown balance does when a price has been taken: the particles and the count-down.
    Routine CountDown(int coins, bool useParticles, Vector3 particlesTarget);
    Routine __useParticle(Vector3 target, int counter);
    // The particles sent by the last removals, for tests.
    int ParticlesSent() const { return _particlesSent; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    // What the purchase record gave back or took late reaches the balance shown.
    void HandleKeeper_OnBalanceChanged(int coins);
    void Particles(int coins, bool useParticles, Vector3 target);
    int _particlesSent = 0;
    bool _started = false;
};
