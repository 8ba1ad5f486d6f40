#include "server/dungeon_game_data_loader.h"

#include "core/model/game_data.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/net/http.h"
#include "server/card_picture_checks.h"
#include "server/hall_request.h"

using Data = KOTRIL_DungeonGameData;

namespace {

// The file name as one path segment of an address.
std::string Encoded(const std::string& name) {
    return HttpForm().Add("f", name).Encode().substr(2);
}

}  // namespace

void KOTRIL_DungeonGameDataLoader::Install() {
    Data::Loader = &KOTRIL_DungeonGameDataLoader::Load;
}

void KOTRIL_DungeonGameDataLoader::Load(Data& data) {
    data.StartRoutine(__load(Ref<Data>(&data), data.BeginLoad()));
}

Routine KOTRIL_DungeonGameDataLoader::__load(Ref<Data> self, int serial) {
    Data::Done = false;
    co_await EndOfFrame();
    if (!self || !self->IsLatestLoad(serial)) co_return;  // a later load has taken over
    std::string text;
    bool downloaded = false;
    if (KOTRIL_GameData::OFFLINE) {
        text = self->_dungeonXML;
        Log::Info("*** Downloaded dungeon from LOCAL parameters");
    } else {
        auto reply = std::make_shared<RequestReply>();
        co_await KOTRIL_HallRequest::Get(KOTRIL_Urls::kDungeonFileConfig + "dungeon.xml", reply);
        if (!self || !self->IsLatestLoad(serial)) co_return;
        Log::Info("*** Downloaded dungeon");
        if (reply->error || reply->text.empty()) {
            text = self->_dungeonXML;
            Log::Info("*** Downloaded dungeon from LOCAL parameters");
        } else {
            text = reply->text;
            downloaded = true;
        }
    }
    bool read = self->ReadText(text);
    if (self->_dungeons.empty() && text != self->_dungeonXML) {
        // Without a kind no maze has rooms to show and no mission can end: take the built-in copy, as
        // after a failed transfer.
        Log::Warning("*** dungeon.xml: no dungeon kind read, the built-in copy is loaded");
        read = self->ReadText(self->_dungeonXML);
    }
    if (read) {
        // Each kind's formula loads on its own; Done does not wait for them.
        for (const auto& kind : self->_dungeons)
            if (!kind->_expFile.empty()) self->StartRoutine(__loadFormula(self, kind, kind->_expFile));
    }
    if (downloaded) Log::Info("*** Downloaded dungeon from WWW");
    Data::Done = true;
}

Routine KOTRIL_DungeonGameDataLoader::__loadFormula(Ref<Data> self, std::shared_ptr<Data::Dungeon> kind,
                                                    std::string file) {
    // The name comes from the downloaded document and becomes part of an address.
    const bool plain = CardPictureChecks::IsPlainName(file);
    if (!plain) Log::Warning("*** dungeon: formula file name refused: \"" + file + "\"");
    std::string text;
    bool downloaded = false;
    if (plain && !KOTRIL_GameData::OFFLINE) {
        auto reply = std::make_shared<RequestReply>();
        co_await KOTRIL_HallRequest::Get(KOTRIL_Urls::kDungeonFileConfig + Encoded(file), reply);
        if (!self) co_return;
        if (reply->error) {
            Log::Warning("*** ERRORE caricamento file " + file);
        } else {
            text = reply->text;
            downloaded = true;
        }
    }
    if (!downloaded) text = self->FormulaText(file);
    kind->_xmlComputeExp = text;
    co_await EndOfFrame();
}
