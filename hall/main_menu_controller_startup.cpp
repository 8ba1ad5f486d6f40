// The hall's start-up: the screen's preparation, its subscriptions, the entry choice, the logon and the
// changed-version check.
#include <exception>

#include "accounts/avatar.h"
#include "accounts/form_login.h"
#include "accounts/form_register.h"
#include "accounts/model/remembered_account.h"
#include "cards/black_card_prize.h"
#include "core/form_message_box.h"
#include "core/game_center.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "core/music_manager.h"
#include "core/tutorial.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/audio_manager.h"
#include "foundation/controller.h"
#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/texture_2d.h"
#include "foundation/urls.h"
#include "hall/administrator_message.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "hall/pieces/scroll.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "server/check_new_challenge.h"
#include "server/hall_request.h"
#include "server/message_alert_changed_version.h"
#include "server/model/server_protocol.h"
#include "server/server_callback.h"
#include "server/server_control.h"
#include "server/server_download_cards.h"
#include "server/server_ping_www.h"
#include "server/server_update_cards.h"
#include "shop/pieces/purchaser.h"

namespace {

// Takes the hall from its first frame to a logged-on player. Start leaves the screen disabled
// until OnLoadingOpened, which shows an administrator message, an introduction overlay or goes
// straight to StartGame. From there OnStart logs the player on or opens the login form, and the
// logon event arrives in HandleServer_OnLogon. That may first ask whether the version has changed;
// ContinueLogon then starts the avatar chain. A step that opens a box or overlay returns at once,
// and its closing handler must carry on the sequence.
const char* const kCheckAlertFile = "_checkalert.bin";

// The number of changed-version checks started on this install; a cut record counts as none.
int ReadCheckAlert() {
    // No file yet means that no check has been started on this install.
    if (!Util_File::Exists(kCheckAlertFile, true)) return 0;
    try {
        std::unique_ptr<Util_File> file = Util_File::OpenRead(kCheckAlertFile, true, false);
        if (!file) return 0;
        const int n = file->ReadInt32();
        file->Close(false, false);
        return n;
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        Log::Warning("hall: _checkalert.bin unreadable, counted as 0: " + e.Message());
        return 0;
    } catch (const std::exception& e) {
        Log::Warning(std::string("hall: _checkalert.bin unreadable, counted as 0: ") + e.what());
        return 0;
    }
}

// Stores the count as the single integer that ReadCheckAlert reads back, so the two must keep the
// same layout.
void WriteCheckAlert(int n) {
    std::unique_ptr<Util_File> file = Util_File::OpenWrite(kCheckAlertFile, 32768);
    file->Write(n);
    file->Close(true, false);
}

}  // namespace

// These statics outlive a hall object, so they would otherwise carry over from one test to the
// next. The last two are set by the deck warning and the daily dialog.
void KOTRIL_MainMenuController::ResetStaticsForTests() {
    _instance = {};
    _checkAlertMessage = false;
    _thereAreIncompatibleCard = false;
    _daily = false;
}

void KOTRIL_MainMenuController::Awake() {
    // The name must match the one OnEnable passes to InvokeRepeating, as the timer finds the
    // method by this text alone.
    RegisterMessage("AvatarBaloonTick", [this] { AvatarBaloonTick(); });
}

// Every enable subscribes and starts the timer, and OnDisable undoes both, so a hall that is
// switched off and on does not handle an event twice.
void KOTRIL_MainMenuController::OnEnable() {
    KOTRIL_GameData::DUNGEONMODE = false;
    Subscribe(true);
    InvokeRepeating("AvatarBaloonTick", 6, 6);
}

void KOTRIL_MainMenuController::OnDisable() {
    Subscribe(false);
    // The prize has listeners of its own, which Subscribe does not cover.
    if (_blackCardPrize) _blackCardPrize->StopListening();
    DestroyChallengeForm();
    // A box left open would still hold a handler of this hall, so it goes together with the
    // subscriptions.
    DropMessageBox();
    CancelInvoke();
}

