#pragma once
// The match rows of the challenges form: a match in progress, the player's own challenge waiting for the
// opponent, a challenge received by the player (which can also be removed) and a completed match. Each
// keeps its own copy of the entry and raises its class-level press event with it.
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "server/model/server_protocol.h"

class TextMesh;

template <class Row>
class KOTRIL_MatchRow : public Component {
public:
    using Entry = KOTRIL_ServerProtocol::FILTER_MATCH::Data;
    using DelegatePressButton = void(const Entry& data);
    static inline ClassEvent<const Entry&> OnPressButton;

    std::optional<Entry> _dataMatch;
    Ref<TextMesh> _user1;
    Ref<TextMesh> _user2;

    // Bound to the row's "Button"; a row without an entry raises nothing.
    void OnPressed() {
        if (_dataMatch) OnPressButton.Raise(*_dataMatch);
    }

protected:
    // Keeps the entry and shows both players' names.
    void FillNames(const Entry& data);
};

class KOTRIL_FilterButtonMatchCombat : public KOTRIL_MatchRow<KOTRIL_FilterButtonMatchCombat> {
public:
    void Data(const Entry& data);
};

class KOTRIL_FilterButtonMatchPending : public KOTRIL_MatchRow<KOTRIL_FilterButtonMatchPending> {
public:
    void Data(const Entry& data) { FillNames(data); }
};

class KOTRIL_FilterButtonMatchAccept : public KOTRIL_MatchRow<KOTRIL_FilterButtonMatchAccept> {
public:
    using DelegatePressButtonRemoveMatch = void(const Entry& data);
    static inline ClassEvent<const Entry&> OnPressButtonRemoveMatch;

    void Data(const Entry& data) { FillNames(data); }
    // Bound to the row's remove control.
    void OnRemoveMatch() {
        if (_dataMatch) OnPressButtonRemoveMatch.Raise(*_dataMatch);
    }
};

class KOTRIL_FilterButtonMatchClosed : public KOTRIL_MatchRow<KOTRIL_FilterButtonMatchClosed> {
public:
    Ref<TextMesh> _score1;
    Ref<TextMesh> _score2;
    Ref<TextMesh> _result;
    Ref<TextMesh> _date;

    void Data(const Entry& data);
    // The result text number for the player named `player`: 20007 draw, 20008 won, 20009 lost,
    // 20010 when the player played neither side.
    static int ResultText(const Entry& data, const std::string& player);
};
