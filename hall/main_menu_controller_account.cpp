// The hall's account deletion, registration and password recovery.
#include "accounts/form_login.h"
#include "accounts/form_recover_password.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/reset_tutorial.h"
#include "core/tutorial.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/server_callback.h"
#include "server/server_control.h"

namespace {

// The negative error id of a reply's common envelope, if it carries one.
std::optional<int> EnvelopeError(const XmlDocument* doc) {
    // name() gives a C string, so it is wrapped to compare the text and not the pointers. Only ids
    // below zero count as errors: -5 is returned, while 0, 3 or a missing id give nullopt. A null
    // document gives nullopt too, so a caller that must tell an unreadable reply apart tests the
    // document first, as __recoverPassword does.
    if (!doc || std::string(doc->Root().name()) != "result") return std::nullopt;
    const Parsed<int> id = XmlAttr::Int(doc->Root().child("error"), "id");
    if (id.Ok() && id.value < 0) return id.value;
    return std::nullopt;
}

}  // namespace

// Erasing takes two yes answers: this question leads through HandleMessageQuestion_EraseOnOK to a
// second one, whose OK handler starts __deleteAccount. ShowQuestion leaves the bar alone, so it is
// switched off here.
void KOTRIL_MainMenuController::HandleAvatarProfile_OnErase() {
    CloseAvatarProfile();
    ShowMessageEraseAccount(Util_Texts::getText(20024), Util_Texts::getText(20025), 100);
    Disable();
}

// Builds a yes/no box and wires both answers to the given handlers, which find it in _messageBox
// when they have to close it. With no template it logs and returns, leaving the slot as it was.
void KOTRIL_MainMenuController::ShowQuestion(const std::string& caption, const std::string& text,
                                             int priority, BoxHandler ok, BoxHandler no) {
    GameObject* g = Instantiate(_messageQuestionTemplate, GetGameObject());
    KOTRIL_FormMessageBox* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        Log::Error("hall: no question box template");
        return;
    }
    _messageBox = Ref<KOTRIL_FormMessageBox>(box);
    box->Priority(priority);
    box->setText(text);
    box->setCaption(caption);
    box->OnOK.Add(this, ok);
    box->OnNO.Add(this, no);
    // Switched on last, when texts and handlers are already in place.
    g->SetActive(true);
}

void KOTRIL_MainMenuController::ShowMessageEraseAccount(const std::string& caption, const std::string& text,
                                                        int priority) {
    ShowQuestion(caption, text, priority, &KOTRIL_MainMenuController::HandleMessageQuestion_EraseOnOK,
                 &KOTRIL_MainMenuController::HandleMessageQuestion_EraseOnNO);
}

void KOTRIL_MainMenuController::ShowMessageEraseAccountConfirm(const std::string& caption,
                                                               const std::string& text, int priority) {
    ShowQuestion(caption, text, priority, &KOTRIL_MainMenuController::HandleMessageQuestion_EraseConfirmOnOK,
                 &KOTRIL_MainMenuController::HandleMessageQuestion_EraseConfirmOnNO);
}

void KOTRIL_MainMenuController::HandleMessageQuestion_EraseOnNO() {
    if (_messageBox) Object::Destroy(_messageBox->GetGameObject());
    _messageBox = {};
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<KOTRIL_MainMenuController>(this)));
}

void KOTRIL_MainMenuController::HandleMessageQuestion_EraseOnOK() {
    if (_messageBox) Object::Destroy(_messageBox->GetGameObject());
    // Emptied before the second question opens, because ShowQuestion puts the new box in the same
    // slot and clearing afterwards would lose it.
    _messageBox = {};
    ShowMessageEraseAccountConfirm(Util_Texts::getText(20022), Util_Texts::getText(20023), 100);
}

// Without game data the id is -1, which __deleteAccount turns away at its first line; the logout
// and the bar's return happen all the same.
void KOTRIL_MainMenuController::HandleMessageQuestion_EraseConfirmOnOK() {
    if (_messageBox) Object::Destroy(_messageBox->GetGameObject());
    _messageBox = {};
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    const int id = data ? data->Player()->GetID() : -1;
    Log::Warning("*** Cancellare ACCOUNT " + std::to_string(id));
    // Runs up to its request at once, so the id is sent before the logout clears it.
    StartRoutine(__deleteAccount(Ref<KOTRIL_MainMenuController>(this), id));
    HandleButtons_OnButtonLogout();
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<KOTRIL_MainMenuController>(this)));
}

