/*
 * Switches the connectivity icon between its online and offline objects as ping events arrive.
 * Start sets the first state from the last known connection, and the two handlers keep it current
 * through Show. In offline mode the icon removes itself.
 */
#include "server/menu_update_wifi.h"

#include "core/model/game_data.h"
#include "platform/engine/game_object.h"
#include "server/server_ping_www.h"

void KOTRIL_MenuUpdateWifi::Start() {
    if (KOTRIL_GameData::OFFLINE) {
        Object::Destroy(GetGameObject());
        return;
    }
    // The events report later pings, so the state at start has to be asked for.
    Show(KOTRIL_ServerPingWWW::IsConnect());
}

void KOTRIL_MenuUpdateWifi::OnEnable() {
    KOTRIL_ServerPingWWW::OnPingDone.Add(this, &KOTRIL_MenuUpdateWifi::HandleOnInternetOnLine);
    KOTRIL_ServerPingWWW::OnPingError.Add(this, &KOTRIL_MenuUpdateWifi::HandleOnInternetOffLine);
}

void KOTRIL_MenuUpdateWifi::OnDisable() {
    KOTRIL_ServerPingWWW::OnPingDone.Remove(this, &KOTRIL_MenuUpdateWifi::HandleOnInternetOnLine);
    KOTRIL_ServerPingWWW::OnPingError.Remove(this, &KOTRIL_MenuUpdateWifi::HandleOnInternetOffLine);
}

void KOTRIL_MenuUpdateWifi::HandleOnInternetOnLine() {
    Show(true);
}

void KOTRIL_MenuUpdateWifi::HandleOnInternetOffLine() {
    Show(false);
}

void KOTRIL_MenuUpdateWifi::Show(bool online) {
    // Either object may be left unset; the other is still switched.
    if (_on) _on->SetActive(online);
    if (_off) _off->SetActive(!online);
}