// One list serves both directions, so an event added here is also removed. The events are static
// members and outlive the hall: a handler bound outside this list would need its own removal, or
// it would stay behind when the hall goes.
void KOTRIL_MainMenuController::Subscribe(bool on) {
    using C = KOTRIL_MainMenuController;
    using B = KOTRIL_MainMenuButtons;
    // Generic over event and method, because the handlers take different arguments. Add and Remove
    // get the same pair, which is how a removal finds its entry.
    auto bind = [this, on](auto& event, auto method) {
        if (on)
            event.Add(this, method);
        else
            event.Remove(this, method);
    };
    bind(KOTRIL_FormLogin::OnLogin, &C::HandleLogin_OnLogin);
    bind(KOTRIL_FormLogin::OnExit, &C::HandleLogin_OnExit);
    bind(KOTRIL_FormLogin::OnRegister, &C::HandleLogin_OnRegister);
    bind(KOTRIL_FormLogin::OnErrorLoginMissingPassword, &C::HandleLogin_OnErrorLoginMissingPassword);
    bind(KOTRIL_FormLogin::OnErrorLoginMissingUser, &C::HandleLogin_OnErrorLoginMissingUser);
    bind(KOTRIL_FormLogin::OnRecoverPassword, &C::HandleLogin_OnRecoverPassword);
    bind(KOTRIL_FormRegister::OnExit, &C::HandleRegister_OnExit);
    bind(KOTRIL_FormRegister::OnRegister, &C::HandleRegister_OnRegister);
    bind(KOTRIL_ServerCallback::OnRegisterError, &C::HandleRegister_Error);
    bind(KOTRIL_ServerCallback::OnRegisterDone, &C::HandleRegister_Done);
    bind(KOTRIL_ServerCallback::OnError, &C::HandleServer_OnError);
    bind(KOTRIL_ServerCallback::OnLogon, &C::HandleServer_OnLogon);
    bind(KOTRIL_ServerCallback::OnLoginError, &C::HandleServer_OnLoginError);
    bind(KOTRIL_ServerCallback::OnAlertError, &C::HandleServer_OnAlertError);
    bind(KOTRIL_ServerCallback::OnCreatedNewDeck, &C::HandleServer_OnCreatedNewDeck);
    bind(KOTRIL_ServerCallback::OnLoadedDeck, &C::HandleServer_OnLoadedDeck);
    bind(KOTRIL_ServerCallback::OnAvatarUpdated, &C::HandleServer_OnAvatarUpdated);
    bind(KOTRIL_ServerPingWWW::OnPingDone, &C::HandlePing_OnInternetOnLine);
    bind(KOTRIL_ServerPingWWW::OnPingError, &C::HandlePing_OnInternetOffLine);
    bind(KOTRIL_ServerDownloadCards::OnImagesError, &C::HandleDownload_OnDownloadImagesError);
    bind(KOTRIL_ServerDownloadCards::OnImagesDownloaded, &C::HandleDownload_OnImagesDownloaded);
    bind(KOTRIL_ServerUpdateCards::OnImagesUpdated, &C::HandleUpdate_OnImagesUpdated);
    bind(KOTRIL_ServerUpdateCards::OnImagesUpdateError, &C::HandleDownload_OnUpdateImagesError);
    bind(B::OnButtonDeck, &C::HandleButtons_OnButtonDeck);
    bind(B::OnButtonCreateGame, &C::HandleButtons_OnButtonCreateGame);
    bind(B::OnButtonAcceptChallenge, &C::HandleButtons_OnButtonAcceptChallenge);
    bind(B::OnButtonVS, &C::HandleButtons_OnButtonVS);
    bind(B::OnButtonShop, &C::KOTRIL_MainMenuButtons_OnButtonShop);
    bind(B::OnButtonProfile, &C::HandleButtons_OnButtonProfile);
    bind(B::OnButtonTraining, &C::HandleButtons_OnButtonTraining);
    bind(B::OnButtonReload, &C::HandleButtons_OnButtonReload);
    bind(B::OnButtonNewCard, &C::HandleButtons_OnButtonNewCard);
    bind(B::OnButtonBattle, &C::HandleButton_OnButtonBattle);
    bind(B::OnButtonLogout, &C::HandleButtons_OnButtonLogout);
    bind(B::OnButtonLeaderboard, &C::HandleButtons_OnButtonLeaderboard);
    bind(B::OnButtonMore, &C::HandleButtons_OnButtonMore);
    bind(B::OnButtonNotice, &C::HandleButtons_OnButtonNotice);
    bind(B::OnButtonFavorites, &C::HandleButtons_OnButtonFavorites);
    bind(B::OnButtonBlackCounter, &C::HandleButton_OnButtonBlackCounter);
    bind(B::OnButtonBack, &C::HandleButton_OnButtonBack);
    bind(B::OnButtonBackHall, &C::HandleButton_OnButtonBackHall);
    bind(B::OnButtonForwardHall, &C::HandleButton_OnButtonForwardHall);
    // The challenge lists keep their own bindings, so the flag is passed on for both directions.
    SubscribeLists(on);
    bind(KOTRIL_Avatar::OnAvatarPressed, &C::HandleAvatar_OnAvatarPressed);
    bind(KOTRIL_Avatar::OnAvatarBaloonShowed, &C::HandleAvatar_OnAvatarBaloonShowed);
    bind(KOTRIL_CheckNewChallenge::OnPlayerHaveChallenge, &C::HandleServer_OnPlayerHaveChallenge);
    bind(KOTRIL_CheckNewChallenge::OnPlayerNoChallenge, &C::HandleServer_OnPlayerNoChallenge);
    bind(KOTRIL_Purchaser::OnClose, &C::KOTRIL_Purchaser_OnClose);
    bind(KOTRIL_Purchaser::OnOpen, &C::KOTRIL_Purchaser_OnOpen);
    bind(Util_Texture2D::OnWriteFile, &C::HandleOnWriteFile);
    bind(Util_Texts::OnDownloadedText, &C::HandleTexts_OnDownloadedText);
    // Kept apart because the back button's event belongs to a controller object and is not static.
    SubscribeController(on);
}

