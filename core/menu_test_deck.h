#pragma once
// Test components of the game core's developer scenes.
#include "core/records/card_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

// Holds a card record; its operations do nothing.
class KOTRIL_MenuCard : public Component {
public:
    KOTRIL_CardProperties _properties;
};

// Fills a list with 100 active copies of an item.
class KOTRIL_MenuTestDeck : public Component {
public:
    void Start() override {
        for (int i = 0; i < 100; ++i) {
            GameObject* item = Instantiate(_itemTemplateContainer, _contentDeckContainer.Get());
            if (item) item->SetActive(true);
        }
    }

    Template _itemTemplateContainer;
    Ref<GameObject> _contentDeckContainer;
};
