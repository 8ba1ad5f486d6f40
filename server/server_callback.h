/*
 * Sits between the request routines, which call the raisers, and the screens, which subscribe to
 * the events, so that neither needs to know the other. Adding an outcome takes four matching
 * pieces: the delegate alias, the event, the raiser's declaration and its body in
 * server/server_callback.cpp. Argument types and their order have to agree in all four.
 */
#pragma once
// The hub that carries the outcome of server requests to the screens waiting for them: class-level
// events, one delegate type each, and a raiser for every event that is raised. Handlers subscribe
// with Add(owner, &Class::Method) and leave with Remove; a raise walks the list as it stood when it
// began and skips owners destroyed meanwhile.
#include <functional>
#include <string>

#include "platform/engine/event.h"

// The members are static, so no instance is needed and the subscriptions are shared by the whole
// program. The aliases name the arguments of the events, but each event takes its types from its
// own ClassEvent list. The compiler does not compare the two, so change them together.
class KOTRIL_ServerCallback {
public:
    using DelegateRegisterError = std::function<void(std::string error)>;
    using DelegateRegisterDone = std::function<void()>;
    using DelegateLogon = std::function<void(std::string args0)>;
    using DelegateLoginError = std::function<void(std::string args0)>;
    using DelegateAlertError = std::function<void(std::string args0)>;
    using DelegateError = std::function<void(std::string error)>;
    using DelegateCreatedNewDeck = std::function<void(std::string args0)>;
    using DelegateLoadedDeck = std::function<void(std::string args0)>;
    using DelegateSavedDeck = std::function<void()>;
    using DelegateSavedDeckError = std::function<void(std::string error)>;
    using DelegateSavedCardOnDeck = std::function<void()>;
    using DelegateGameGetInfoBattle =
        std::function<void(int user_id1, std::string user_name1, int user_id2, std::string user_name2)>;
    using DelegateGameGetInfoBattleError = std::function<void(std::string error)>;
    using DelegateGameBattleDownloadedPlayerCards = std::function<void(std::string args)>;
    using DelegateGameBattleDownloadedPlayerCardsError = std::function<void(std::string error)>;
    using DelegateGameBattleDownloadedOpponentCards = std::function<void(std::string args)>;
    using DelegateGameBattleDownloadedOpponentCardsError = std::function<void(std::string error)>;
    using DelegateGameGetSpecialCard = std::function<void(std::string args)>;
    using DelegateGameGetSpecialCardError = std::function<void(std::string error)>;
    using DelegateGameGetBlackCard = std::function<void(std::string args)>;
    using DelegateGameGetBlackCardError = std::function<void(std::string error)>;
    using DelegateGameGetAnimalCard = std::function<void(std::string args)>;
    using DelegateGameGetAnimalCardError = std::function<void(std::string error)>;
    using DelegateCreateMatchInviteSent = std::function<void(std::string matchID)>;
    using DelegateCreateMatchStartGame = std::function<void(std::string error)>;
    using DelegateCreateMatchError = std::function<void(std::string error)>;
    using DelegateSaveResultMatch = std::function<void()>;
    using DelegateSaveResultMatchError = std::function<void(std::string error)>;
    using DelegateCloseMatch = std::function<void()>;
    using DelegateCloseMatchError = std::function<void(std::string error)>;
    using DelegateAvatarSaved = std::function<void()>;
    using DelegateAvatarUpdated = std::function<void()>;
    using DelegateGetCoins = std::function<void(int coins)>;

