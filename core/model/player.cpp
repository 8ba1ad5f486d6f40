/*
 * Reads and writes the player through the avatar inside the server's record, so the accessors go
 * through Avatar() and cope with it being null. Save and Load keep the id in a small file.
 */
#include "core/model/player.h"

#include "foundation/file.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"

KOTRIL_ServerProtocol::AVATAR* KOTRIL_Player::Avatar() const {
    return _properties ? _properties->_avatar.get() : nullptr;
}

int KOTRIL_Player::GetID() const {
    const auto* avatar = Avatar();
    return avatar ? avatar->_id : -1;
}

void KOTRIL_Player::SetID(int id) {
    auto* avatar = Avatar();
    if (!avatar) {
        Log::Error("KOTRIL_Player::SetID: no player record");
        return;
    }
    avatar->_id = id;
}

std::string KOTRIL_Player::GetName() const {
    const auto* avatar = Avatar();
    return avatar ? avatar->_name : Util_Texts::getText(212);
}

void KOTRIL_Player::SetName(const std::string& name) {
    if (auto* avatar = Avatar()) avatar->_name = name;
}

// Two integers go out in the order Load takes them back: the id, then a zero. Without a record the
// id is -1.
void KOTRIL_Player::Save(const std::string& file) const {
    auto record = Util_File::OpenWrite(file, 32768);
    record->Write(GetID());
    record->Write(0);
    record->Close(true, false);
}

void KOTRIL_Player::Load(const std::string& file) {
    auto* avatar = Avatar();
    if (!avatar) {
        Log::Error("KOTRIL_Player::Load: no player record");
        return;
    }
    try {
        auto record = Util_File::OpenRead(file, true, false);
        if (!record) return;
        // Set before the second read, so if that read throws, the new id stays.
        avatar->_id = record->ReadInt32();
        Log::Info("KOTRIL_Player::Load: " + std::to_string(record->ReadInt32()));
    } catch (const std::exception& e) {
        Log::Error("KOTRIL_Player::Load: " + file + ": " + e.what());
    }
}
