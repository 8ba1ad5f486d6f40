/*
 * Offers the bar's actions as static events with matching instance methods, so a listener
 * subscribes on the class and needs no pointer to the bar in the scene. The instance keeps what
 * belongs to one bar: the list of its touch items and the flag that switches them together. The
 * events outlive a single bar, so a subscriber that goes away has to remove its own handlers
 * first.
 */
#pragma once
// The hall's button bar: every press is published as a class-level event that the hall controller handles
// while it is enabled. While the bar is disabled its buttons' colliders are off, so nothing can be pressed.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TouchItem;

class KOTRIL_MainMenuButtons : public Component {
public:
    using DelegateButtonDeck = ClassEvent<>;
    using DelegateButtonNewCard = ClassEvent<>;
    using DelegateButtonVS = ClassEvent<>;
    using DelegateButtonBattle = ClassEvent<>;
    using DelegateButtonProfile = ClassEvent<>;
    using DelegateButtonTraining = ClassEvent<>;
    using DelegateCreateGame = ClassEvent<>;
    using DelegateAcceptChallenge = ClassEvent<>;
    using DelegateButtonLogout = ClassEvent<>;
    using DelegateButtonReload = ClassEvent<>;
    using DelegateButtonMore = ClassEvent<>;
    using DelegateButtonNotice = ClassEvent<>;
    using DelegateButtonLeaderboard = ClassEvent<>;
    using DelegateButtonFavorites = ClassEvent<>;
    using DelegateButtonFacebookLogin = ClassEvent<>;
    using DelegateButtonFacebookLogout = ClassEvent<>;
    using DelegateButtonBlackCounter = ClassEvent<>;
    using DelegateButtonBackHall = ClassEvent<>;
    using DelegateButtonForwardHall = ClassEvent<>;

    // An inline static member is one object for the whole program: two bars would share this
    // event, and destroying a bar does not by itself empty the handler list.
    static inline DelegateButtonDeck OnButtonDeck;
    static inline DelegateButtonNewCard OnButtonNewCard;
    static inline DelegateButtonVS OnButtonVS;
    static inline DelegateButtonBattle OnButtonBattle;
    // The VS alias changes nothing here, since the aliases all name ClassEvent<>; it is the object
    // that keeps events apart. A handler added to OnButtonVS does not hear the shop.
    static inline DelegateButtonVS OnButtonShop;
    static inline DelegateButtonProfile OnButtonProfile;
    static inline DelegateButtonTraining OnButtonTraining;
    static inline DelegateCreateGame OnButtonCreateGame;
    static inline DelegateAcceptChallenge OnButtonAcceptChallenge;
    static inline DelegateButtonLogout OnButtonLogout;
    static inline DelegateButtonReload OnButtonReload;
    static inline DelegateButtonMore OnButtonMore;
    static inline DelegateButtonNotice OnButtonNotice;
    static inline DelegateButtonLeaderboard OnButtonLeaderboard;
    static inline DelegateButtonFavorites OnButtonFavorites;
    static inline DelegateButtonFacebookLogin OnButtonFacebookLogin;
    static inline DelegateButtonFacebookLogout OnButtonFacebookLogout;
    static inline DelegateButtonBlackCounter OnButtonBlackCounter;
    static inline DelegateButtonFacebookLogout OnButtonBack;
    static inline DelegateButtonBackHall OnButtonBackHall;
    static inline DelegateButtonForwardHall OnButtonForwardHall;

    // Buttons of the bar that lie elsewhere in the scene.
    std::vector<Ref<TouchItem>> _externalButtons;

    // May differ from the last request: after Enable(true) under an open message box it still
    // returns false, so read it back rather than assume.
    bool Enable() const { return _enable; }
    // Stays false while any message box is open.
    void Enable(bool value);
    bool IsAButton(const GameObject* object) const;
    // Refers to the bar's own vector without copying it, so the reference must not outlive the
    // bar.
    const std::vector<Ref<TouchItem>>& Buttons() const { return _buttons; }

    void CallButtonDeck();
    void CallButtonNewCard();
    void CallButtonVS();
    void CallButtonBattle();
    void CallButtonShop();
    void CallButtonProfile();
    void CallButtonTraining();
    void CallButtonCreateGame();
    void CallButtonAcceptChallenge();
    void CallButtonLogout();
    void CallButtonReload();
    void CallButtonMore();
    void CallButtonNotice();
    void CallButtonLeaderboard();
    void CallButtonFavorite();
    void CallButtonFacebookLogin();
    void CallButtonFacebookLogout();
    void CallButtonBlackCounter();
    void CallButtonBack();
    void CallButtonBackHall();
    void CallButtonForwardHall();

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<Ref<TouchItem>> _buttons;
    bool _enable = true;
};
