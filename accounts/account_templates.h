#pragma once
// Templates of the account screens: the first menu, the login dialog, the registration form, the recovery
// form, the hall's message and question boxes, the wait label and the on-screen keyboard. Items are named
// so that tests and scenes reach them by path (e.g. "DialogLogin/buttonLogin").
#include "platform/engine/scene_manager.h"

class KOTRIL_AccountTemplates {
public:
    static Template FirstMenu();
    static Template DialogLogin();
    static Template RecoverPassword();
    static Template MessageBox();
    static Template QuestionBox();
    static Template Attendere();
    // Built in place, inactive: the hall shows and hides it.
    static GameObject* BuildRegisterForm(GameObject* parent = nullptr);
    // Hidden at local y -2.6; `parent` is usually the hall's root.
    static GameObject* BuildKeyboard(GameObject* parent = nullptr);
};