// The input controller is an object of its own: the subscription goes to the one there was, so that a
// disable removes it even when the controller has gone meanwhile.
void KOTRIL_MainMenuController::SubscribeController(bool on) {
    if (on) {
        Ref<Util_Controller> controller = Util_Controller::Instance();
        // With no controller at this moment the back button stays unbound until the hall is
        // enabled again.
        if (!controller) return;
        controller->OnButtonBack.Add(this, &KOTRIL_MainMenuController::HandleController_OnButtonBack);
        _controllerSubscribed = controller;
        return;
    }
    if (Util_Controller* controller = _controllerSubscribed.Get())
        controller->OnButtonBack.Remove(this, &KOTRIL_MainMenuController::HandleController_OnButtonBack);
    // Cleared even when the controller has already gone, so the next enable starts from an empty
    // reference.
    _controllerSubscribed = {};
}

// Prepares the screen but starts no logon. The hall is left disabled, and the steps that need the
// player come later, from OnLoadingOpened.
void KOTRIL_MainMenuController::Start() {
    _instance = Ref<KOTRIL_MainMenuController>(this);
    Util_File::UseTag("");
    // Cleared for each new hall, so the first logon here starts the presence ping again in
    // ContinueLogon.
    KOTRIL_GameData::Logon = false;
    if (_buttons)
        _buttonsScripts = Ref<KOTRIL_MainMenuButtons>(_buttons->GetComponent<KOTRIL_MainMenuButtons>());
    Disable();
    SceneManager::ReleaseUnusedResources();
    KOTRIL_MusicManager::Hall();
    Util_AudioManager::VolumeMusic(KOTRIL_MusicManager::kVolumeHall);
    if (KOTRIL_GameData::OFFLINE) {
        // Offline there is no account to leave or link. The references are cleared as well, so
        // later tests such as the one in ContinueLogon skip the buttons.
        for (Ref<GameObject>* button : {&_buttonLogout, &_buttonFacebookLogin, &_buttonFacebookLogout}) {
            if (*button) Object::Destroy(button->Get());
            *button = {};
        }
    }
    // Inert until the opening overlay calls OnLoadingOpened.
}

