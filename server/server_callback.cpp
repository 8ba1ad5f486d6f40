/*
 * Passes the outcome of a server request to the handlers of the matching event. Each raiser
 * forwards its arguments in the order received and does nothing more; the caller has already
 * decided between a success event and its error event. No outcome is remembered here, so a handler
 * that subscribes after a raise has begun does not get that one.
 */
#include "server/server_callback.h"

void KOTRIL_ServerCallback::CallRegisterError(std::string error) {
    OnRegisterError.Raise(error);
}
// The raiser and its event are spelled differently, so a search for one name does not find the
// other.
void KOTRIL_ServerCallback::CallResisterDone() {
    OnRegisterDone.Raise();
}
void KOTRIL_ServerCallback::CallLogon(std::string args0) {
    OnLogon.Raise(args0);
}
void KOTRIL_ServerCallback::CallLoginError(std::string args0) {
    OnLoginError.Raise(args0);
}
void KOTRIL_ServerCallback::CallAlertError(std::string args0) {
    OnAlertError.Raise(args0);
}
void KOTRIL_ServerCallback::CallCreatedNewDeck(std::string args0) {
    OnCreatedNewDeck.Raise(args0);
}
void KOTRIL_ServerCallback::CallLoadedDeck(std::string args0) {
    OnLoadedDeck.Raise(args0);
}
// Carries no data: a handler learns only that the event took place and must get anything else it
// needs elsewhere.
void KOTRIL_ServerCallback::CallSavedDeck() {
    OnSavedDeck.Raise();
}
void KOTRIL_ServerCallback::CallSavedDeckError(std::string error) {
    OnSavedDeckError.Raise(error);
}
void KOTRIL_ServerCallback::CallSavedCardOnDeck() {
    OnSavedCardOnDeck.Raise();
}
// Each name must stay next to its own id. Both pairs have the same types, so swapping the two
// users would still compile.
void KOTRIL_ServerCallback::CallGetInfoBattle(int user_id1, std::string user_name1, int user_id2,
                                              std::string user_name2) {
    OnGameGetInfoBattle.Raise(user_id1, user_name1, user_id2, user_name2);
}
void KOTRIL_ServerCallback::CallGetInfoBattleError(std::string error) {
    OnGameGetInfoBattleError.Raise(error);
}
void KOTRIL_ServerCallback::CallGameBattleDownloadedLocalCards(std::string args) {
    OnGameBattleDownloadedPlayerCards.Raise(args);
}
void KOTRIL_ServerCallback::CallGameBattleDownloadedLocalCardsError(std::string error) {
    OnGameBattleDownloadedPlayerCardsError.Raise(error);
}
// Remote cards go to the Opponent event, local ones to the Player event above. Both raisers take a
// single string, so the compiler cannot catch a call to the wrong one.
void KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCards(std::string args) {
    OnGameBattleDownloadedOpponentCards.Raise(args);
}
void KOTRIL_ServerCallback::CallGameBattleDownloadedRemoteCardsError(std::string error) {
    OnGameBattleDownloadedOpponentCardsError.Raise(error);
}
void KOTRIL_ServerCallback::CallGameGetSpecialCard(std::string args) {
    OnGameGetSpecialCard.Raise(args);
}
void KOTRIL_ServerCallback::CallGameGetSpecialCardError(std::string error) {
    OnGameGetSpecialCardError.Raise(error);
}
void KOTRIL_ServerCallback::CallGameGetBlackCard(std::string args) {
    OnGameGetBlackCard.Raise(args);
}
void KOTRIL_ServerCallback::CallGameGetBlackCardError(std::string error) {
    OnGameGetBlackCardError.Raise(error);
}
void KOTRIL_ServerCallback::CallGameGetAnimalCard(std::string args) {
    OnGameGetAnimalCard.Raise(args);
}
void KOTRIL_ServerCallback::CallGameGetAnimalCardError(std::string error) {
    OnGameGetAnimalCardError.Raise(error);
}
void KOTRIL_ServerCallback::CallCreateMatchInviteSent(std::string matchID) {
    OnCreateMatchInviteSent.Raise(matchID);
}
void KOTRIL_ServerCallback::CallCreateMatchStartGame(std::string error) {
    OnCreateMatchStartGame.Raise(error);
}
void KOTRIL_ServerCallback::CallCreateMatchError(std::string error) {
    OnCreateMatchError.Raise(error);
}
// The event's name has an extra GameBattle part, as has that of the error event below.
void KOTRIL_ServerCallback::CallSaveResultMatch() {
    OnGameBattleSaveResultMatch.Raise();
}
void KOTRIL_ServerCallback::CallSaveResultMatchError(std::string error) {
    OnGameBattleSaveResultMatchError.Raise(error);
}
void KOTRIL_ServerCallback::CallCloseMatch() {
    OnGameCloseMatch.Raise();
}
void KOTRIL_ServerCallback::CallCloseMatchError(std::string error) {
    OnGameCloseMatchError.Raise(error);
}
void KOTRIL_ServerCallback::CallAvatarSaved() {
    OnAvatarSaved.Raise();
}
void KOTRIL_ServerCallback::CallAvatarUpdated() {
    OnAvatarUpdated.Raise();
}
// __userGetCoins calls this with the stored balance when offline, and otherwise with the number
// parsed from the reply.
void KOTRIL_ServerCallback::CallGetCoins(int coins) {
    OnGetCoins.Raise(coins);
}
