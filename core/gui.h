#pragma once
// The coin counter: credits coins on the server (offline: in the stored balance) and counts its number
// up to the new value with a coin sound while the icon bobs.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class TextMesh;

class KOTRIL_Gui : public Component {
public:
    static KOTRIL_Gui* Instance() { return _instance.Get(); }

    Ref<GameObject> _icon;
    // The coin-store window opened by "+"; it can be shown again after it closes.
    Ref<GameObject> _iapWindow;

    void AddCoins(int coins);
    // Counts the number up by coins credited elsewhere (a coin bag, which the purchase record credits).
    void CountUp(int coins);
    void RemoveCoins(int coins);
    int Coins() const;
    void OpenIAP();
    int CoinsToAdd() const { return _coinsToAdd; }
    // Runs fn once every add request sent so far has been answered (offline: written), at once when none
    // is out; a balance read then holds the added coins.
    void AfterAdds(std::function<void()> fn);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void GotCoins(int coins);
    void Show(int coins);

    static inline Ref<KOTRIL_Gui> _instance;
    Ref<TextMesh> _value;
    int _coins = 0;
    int _coinsToAdd = 0;
    bool _subscribed = false;
};

// A coin that flies to the counter (or to a point) and then goes.
class KOTRIL_GuiParticle : public Component {
public:
    void Play(Vector3 target);

protected:
    void Start() override;

private:
    static Routine Fly(Ref<KOTRIL_GuiParticle> self, Vector3 target);
    bool _flying = false;
};

// Sends out a burst of coin particles each time it is enabled.
class KOTRIL_GuiParticleEmitter : public Component {
public:
    Template _particle;
    int _counter = 40;

protected:
    void OnEnable() override;

private:
    static Routine Emit(Ref<KOTRIL_GuiParticleEmitter> self);
};
