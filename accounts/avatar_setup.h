#pragma once
// The avatar editor's class-level button events, which every following paper doll answers. The editor
// panel itself builds on these.
#include "platform/engine/event.h"

class KOTRIL_AvatarSetup {
public:
    static inline ClassEvent<> OnButtonExtra;
    static inline ClassEvent<> OnButtonSave;
    static inline ClassEvent<> OnButtonCapelli;
    static inline ClassEvent<> OnButtonVolto;
    static inline ClassEvent<> OnButtonCorpo;
    static inline ClassEvent<> OnButtonGambe;
    static inline ClassEvent<> OnButtonColore;
    static inline ClassEvent<> OnButtonMaschio;
    static inline ClassEvent<> OnButtonFemmina;
};
