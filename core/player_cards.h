#pragma once
// Developer scene component: shows one card from a built-in list of card lines and keeps feeding it
// experience so the levelling bar can be watched.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_CardEntity;

class KOTRIL_PlayerCards : public Component {
public:
    // Card lines; lines starting with "#" are comments.
    static const char* const assets;

    Template _cardTemplate;
    Ref<GameObject> _card;
    std::vector<std::string> _cards;
    float _timerToExp = 2;

    void Start() override;
    void Update() override;

    KOTRIL_CardEntity* View() const;

private:
    static Routine ShowFirst(Ref<KOTRIL_PlayerCards> self);
};
