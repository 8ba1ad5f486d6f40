#pragma once
// The result panel at the end of a match: counts both sides' points, then shows victory, draw or defeat.
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class TextMesh;

class KOTRIL_GameResult : public Component {
public:
    enum class State { kIdle = 0, kIncrementLocal = 1, kIncrementRemote = 2, kResult = 3, kDone = 4 };

    Ref<TextMesh> _valueLocal;
    Ref<TextMesh> _valueRemote;
    Ref<GameObject> _vittoria;
    Ref<GameObject> _sconfitta;
    Ref<GameObject> _pareggio;
    Ref<GameObject> _localSkin;
    Ref<GameObject> _remoteSkin;
    Template _templatesValueSpot;
    int _remotePoints = 0;
    int _localPoints = 0;
    State _state = State::kIdle;

    bool IsDone() const { return _state == State::kDone; }
    // The Italian voice of a final score.
    static const char* VoiceClip(int local, int remote);

    void Start() override;

private:
    Routine Count();
    GameObject* Spot(GameObject* parent, const std::string& text);
};
