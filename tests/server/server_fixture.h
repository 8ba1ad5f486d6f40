#pragma once
// A dispatcher object, the global state and the loopback server, with every hub event recorded as
// "Event(args)" in the order raised.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model/game_data.h"
#include "foundation/urls.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/net/http.h"
#include "platform/storage/player_prefs.h"
#include "server/server_callback.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"
#include "support/fake_server.h"

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new engine with the global state and the dispatcher, as a run of the game starts.
    void StartRun();
    // Runs frames, waiting on the sockets in between, until cond holds (bounded).
    bool RunUntil(const std::function<bool()>& cond, int maxFrames = 1500);
    // Runs frames until at least n events were recorded.
    bool RunUntilEvents(std::size_t n) {
        return RunUntil([&] { return events.size() >= n; });
    }
    // Runs a few frames more, so that an event that should not come has had its chance.
    void Settle(int frames = 10);

    // The fields of every request to a script, as "name=value&...".
    std::vector<std::string> FormsTo(const std::string& script) const;
    static std::string Script(const std::string& name) { return "/qv/scripts/" + name; }

    void Online() { KOTRIL_GameData::OFFLINE = false; }
    // Offline, with the global state started (it reads the built-in card lists at its start).
    void Offline() {
        KOTRIL_GameData::OFFLINE = true;
        driver->Step(1);
    }
    // Logs a player on without a request.
    void LogOn(int id, const std::string& name = "Tester");

    std::unique_ptr<HeadlessDriver> driver;
    std::unique_ptr<FakeServer> server;
    KOTRIL_ServerControl* control = nullptr;
    KOTRIL_GameData* game = nullptr;
    std::vector<std::string> events;

private:
    void Record();
};

// A deck reply / stored deck with these cards ("id:grender:type" each).
std::string DeckXml(const std::vector<std::string>& cards, bool withCount = true);
// The stored deck's cards as "id:grender:attack" and its count.
std::string DumpStoredDeck(const std::string& text);
