#pragma once
// The match's score panel: both plates with their portraits and points, and the pulse that shows a point.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class Sprite;
class TextMesh;

class KOTRIL_GameUI : public Component {
public:
    static KOTRIL_GameUI* Instance() { return _instance.Get(); }
    // "character_07", "character_12": the portrait sprite of a face number.
    static std::string PortraitName(int head);

    Ref<GameObject> _skinLocal;
    Ref<GameObject> _skinRemote;
    Template _templatesFX;
    Ref<TextMesh> _localPointsText;
    Ref<TextMesh> _remotePointsText;
    static inline int _defaultPriorityValue = 0;
    Ref<Sprite> _playerAvatar;
    Ref<Sprite> _remoteAvatar;

    void AddPointsLocal();
    void AddPointsRemote();
    void AddDrawPoints();
    // Both plates show the score as it stands, at once: a match that skips to its end sets it whole.
    void ShowPoints();
    void SetPriorityLocal(int value);
    void AddEffect(GameObject* parent);

    void Awake() override;
    void OnDestroy() override;

private:
    Routine Pulse(Ref<GameObject> plate, bool local, bool effect);
    void ShowPoints(bool local);
    static inline Ref<KOTRIL_GameUI> _instance;
};
