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
    Routine __useParticle(Vector3 target, int counter);
    // The particles sent by the last removals, for tests.
    int ParticlesSent() const { return _particlesSent; }

protected:
    void Start() override;
    void Update() override;

private:
    int _particlesSent = 0;
};
