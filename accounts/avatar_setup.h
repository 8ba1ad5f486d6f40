#pragma once
// The avatar editor panel. Its buttons only raise class-level events; every following paper doll steps
// its part in answer, and Save makes them store the look.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Toggle;

class KOTRIL_AvatarSetup : public Component {
public:
    using DelegateSave = Event<>;
    DelegateSave OnSave;

    static inline ClassEvent<> OnButtonExtra;
    static inline ClassEvent<> OnButtonSave;
    static inline ClassEvent<> OnButtonCapelli;
    static inline ClassEvent<> OnButtonVolto;
    static inline ClassEvent<> OnButtonCorpo;
    static inline ClassEvent<> OnButtonGambe;
    static inline ClassEvent<> OnButtonColore;
    static inline ClassEvent<> OnButtonMaschio;
    static inline ClassEvent<> OnButtonFemmina;

    Ref<Toggle> _buttonFilterMale;
    Ref<Toggle> _buttonFilterFemale;
    // Carries the panel's own doll; the template makes it the panel's first child.
    Ref<GameObject> _avatar;

    void HandleButton_Capelli();
    void HandleButton_Volto();
    void HandleButton_Corpo();
    void HandleButton_Gambe();
    void HandleButton_Extra();
    void HandleButton_Casuale();
    void Handle_ToggleMaschio();
    void Handle_ToggleFemmina();
    void Handle_Save();

    void Start() override;

private:
    void SetSex(bool male);
};

// Sits on the female toggle; its toggle handler has nothing to do.
class KOTRIL_AvatarButtonFemmina : public Component {
public:
    void OnToggle() {}
};
