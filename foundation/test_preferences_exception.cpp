/*
 * Check builds the text, tries to store it while the label shows the progress, and after two
 * seconds deletes the key whether or not saving worked.
 */
#include "foundation/test_preferences_exception.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"

void Util_TestPreferencesException::Show(const char* text, Color color) {
    if (!_testo) return;
    _testo->SetText(text);
    _testo->SetColor(color);
}

Routine Util_TestPreferencesException::Check(Ref<Util_TestPreferencesException> self) {
    std::string big;
    big.reserve(1 << 20);
    // 65536 times 16 characters is 1,048,576, exactly the 1 << 20 reserved above, so the string
    // never has to grow.
    for (int i = 0; i < 65536; ++i) big += "0123456789abcdef";
    self->Show("Salviamo...", Color::White());
    try {
        PlayerPrefs::SetString("fail", big);
        PlayerPrefs::Save();
        self->Show("Salvato...", Color::White());
    } catch (const std::exception& e) {
        Log::Error(std::string("Got: ") + e.what());
        self->Show("Errore...", Color(1, 0, 0, 1));
    }
    // Nothing after the wait uses self, so it needs no test there.
    co_await WaitForSeconds(2);
    PlayerPrefs::DeleteKey("fail");
}