// Takes the hall as a Ref and the id by value because the wait for the server can outlast both the
// hall and the logon. The request and the file removal need no hall, so self is first tested when
// there is something to show. An empty failure string means there is nothing to report.
Routine KOTRIL_MainMenuController::__deleteAccount(Ref<KOTRIL_MainMenuController> self, int id) {
    if (id < 0) co_return;
    std::string failure;
    // Offline the id is a local one and could name somebody's real account: nothing is sent.
    if (!KOTRIL_GameData::OFFLINE) {
        HttpTransfer transfer =
            KOTRIL_Request::Post(KOTRIL_Urls::kDeleteAccount, {{"user_id", std::to_string(id)}});
        co_await *transfer;
        const RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        // Two kinds of failure end in the same string: a transfer error, and a delivered reply
        // whose envelope carries a negative code.
        if (reply.error) {
            Log::Error(*reply.error);
            KOTRIL_ServerCallback::CallCreateMatchError(*reply.error);
            failure = *reply.error;
        } else {
            Log::Reply(reply.text);
            const auto doc = XmlDocument::Parse(reply.text);
            if (const std::optional<int> code = EnvelopeError(doc.get()))
                failure = KOTRIL_ServerProtocol::ReturnStringError(*code);
        }
    }
    // The tag stays set between calls, so it is put back right after the sweep. Nothing waits in
    // between; a co_await here would let other routines run under this account's tag.
    Util_File::UseTag(std::to_string(id));
    for (const std::string& name : Util_File::DumpFiles()) Util_File::RemoveFile(name, true);
    Util_File::UseTag("");
    if (failure.empty() || !self) co_return;
    // A failed deletion must not look done; the box waits for the logout box to close.
    auto boxGone = [self] { return !self || !self->_messageBox; };
    // The condition also holds once the hall is gone, so it never reaches through a dead
    // reference; hence the second test of self after the wait.
    co_await WaitUntil(boxGone);
    if (self) self->ShowMessageBox(Util_Texts::getText(9), failure, 10);
}

// Hides the login dialog instead of destroying it, so OnRegisterDone can bring the same one back.
void KOTRIL_MainMenuController::OnRegister() {
    DropAttendere();
    if (KOTRIL_FormLogin* d = _dialogLogin.Get()) {
        d->Disable();
        d->GetGameObject()->SetActive(false);
    }
    if (_formRegister) _formRegister->SetActive(true);
}

void KOTRIL_MainMenuController::HandleRegister_OnRegister(std::string user, std::string pass, int index,
                                                          std::string answer) {
    ShowAttendere();
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
        server->User_Register(user, pass, index, answer);
    else
        Log::Error("hall: no server access for the registration");
}

void KOTRIL_MainMenuController::HandleRegister_OnExit() {
    DropAttendere();
    if (_formRegister) _formRegister->SetActive(false);
    CreateMainMenu();
}

// The register form is left open, so the player can change the entries and send them again; the
// error text is not used here.
void KOTRIL_MainMenuController::HandleRegister_Error(std::string) {
    DropAttendere();
}