// The message comes before everything else. Its OK handler repeats the last step of this method,
// so both ways meet in CheckTutorialBlackCard and StartGame.
void KOTRIL_MainMenuController::OnLoadingOpened() {
    KOTRIL_AdministratorMessage* admin = KOTRIL_AdministratorMessage::getInstance();
    const std::string message = admin ? admin->Message() : "";
    if (!message.empty()) {
        ShowMessageBox("", message, 100, &KOTRIL_MainMenuController::HandleAdministratorMessage_OnOK);
        return;
    }
    if (!CheckTutorialBlackCard()) StartGame();
}

void KOTRIL_MainMenuController::HandleAdministratorMessage_OnOK() {
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        box->OnOK.Remove(this, &KOTRIL_MainMenuController::HandleAdministratorMessage_OnOK);
        Object::Destroy(box->GetGameObject());
    }
    _messageBox = {};
    KOTRIL_AdministratorMessage* admin = KOTRIL_AdministratorMessage::getInstance();
    // The start ends here: nothing else calls StartGame on this path, and the hall stays as Start
    // disabled it.
    if (admin && admin->BlockGame()) {
        Log::Warning("hall: the administrator message blocks the game");
        return;
    }
    // True means that an overlay is now open and its end will call StartGame. Calling it here too
    // would start the game under the overlay.
    if (!CheckTutorialBlackCard()) StartGame();
}

// Decides whether the black-card introduction is due and opens it. It returns true only when the
// overlay is really up, since the caller leaves the start to the overlay in that case.
bool KOTRIL_MainMenuController::CheckTutorialBlackCard() {
    // The message has been dealt with by now, so it is reset before anything else happens.
    if (KOTRIL_AdministratorMessage* admin = KOTRIL_AdministratorMessage::getInstance())
        admin->ResetMessage();
    const std::string user = PlayerPrefs::GetString("_user", "");
    const int shown = PlayerPrefs::GetInt("_blackCardIntroMessage", 0);
    // With a remembered user the introduction depends on the stored flag alone. Without one,
    // starts are counted: a stored 4 becomes 5 and returns false, a stored 5 becomes 6 and goes
    // on.
    if (!user.empty()) {
        if (shown != 0) return false;
    } else {
        const int count = PlayerPrefs::GetInt("_blackCardIntroMessageCount", 0) + 1;
        PlayerPrefs::SetInt("_blackCardIntroMessageCount", count);
        PlayerPrefs::Save();
        if (count < 6) return false;
    }
    PlayerPrefs::SetInt("_blackCardIntroMessage", 1);
    PlayerPrefs::Save();
    GameObject* parent = _tutorialLeftParent ? _tutorialLeftParent.Get() : GetGameObject();
    GameObject* g = Instantiate(_tutorialLeftTemplate, parent);
    KOTRIL_Tutorial* tutorial = g ? g->GetComponent<KOTRIL_Tutorial>() : nullptr;
    if (!tutorial) {
        Log::Error("hall: no left overlay template for the black-card introduction");
        // False lets the caller go on to StartGame, so a missing template costs the introduction
        // but not the start.
        return false;
    }
    _tutorial = Ref<KOTRIL_Tutorial>(tutorial);
    g->SetActive(true);
    tutorial->AddTexts({30150, 30151, 30152, 30153, 30154, 30155});
    // The end of the overlay leads to StartGame, which the caller has skipped.
    tutorial->OnTutorialFinished.Add(this,
                                     &KOTRIL_MainMenuController::HandleTutorial_OnTutorial_DungeonAvailable);
    g->transform.SetLocalPosition({0, 0, 0});
    g->transform.SetPosition({0, 0, 0});
    Disable();
    return true;
}

// Chooses between three ways. Without a connection, or offline, the play path is taken. Online, a
// missing player or a negative ID means nobody is logged on and opens the first menu. An ID of 0
// or more goes on to OnStart.
void KOTRIL_MainMenuController::StartGame() {
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    if (!IsConnect() || KOTRIL_GameData::OFFLINE) {
        HandlePraticaAndGioca_OnGioca();
    } else if (!data || !data->Player() || data->Player()->GetID() < 0) {
        CreateMainMenu();
    } else {
        OnStart();
    }
}

