// Captions follow the player's language: the screens below take theirs from the text tables, so an Italian
// player reads them in Italian, whether the scene comes on the road or is started by name.
#include <gtest/gtest.h>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "core/model/game_data.h"
#include "foundation/texts.h"
#include "hall/pieces/message_partita_creata.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/services/device.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// One caption to look up, with the exact wording expected in each language.
struct Caption {
    const char* scene;  // started by name; "" for the match-created message alone
    const char* path;
    const char* english;
    const char* italian;
};

// The input field is tried before the text mesh because its caption is the placeholder, not the
// typed text. The two bracketed results tell a wrong path from an object without text when a
// comparison fails.
std::string Shown(HeadlessDriver& driver, const std::string& path) {
    GameObject* o = driver.Find(path);
    if (!o) return "(missing)";
    if (auto* input = o->GetComponent<TextInput>()) return input->placeholder;
    auto* text = o->GetComponent<TextMesh>();
    return text ? text->text : "(no text)";
}

TEST(Captions, FollowThePlayersLanguage) {
    const Caption cases[] = {
        {"Logos", "Logos/Maker", "a game by the makers", "un gioco dei suoi autori"},
        {"Intro.IT", "Intro/Story", "Once upon a time...", "C'era una volta..."},
        {"Game", "Game/SkipAndWin/Text", "Skip: win", "Salta: vinci"},
        {"Game", "Game/SkipAndLose/Text", "Skip: lose", "Salta: perdi"},
        {"Game", "Game/GameArcade/PopupEsperienza/Text", "Experience", "Esperienza"},
        {"TestDeck", "TestDeck/Collection/Text", "Collection", "Collezione"},
        {"TestDeck", "TestDeck/Choice/Text", "Choose your cards", "Scegli le tue carte"},
        {"TestLogin", "DialogLogin/textUser", "User name", "Nome utente"},
        {"TestLogin", "DialogLogin/chkRememberMe/label", "Remember me", "Ricordami"},
        {"TestLogin", "DialogLogin/btLogin/label", "Login", "Accesso"},
        {"TestLogin", "DialogLogin/btRegister/label", "Register", "Registrati"},
        {"", "MessagePartitaCreata/Text", "Challenge sent!", "Sfida inviata!"},
    };
    for (const bool italian : {false, true}) {
        // Set before the driver boots, so that the text table is read with this language already
        // chosen.
        Device::SetLanguageOverride(italian ? "it" : "en");
        for (const Caption& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (italian ? " (it)" : " (en)"));
            // Statics outlive the driver of the previous row, so each row clears them before
            // building its own. OFFLINE is set after the reset, which therefore cannot undo it.
            ClassEvents::ResetAll();
            KOTRIL_GameData::ResetForTests();
            KOTRIL_GameData::OFFLINE = true;
            HeadlessDriver driver([] { RegisterScenes(); });
            // The match-created message has no scene of its own, so it borrows TestFile, and the
            // text table is added by hand after the boot.
            const std::string scene = *c.scene ? c.scene : "TestFile";
            BootScenes::PrepareStartAt(scene, true);
            ASSERT_TRUE(driver.Boot(scene));
            if (!*c.scene) GameObject::Create("Texts")->AddComponent<Util_Texts>();
            driver.Step(3);
            ASSERT_TRUE(Util_Texts::isParsed());
            // Created only after the table is known to be parsed, since the message takes its
            // caption from it.
            if (!*c.scene) Instantiate(KOTRIL_MessagePartitaCreata::DefaultTemplate());
            // Shown as the screen shows it: the match's end objects wait inactive until their moment.
            for (GameObject* o = driver.Find(c.path); o; o = o->Parent()) o->SetActive(true);
            // Gives the objects just created or switched on two frames to run before their caption
            // is read.
            driver.Step(2);
            EXPECT_EQ(Shown(driver, c.path), italian ? c.italian : c.english);
        }
    }
    // The language override and the statics live outside the drivers, so they are put back for the
    // tests that follow in the same process.
    Device::SetLanguageOverride("");
    ClassEvents::ResetAll();
    KOTRIL_GameData::ResetForTests();
}

}  // namespace