// Creating the account does not log the player on: Logon is cleared, and both ways below end in
// OnRegisterDone with the login dialog. The way through the tutorial gets there later, from its
// finished event.
void KOTRIL_MainMenuController::HandleRegister_Done() {
    KOTRIL_GameData::Logon = false;
    PlayerPrefs::SetInt("_rememberme", 1);
    DropAttendere();
    if (_formRegister) _formRegister->SetActive(false);
    if (PlayerPrefs::GetInt("_tutorial2", 0) <= 0) {
        PlayerPrefs::SetInt("_tutorial2", 1);
        PlayerPrefs::Save();
        Disable();
        GameObject* g = Instantiate(_tutorialTemplate, GetGameObject());
        KOTRIL_Tutorial* tutorial = g ? g->GetComponent<KOTRIL_Tutorial>() : nullptr;
        if (tutorial) {
            _tutorial = Ref<KOTRIL_Tutorial>(tutorial);
            g->SetActive(true);
            tutorial->AddTexts({3010, 3011});
            tutorial->OnTutorialFinished.Add(
                this, &KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial2);
        } else {
            Log::Error("hall: no tutorial template; going on to the login dialog");
            OnRegisterDone();
        }
    } else {
        OnRegisterDone();
    }
    // A new account sees every tutorial again.
    KOTRIL_ResetTutorial::Reset();
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial2() {
    if (KOTRIL_Tutorial* tutorial = _tutorial.Get())
        tutorial->OnTutorialFinished.Remove(
            this, &KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial2);
    _tutorial = Ref<KOTRIL_Tutorial>();
    OnRegisterDone();
}

// Reuses the hidden dialog if there still is one; a lost connection, for instance, may have
// destroyed it meanwhile.
void KOTRIL_MainMenuController::OnRegisterDone() {
    if (KOTRIL_FormLogin* d = _dialogLogin.Get()) {
        d->Enable();
        d->GetGameObject()->SetActive(true);
        return;
    }
    ShowDialogLogin();
}

void KOTRIL_MainMenuController::HandleLogin_OnRecoverPassword(std::string user) {
    DropAttendere();
    if (KOTRIL_FormLogin* d = _dialogLogin.Get()) {
        d->Disable();
        d->GetGameObject()->SetActive(false);
    }
    StartRoutine(__recoverPassword(Ref<KOTRIL_MainMenuController>(this), user));
}

// Puts the login dialog back in view but disabled, to stand behind a message box that is to be
// answered first. Without a dialog it does nothing.
void KOTRIL_MainMenuController::ShowLoginDisabled() {
    if (KOTRIL_FormLogin* d = _dialogLogin.Get()) {
        d->Disable();
        d->GetGameObject()->SetActive(true);
    }
}

// Asks the server for the user's secret question and opens the form that puts it to the player.
// The form's outcome comes back through HandleRecoverPassword_OnOK or
// HandleRecoverPassword_OnError.
Routine KOTRIL_MainMenuController::__recoverPassword(Ref<KOTRIL_MainMenuController> self, std::string user) {
    const std::string url = KOTRIL_Urls::kRecoverPassword;
    co_await EndOfFrame();
    HttpTransfer transfer = KOTRIL_Request::Post(url, {{"username", user}});
    co_await *transfer;
    // The hall may have been destroyed during the waits. No co_await follows, so this one test
    // covers the later uses of self; a new wait further down would need its own.
    if (!self) co_return;
    // Every failure leads back to a login dialog, through a box.
    const auto fail = [self](const std::string& text, int priority) {
        self->ShowMessageBox("", text, priority, &KOTRIL_MainMenuController::OpenLoginAgain);
    };
    const RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        Log::Error(*reply.error);
        KOTRIL_ServerCallback::CallCreateMatchError(*reply.error);
        fail(Util_Texts::getText(20020), 10);
        co_return;
    }
    Log::Reply(reply.text);
    const auto doc = XmlDocument::Parse(reply.text);
    if (!doc) {
        fail("Error XML in recover password", 0);
        co_return;
    }
    pugi::xml_node result = doc->Root();
    if (std::string(result.name()) != "result") {
        fail(Util_Texts::getText(20020), 10);
        co_return;
    }
    if (result.child("message")) Log::Info(result.text().get());
    const std::optional<int> code = EnvelopeError(doc.get());
    if (code) fail(KOTRIL_ServerProtocol::ReturnStringError(*code), 10);
    pugi::xml_node recover = result.child("recover");
    // Without a recover node there is no question; a missing attribute is passed on as an empty
    // text for QuestionText to judge.
    const std::optional<std::string> question =
        recover
            ? KOTRIL_FormRecoverPassword::QuestionText(XmlAttr::Text(recover, "secret_question").value_or(""))
            : std::nullopt;
    if (!question) {
        // With a code, its own box is already up, so the general text is kept for a reply with
        // neither code nor question: code -3 alone gives one box with that code's text, an empty
        // result gives one box with text 20020.
        if (!code) fail(Util_Texts::getText(20020), 10);
        co_return;
    }
    GameObject* g = Instantiate(self->_recoverPasswordTemplate, self->GetGameObject());
    KOTRIL_FormRecoverPassword* form = g ? g->GetComponent<KOTRIL_FormRecoverPassword>() : nullptr;
    if (!form) co_return;
    g->SetActive(true);
    form->SetQuestion(*question, user);
    form->OnOK.Add(self.Get(), &KOTRIL_MainMenuController::HandleRecoverPassword_OnOK);
    form->OnError.Add(self.Get(), &KOTRIL_MainMenuController::HandleRecoverPassword_OnError);
    self->_recoverPassword = Ref<KOTRIL_FormRecoverPassword>(form);
}

// Can be called at any time, as the connection handlers do: without an open form it returns at
// once. The handlers come off before the object is destroyed, so a form on its way out cannot call
// back into the hall.
void KOTRIL_MainMenuController::DropRecoverForm() {
    KOTRIL_FormRecoverPassword* form = _recoverPassword.Get();
    if (!form) return;
    form->OnOK.Remove(this, &KOTRIL_MainMenuController::HandleRecoverPassword_OnOK);
    form->OnError.Remove(this, &KOTRIL_MainMenuController::HandleRecoverPassword_OnError);
    Object::Destroy(form->GetGameObject());
    _recoverPassword = {};
}

void KOTRIL_MainMenuController::HandleRecoverPassword_OnOK(std::string password) {
    DropRecoverForm();
    ShowMessageBox(Util_Texts::getText(20021), password, 0);
    ShowLoginDisabled();
}

void KOTRIL_MainMenuController::HandleRecoverPassword_OnError() {
    DropRecoverForm();
    ShowMessageBox("", Util_Texts::getText(20020), 0);
    ShowLoginDisabled();
    Disable();
}