// Opens one overlay with the given texts. Its end handler calls OnStart again, which looks for the
// next row that is due, so the overlays follow one another without a queue.
void KOTRIL_MainMenuController::ShowOfflineOverlay(const Template& overlay, std::vector<int> texts) {
    Disable();
    GameObject* g = Instantiate(overlay, GetGameObject());
    KOTRIL_Tutorial* tutorial = g ? g->GetComponent<KOTRIL_Tutorial>() : nullptr;
    if (!tutorial) {
        Log::Error("hall: no overlay template for a first-run overlay");
        return;
    }
    _tutorial = Ref<KOTRIL_Tutorial>(tutorial);
    g->SetActive(true);
    tutorial->AddTexts(texts);
    tutorial->OnTutorialFinished.Add(this,
                                     &KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial3);
}

// May run several times in one visit, as the end of an offline overlay comes back here. A pass
// either shows one overlay and returns or goes on to the login.
void KOTRIL_MainMenuController::OnStart() {
    ShowAttendere();
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    if (KOTRIL_GameData::OFFLINE) {
        const int matches = PlayerPrefs::GetInt("_matches", 0);
        // The flag is cleared only below the overlay loop. A pass that shows an overlay returns
        // earlier, so the next pass still knows that the player came from the deck.
        const bool fromDeck = data && data->FromMainMenuDeck();
        // A row is shown once per flag; with the forcing switch on, once per hall visit.
        auto due = [this](const char* flag) {
            return _checkTutorial ? !_offlineShown.contains(flag) : PlayerPrefs::GetInt(flag, 0) == 0;
        };
        // Ties the condition for an overlay to the flag that records it, the value stored for it,
        // the template and the text numbers.
        struct Row {
            bool applies;
            const char* flag;
            int value;
            const Template* overlay;
            std::vector<int> texts;
        };
        // The order is the priority. With 3 matches and no flag stored, the first pass shows
        // _tutorial10 and the second _tutorial9. The third shows _tutorial8 if the player came
        // from the deck. The last row waits for a stored 1 and writes 2, so it does not apply
        // again.
        const Row rows[] = {
            {matches > 2 && due("_tutorial10"), "_tutorial10", 1, &_tutorialRightTemplate, {3100}},
            {matches >= 2 && due("_tutorial9"), "_tutorial9", 1, &_tutorialRightTemplate, {3090, 3091}},
            {fromDeck && due("_tutorial8"), "_tutorial8", 1, &_tutorialRightTemplate, {3080}},
            {(PlayerPrefs::GetInt("_zarvento", 0) == 1 && !_checkTutorial) ||
                 (_checkTutorial && due("_zarvento")),
             "_zarvento",
             2,
             &_tutorialLeftTemplate,
             {3060}},
        };
        for (const Row& row : rows) {
            if (!row.applies) continue;
            // Stored before the overlay opens, so the OnStart at its end finds this row done and
            // moves on.
            PlayerPrefs::SetInt(row.flag, row.value);
            PlayerPrefs::Save();
            // Needed while the forcing switch is on, because the stored flags are then not
            // consulted and only this set stops the row from coming back.
            _offlineShown.insert(row.flag);
            ShowOfflineOverlay(*row.overlay, row.texts);
            return;
        }
    }
    const int remember = PlayerPrefs::GetInt("_rememberme", 0);
    const std::string user = PlayerPrefs::GetString("_user", "");
    // A password that cannot be read becomes an empty string, and the login is still tried with
    // it.
    const std::string pass = KOTRIL_RememberedAccount::ReadPassword().value_or("");
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    // The offline login answers at once, so the phase is set before it: the logon's own phase then stands.
    if (data && data->FromMainMenuDeck()) data->FromMainMenuDeck(false);
    _state = State::kUnkow;
    if (KOTRIL_GameData::OFFLINE) {
        // Done here as well as in Start; a button that has already gone is skipped.
        if (_buttonLogout) Object::Destroy(_buttonLogout.Get());
        _buttonLogout = {};
        if (server)
            server->User_Login(user, pass);
        else
            Log::Error("hall: no server access to log the offline player on");
    } else if (data) {
        // The automatic login needs the remember setting, a connection and the server object. If
        // one is missing, the player gets the login form instead.
        if (remember >= 1 && IsConnect() && server) {
            Log::Warning("* Autologin");
            server->User_Login(user, pass);
        } else {
            ShowDialogLogin();
        }
    }
}

