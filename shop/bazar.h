#pragma once
// The frame of the shop scene around the list controller: the back button and the way out to the screen
// that opened the shop, the frame's buttons and the list switched together, an error box that leads out,
// and the replay of failed deck saves when the server is reachable again.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class TouchItem;
class KOTRIL_BazarController;

class KOTRIL_Bazar : public Component {
public:
    Ref<GameObject> _loadingClosing;  // activating it starts the way out
    Template _templatesMessageBox;
    Template _templatesTutorial;
    std::vector<Ref<TouchItem>> _buttons;
    bool _errorJumpToMainMenu = true;
    Ref<KOTRIL_BazarController> _deckController;
    Ref<GameObject> _messageBox;
    Ref<GameObject> _tutorial;
    // The coin counter's store button: it stands on the boxes' layer, over the pack opening's veil, and
    // goes while a pack opens.
    Ref<GameObject> _coinStoreButton;

    // The transition scene back to the screen named by the previous page.
    static std::string ExitScene(const std::string& prevPage);

    // Does nothing while a tutorial, the frame's box or a purchase is under way.
    void OnPressBackButton();
    void OnToMainMenu();
    void Disable();
    void Enable();
    void MessageBox(const std::string& error);
    void HandleMessageBox_OnOK();
    void HandleCardEarnedStart();
    void HandleCardEarnedFinished();
    void HandleTutorial_OnTutorialFinished_Tutorial();
    void HandleServer_OnSavedDeckError(std::string error);
    void HandleServer_OnPingDone();
    void HandleServer_OnPingError() {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _coinStoreButtonShown = false;
    Routine __toMainMenu();
    Routine __waitToExit();
};
