#pragma once
// A loopback https game server for the frame loop: the address table points at it and each frame
// polls the transfers (waiting a little on the sockets, so a stepped test sees replies arrive).
#include "foundation/urls.h"
#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "support/fake_server.h"

class OnlineFixture {
public:
    OnlineFixture() : _savedOrigin(KOTRIL_Urls::Origin()) {
        Http::SetTrustedCaFile(FakeServer::CaFile());
        KOTRIL_Urls::SetOrigin(server.BaseUrl());
        _hook =
            Engine::AddHook(FrameHook::kNetworkPoll, [] { Http::WaitAndPoll(Http::RunningCount() ? 5 : 0); });
    }
    ~OnlineFixture() {
        Engine::RemoveHook(_hook);
        KOTRIL_Urls::SetOrigin(_savedOrigin);
        Http::SetTrustedCaFile("");
    }
    OnlineFixture(const OnlineFixture&) = delete;
    OnlineFixture& operator=(const OnlineFixture&) = delete;

    // The path of a server address, as the fake server routes it.
    std::string PathOf(const std::string& url) const { return url.substr(server.BaseUrl().size() - 1); }

    FakeServer server{FakeServer::kHttps};

private:
    std::string _savedOrigin;
    int _hook = -1;
};