// Closes what may be open over the hall when a logon arrives.
void KOTRIL_MainMenuController::CloseOverHall() {
    // The waiting sign and the panels belong to the time before the logon, and would otherwise lie
    // over the hall that is about to be filled.
    DropAttendere();
    ClosePanels();
}

// Goes on with the logon directly or after the changed-version check. The texts, the properties,
// the dungeon data and the rank are started here in either case and do not wait for the check.
void KOTRIL_MainMenuController::HandleServer_OnLogon(std::string) {
    CloseOverHall();
    if (KOTRIL_GameData::OFFLINE) {
        // Offline there is no server to ask, and the install's three checks stay for online starts.
        ContinueLogon();
    } else {
        const int n = ReadCheckAlert();
        // Two limits apply: three checks per install and one per run. A stored 2 still starts a
        // check and writes 3; at the next start 3 is above 2 and the logon goes on directly.
        if (n > 2 || _checkAlertMessage) {
            ContinueLogon();
        } else {
            // Static, so a second logon in the same run asks no more, even if the count is still
            // low.
            _checkAlertMessage = true;
            StartRoutine(__checkAlertMessage(Ref<KOTRIL_MainMenuController>(this)));
            WriteCheckAlert(n + 1);
        }
    }
    if (!KOTRIL_GameData::OFFLINE) {
        // The end of the download is reported to HandleTexts_OnDownloadedText.
        if (Ref<Util_Texts> texts = Util_Texts::getInstance()) texts->DownloadFromServer();
    }
    if (Ref<KOTRIL_GameProperties> properties = KOTRIL_GameProperties::Instance()) properties->Load();
    if (KOTRIL_DungeonGameData* dungeon = KOTRIL_DungeonGameData::GetInstance()) dungeon->Load();
    if (!KOTRIL_GameData::OFFLINE) StartRoutine(__updateRank(Ref<KOTRIL_MainMenuController>(this)));
}

// Holds the logon back until the server has answered. A failed request, a bad reply and an
// unchanged version all call ContinueLogon here, while a shown alert leaves that to its exit
// handler. Any new way out must do one or the other, or the logon never finishes.
Routine KOTRIL_MainMenuController::__checkAlertMessage(Ref<KOTRIL_MainMenuController> self) {
    if (!self) co_return;
    const int logouts = self->_logouts;
    const std::string url = KOTRIL_Urls::kAvatarAlertChangedVersion;
    Log::Info(url);
    auto reply = std::make_shared<RequestReply>();
    co_await KOTRIL_HallRequest::Get(url, reply);
    // The one early end after the reply that does not continue, because this logon belongs to a
    // player who has since logged out.
    if (Stale(self, logouts)) co_return;
    if (reply->error) {
        DebugConsole::LogError(*reply->error);
        self->ContinueLogon();
        co_return;
    }
    Log::Reply(reply->text);
    const auto doc = XmlDocument::Parse(reply->text);
    pugi::xml_node result = doc ? doc->Root() : pugi::xml_node();
    // A reply that does not parse gives an empty node, so it takes the same way as a wrong root
    // name.
    if (!result || std::string(result.name()) != "result") {
        Log::Warning("hall: changed-version reply without a result; the logon goes on");
        self->ContinueLogon();
        co_return;
    }
    if (pugi::xml_node message = result.child("message")) Log::Info(message.text().get());
    std::optional<int> error;
    if (pugi::xml_node e = result.child("error")) {
        const Parsed<int> id = XmlAttr::Int(e, "id");
        // Only a readable negative id counts as an error: -3 is kept, while 0 or a text that is
        // not a number leaves the optional empty.
        if (id.Ok() && id.value < 0) error = id.value;
    }
    // A missing element or attribute gives no value, which reads as unchanged and without a
    // warning.
    const std::optional<std::string> value = XmlAttr::Text(result.child("changed_version"), "value");
    std::string lower = value.value_or("");
    // The cast to unsigned char is required, since std::tolower has no defined result for negative
    // values other than EOF, and char may be signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool changed = lower == "true";
    // Case does not matter, so \"True\" counts as changed. A value such as \"1\" is logged and
    // treated as unchanged.
    if (value && !changed && lower != "false")
        Log::Warning("hall: changed_version reads neither true nor false: " + *value);
    if (error) {
        // The error box would take the alert's slot and its OK would drop the alert without its exit,
        // leaving the logon unfinished: with a true value only the alert is shown.
        Log::Error("hall: changed-version check error " + std::to_string(*error));
        if (!changed) self->ShowMessageBox("", KOTRIL_ServerProtocol::ReturnStringError(*error), 0);
    }
    // Also reached after an error box was shown: the box informs the player but does not hold the
    // logon back.
    if (!changed) {
        self->ContinueLogon();
        co_return;
    }
    GameObject* g = Instantiate(self->_alertChangedVersionTemplate, self->GetGameObject());
    auto* alert = g ? g->GetComponent<KOTRIL_MessageAlertChangedVersion>() : nullptr;
    if (!alert) {
        Log::Error("hall: no changed-version alert template; the logon goes on");
        self->ContinueLogon();
        co_return;
    }
    g->SetActive(true);
    self->_alert = Ref<KOTRIL_MessageAlertChangedVersion>(alert);
    // From here the logon rests on this event, as the routine ends without calling ContinueLogon.
    alert->OnExit.Add(self.Get(), &KOTRIL_MainMenuController::HandleAlertMessageChangedVersione_OnExit);
    self->Disable();
}

