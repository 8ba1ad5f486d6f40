#pragma once
// The hall controller: for now only its account side (first menu, login dialog, registration, password
// recovery, logout, account deletion) and a stand-in for the logon sequence that follows a login.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_FormLogin;
class KOTRIL_FormMessageBox;
class KOTRIL_FormRecoverPassword;
class KOTRIL_MainMenu;
class KOTRIL_AvatarProfile;
class KOTRIL_FormRegisterCard;
class KOTRIL_Tutorial;

class KOTRIL_MainMenuController : public Component {
public:
    enum class State { kUnkow, kWaitLoading, kWaitLogin, kWaitDownloadCards, kWaitDeck, kWaitAction };
    using BoxHandler = void (KOTRIL_MainMenuController::*)();

    // The reachability flag; the connection probe sets it.
    static std::function<bool()> IsConnect;

    Template _mainMenuTemplate;
    Template _dialogLoginTemplate;
    Template _messageBoxTemplate;
    Template _messageQuestionTemplate;
    Template _attendereTemplate;
    Template _recoverPasswordTemplate;
    Template _tutorialTemplate;
    Ref<KOTRIL_MainMenu> _mainMenu;
    Ref<KOTRIL_FormLogin> _dialogLogin;
    Ref<GameObject> _formRegister;
    Ref<GameObject> _attendere;
    Ref<KOTRIL_FormMessageBox> _messageBox;
    Ref<KOTRIL_FormRecoverPassword> _recoverPassword;
    Ref<KOTRIL_Tutorial> _tutorial;
    Ref<GameObject> _buttonLogout;
    std::vector<Ref<GameObject>> _avatars;
    State _state = State::kUnkow;
    static inline bool _daily = false;

    bool ButtonsEnabled() const { return _buttonsEnabled; }

    void StartGame();
    void OnStart();
    void CreateMainMenu();
    void DestroyMainMenu();
    void ShowDialogLogin();
    void CheckConnection();
    void ShowRegisterOrLogin() { OnStart(); }
    void Disable() { _buttonsEnabled = false; }
    void HandlePraticaAndGioca_OnGioca();
    void ShowMessageBox(const std::string& caption, const std::string& text, int priority,
                        BoxHandler onOK = &KOTRIL_MainMenuController::HandleMessageBox_OnOK);
    void ShowMessageBox(int caption, int text, int priority);

    void HandleMainMenu_OnLogin();
    void HandleMainMenu_OnRegister();
    void HandleMainMenu_OnExit();
    void HandleLogin_OnLogin(std::string user, std::string pass);
    void HandleLogin_OnExit();
    void HandleLogin_OnRegister() { OnRegister(); }
    void HandleLogin_OnRecoverPassword(std::string user);
    void HandleLogin_OnErrorLoginMissingUser();
    void HandleLogin_OnErrorLoginMissingPassword();
    void HandleServer_OnLoginError(std::string error);
    void HandleServer_OnLogon(std::string text);
    void HandleMessageBox_OnOK();
    void HandleButtons_OnButtonLogout();
    void HandlePing_OnInternetOffLine();

    void HandleAvatarProfile_OnErase();
    // The own profile (the hall's profile button) and the card-code form.
    Template _avatarProfileTemplate;
    Ref<KOTRIL_AvatarProfile> _avatarProfile;
    Ref<KOTRIL_FormRegisterCard> _registerCard;
    void HandleButtons_OnButtonProfile();
    void HandleAvatarProfile_OnExit();
    void HandleRegisterCard_OnRegisterCard(std::string code);
    void HandleRegisterCard_OnClose();
    void ShowMessageEraseAccount(const std::string& caption, const std::string& text, int priority);
    void ShowMessageEraseAccountConfirm(const std::string& caption, const std::string& text, int priority);
    void HandleMessageQuestion_EraseOnOK();
    void HandleMessageQuestion_EraseOnNO();
    void HandleMessageQuestion_EraseConfirmOnOK();
    void HandleMessageQuestion_EraseConfirmOnNO() { HandleMessageQuestion_EraseOnNO(); }

    void OnRegister();
    void HandleRegister_OnRegister(std::string user, std::string pass, int index, std::string answer);
    void HandleRegister_OnExit();
    void HandleRegister_Done();
    void HandleRegister_Error(std::string text);
    void OnRegisterDone();
    void HandleTutorial_OnTutorialFinished_Tutorial2();

    void HandleRecoverPassword_OnOK(std::string password);
    void HandleRecoverPassword_OnError();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { StartGame(); }

private:
    static Routine __enableWithDelay(Ref<KOTRIL_MainMenuController> self);
    static Routine __deleteAccount(Ref<KOTRIL_MainMenuController> self, int id);
    static Routine __recoverPassword(Ref<KOTRIL_MainMenuController> self, std::string user);
    void DropAttendere();
    void DropRecoverForm();
    void ShowAttendere();
    void ShowQuestion(const std::string& caption, const std::string& text, int priority, BoxHandler ok,
                      BoxHandler no);
    void ShowLoginDisabled();
    void OpenLoginAgain() { ShowDialogLogin(); }
    void ShowDeletionError();
    void CloseAvatarProfile();
    void DropRegisterCard();
    void Subscribe(bool on);
    bool _buttonsEnabled = true;
    std::string _deletionError;
};
