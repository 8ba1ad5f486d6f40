#pragma once
// The player search form: a name input with a search and an exit control. A search with a name raises
// OnSearch with it and closes the form; a blank name does nothing.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextInput;

class KOTRIL_Search : public Component {
public:
    using DelegateSearchAvatar = void(std::string name);
    using DelegateExit = void();

    Event<std::string> OnSearch;
    Event<> OnExit;

    Ref<TextInput> _text;

    // Bound to the search control.
    void CallSearch();
    // Bound to the exit control.
    void CallExit();
};