    // From __registerUser the text is a transport error, the message for a negative code or a
    // fixed message; handlers get no code to tell these apart.
    static inline ClassEvent<std::string> OnRegisterError;
    // __registerUser raises this after it has stored the user name and password, so handlers run
    // with both in place.
    static inline ClassEvent<> OnRegisterDone;
    // From __userLogin this carries the player's id in decimal, 42 as "42". The player's
    // properties are already set by then, and the coin request starts only after the raise.
    static inline ClassEvent<std::string> OnLogon;
    // A failed __userLogin raises this once, either for the transport error or from JudgeLogin,
    // and does not raise OnLogon.
    static inline ClassEvent<std::string> OnLoginError;
    static inline ClassEvent<std::string> OnAlertError;
    static inline ClassEvent<std::string> OnError;
    static inline ClassEvent<std::string> OnCreatedNewDeck;
    static inline ClassEvent<std::string> OnLoadedDeck;
    static inline ClassEvent<> OnSavedDeck;
    static inline ClassEvent<std::string> OnSavedDeckError;
    static inline ClassEvent<> OnSavedCardOnDeck;
    // Two users as id, name, id, name. Position alone tells the first from the second.
    static inline ClassEvent<int, std::string, int, std::string> OnGameGetInfoBattle;
    static inline ClassEvent<std::string> OnGameGetInfoBattleError;
    // The raisers for this event and its error event say Local where the events say Player; for
    // the Opponent events below they say Remote.
    static inline ClassEvent<std::string> OnGameBattleDownloadedPlayerCards;
    static inline ClassEvent<std::string> OnGameBattleDownloadedPlayerCardsError;
    static inline ClassEvent<std::string> OnGameBattleDownloadedOpponentCards;
    static inline ClassEvent<std::string> OnGameBattleDownloadedOpponentCardsError;
    static inline ClassEvent<std::string> OnGameGetSpecialCard;
    static inline ClassEvent<std::string> OnGameGetSpecialCardError;
    static inline ClassEvent<std::string> OnGameGetBlackCard;
    static inline ClassEvent<std::string> OnGameGetBlackCardError;
    static inline ClassEvent<std::string> OnGameGetAnimalCard;
    static inline ClassEvent<std::string> OnGameGetAnimalCardError;
    static inline ClassEvent<std::string> OnCreateMatchInviteSent;
    // The raiser and the alias call this string error, yet failures have their own event,
    // OnCreateMatchError. Handlers receive the string as it was passed.
    static inline ClassEvent<std::string> OnCreateMatchStartGame;
    static inline ClassEvent<std::string> OnCreateMatchError;
    static inline ClassEvent<> OnGameBattleSaveResultMatch;
    static inline ClassEvent<std::string> OnGameBattleSaveResultMatchError;
    static inline ClassEvent<> OnGameCloseMatch;
    static inline ClassEvent<std::string> OnGameCloseMatchError;
    static inline ClassEvent<> OnAvatarSaved;
    static inline ClassEvent<> OnAvatarUpdated;
    // Has no error event beside it: when the request fails or the reply is not a number,
    // __userGetCoins writes to the log and raises nothing.
    static inline ClassEvent<int> OnGetCoins;

    // Takes its text by value, as the other raisers with strings do, so a handler that changes the
    // caller's string does not alter the text being raised.
    static void CallRegisterError(std::string error);
    // Raises OnRegisterDone. Callers such as __registerUser use this spelling, so renaming it
    // means changing them too.
    static void CallResisterDone();
    static void CallLogon(std::string args0);
    static void CallLoginError(std::string args0);
    static void CallAlertError(std::string args0);
    static void CallCreatedNewDeck(std::string args0);
    static void CallLoadedDeck(std::string args0);
    static void CallSavedDeck();
    static void CallSavedDeckError(std::string error);
    static void CallSavedCardOnDeck();
    static void CallGetInfoBattle(int user_id1, std::string user_name1, int user_id2, std::string user_name2);
    static void CallGetInfoBattleError(std::string error);
    static void CallGameBattleDownloadedLocalCards(std::string args);
    static void CallGameBattleDownloadedLocalCardsError(std::string error);
    static void CallGameBattleDownloadedRemoteCards(std::string args);
    static void CallGameBattleDownloadedRemoteCardsError(std::string error);
    static void CallGameGetSpecialCard(std::string args);
    static void CallGameGetSpecialCardError(std::string error);
    static void CallGameGetBlackCard(std::string args);
    static void CallGameGetBlackCardError(std::string error);
    static void CallGameGetAnimalCard(std::string args);
    static void CallGameGetAnimalCardError(std::string error);
    static void CallCreateMatchInviteSent(std::string matchID);
    static void CallCreateMatchStartGame(std::string error);
    static void CallCreateMatchError(std::string error);
    static void CallSaveResultMatch();
    static void CallSaveResultMatchError(std::string error);
    static void CallCloseMatch();
    static void CallCloseMatchError(std::string error);
    static void CallAvatarSaved();
    static void CallAvatarUpdated();
    static void CallGetCoins(int coins);
};