// Removes the handler and destroys the alert if it is still there. The logon goes on even when the
// alert has already gone.
void KOTRIL_MainMenuController::HandleAlertMessageChangedVersione_OnExit() {
    if (KOTRIL_MessageAlertChangedVersion* alert = _alert.Get()) {
        alert->OnExit.Remove(this, &KOTRIL_MainMenuController::HandleAlertMessageChangedVersione_OnExit);
        Object::Destroy(alert->GetGameObject());
    }
    _alert = {};
    ContinueLogon();
}

// The point where all ways of a logon meet. It starts the avatar chain, which ends by enabling the
// hall, and does not wait for it.
void KOTRIL_MainMenuController::ContinueLogon() {
    _state = State::kWaitDownloadCards;
    StartRoutine(__getAvatar(Ref<KOTRIL_MainMenuController>(this)));
    // Empty offline, where Start and OnStart have removed the button.
    if (_buttonLogout) _buttonLogout->SetActive(true);
    if (GameCenter* center = GameCenter::Instance(); center && !center->IsAuthenticated())
        center->Authenticate();
    // Start clears this flag and the first logon sets it, so a further logon while it is set
    // starts no second ping.
    if (!KOTRIL_GameData::Logon) {
        KOTRIL_GameData::Logon = true;
        StartRoutine(KOTRIL_HallRequest::PresencePing(Ref<Component>(this), 5));
    }
}

// Only logs the texts; nothing on the screen is rebuilt when the download ends.
void KOTRIL_MainMenuController::HandleTexts_OnDownloadedText() {
    if (Ref<Util_Texts> texts = Util_Texts::getInstance()) Log::Info(texts->ToString());
}

void KOTRIL_MainMenuController::OnLoadDeckGame() {
    SceneManager::LoadScene("FakeMainMenuDeck");
}

// The Italian build has its own scene for the deck management, as it has for the dungeon menu
// below. The other loaders here use one scene for all languages.
void KOTRIL_MainMenuController::OnLoadDeck() {
    SceneManager::LoadScene(KOTRIL_ITALIAN::IsItalian() ? "FakeMainMenuDeckManagement.IT"
                                                        : "FakeMainMenuDeckManagement");
}

void KOTRIL_MainMenuController::OnLoadGame() {
    SceneManager::LoadScene("FakeGame");
}

void KOTRIL_MainMenuController::OnLoadShop() {
    SceneManager::LoadScene("FakeBazar");
}

void KOTRIL_MainMenuController::OnLoadDungeon() {
    SceneManager::LoadScene(KOTRIL_ITALIAN::IsItalian() ? "FakeDungeonMenu.IT" : "FakeDungeonMenu");
}
