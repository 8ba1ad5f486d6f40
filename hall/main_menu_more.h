#pragma once
// The settings panel: music and sound switches, the credits, two pages of web links and the quit question.
// It stores nothing: the switches set the audio mixer for the app's run. Four toggles keep the on and off
// buttons in step with the mixer.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class BoxCollider;
class KOTRIL_FormMessageBox;

class KOTRIL_MainMenuMore : public Component {
public:
    // The touch areas of one page (or of one group of a page), switched together.
    struct Buttons {
        std::vector<Ref<BoxCollider>> _buttons;
        // A hidden switch stays unpressable when its page comes back.
        void Enable(bool on) const;
    };
    using DelegateMainMenuMoreExit = Event<>;
    using DelegateMainMenuMoreCredits = Event<>;
    using DelegateMainMenuMoreSoundOFF = ClassEvent<>;
    using DelegateMainMenuMoreMusicOFF = ClassEvent<>;
    using DelegateMainMenuSito = ClassEvent<>;

    DelegateMainMenuMoreExit OnMainMenuMoreExit;
    DelegateMainMenuMoreCredits OnMainMenuMoreCredits;
    static inline DelegateMainMenuMoreSoundOFF OnMainMenuMoreSoundOFF;
    static inline DelegateMainMenuMoreSoundOFF OnMainMenuMoreSoundON;
    static inline DelegateMainMenuMoreMusicOFF OnMainMenuMoreMusicOFF;
    static inline DelegateMainMenuMoreMusicOFF OnMainMenuMoreMusicON;
    static inline DelegateMainMenuSito OnMainMenuSito;

    Buttons _mainButtons;
    Buttons _altroButtons;
    Buttons _altroNoFacebookButtons;
    Buttons _faqButtons;
    Ref<GameObject> _skinAltro;
    Ref<GameObject> _skinFAQ;
    Template _messageBoxQuestion;
    Ref<KOTRIL_FormMessageBox> _messageBox;

    void OnExit();
    void OnCredits();
    void OnMusicOFF();
    void OnMusicON();
    void OnSfxOFF();
    void OnSfxON();
    void OnExitToWindows();
    void OnFAQ();
    void OnFaqExit();
    void OnFaqAssistenza();
    void OnFaqSitoUfficiale();
    void OnAltro();
    void OnAltroExit();
    void OnMoreGames();
    void OnDeveloper();
    void OnGruppoFacebook();
    void OnSito();

protected:
    void Start() override;

private:
    void HandleQuestion_OnOK();
    void HandleQuestion_OnNO();
};

// One switch button: two visible children and a box collider, shown and pressable only while the audio
// state makes it the one to press. It follows the ON and OFF events of its pair while it is enabled.
class KOTRIL_MainMenuMoreToggle : public Component {
public:
    void Enable();
    void Disable();
    bool Shown() const { return _shown; }

protected:
    // `shows` makes the button appear, `hides` makes it go.
    KOTRIL_MainMenuMoreToggle(ClassEvent<>& shows, ClassEvent<>& hides) : _shows(shows), _hides(hides) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool on);
    bool _shown = true;
    ClassEvent<>& _shows;
    ClassEvent<>& _hides;
};

// Visible while music is on: it switches it off.
class KOTRIL_MainMenuMoreMusicOFF : public KOTRIL_MainMenuMoreToggle {
public:
    KOTRIL_MainMenuMoreMusicOFF()
        : KOTRIL_MainMenuMoreToggle(KOTRIL_MainMenuMore::OnMainMenuMoreMusicON,
                                    KOTRIL_MainMenuMore::OnMainMenuMoreMusicOFF) {}
};
class KOTRIL_MainMenuMoreMusicON : public KOTRIL_MainMenuMoreToggle {
public:
    KOTRIL_MainMenuMoreMusicON()
        : KOTRIL_MainMenuMoreToggle(KOTRIL_MainMenuMore::OnMainMenuMoreMusicOFF,
                                    KOTRIL_MainMenuMore::OnMainMenuMoreMusicON) {}
};
class KOTRIL_MainMenuMoreSoundOFF : public KOTRIL_MainMenuMoreToggle {
public:
    KOTRIL_MainMenuMoreSoundOFF()
        : KOTRIL_MainMenuMoreToggle(KOTRIL_MainMenuMore::OnMainMenuMoreSoundON,
                                    KOTRIL_MainMenuMore::OnMainMenuMoreSoundOFF) {}
};
class KOTRIL_MainMenuMoreSoundON : public KOTRIL_MainMenuMoreToggle {
public:
    KOTRIL_MainMenuMoreSoundON()
        : KOTRIL_MainMenuMoreToggle(KOTRIL_MainMenuMore::OnMainMenuMoreSoundOFF,
                                    KOTRIL_MainMenuMore::OnMainMenuMoreSoundON) {}
};
