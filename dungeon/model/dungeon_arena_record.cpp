/*
 * Keeps the arena's progress in two places: a per-player preference flag for a master beaten
 * without a match, and the ladder file for one beaten in a match. Both are keyed by the local
 * player's id. The ladder is read and checked as a whole, changed in memory and written back, so
 * Write and Read must keep the same field order.
 */
#include "dungeon/model/dungeon_arena_record.h"

#include "core/model/game_data.h"
#include "foundation/file.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using Record = KOTRIL_DungeonArenaRecord;

// ---- the match's flag

std::string Record::PlayerId() {
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    return std::to_string(data ? data->IdPlayerLocal() : 0);
}

void Record::DefeatMaster() {
    _destroyMaster = false;
    // The static flag is cleared in any case, but without game data nothing is stored, as PlayerId
    // would give "0" and the flag would land under a player who is not there. For player 42 the
    // key is "42_ArenaDestroyMaster".
    if (!KOTRIL_GameData::Instance()) return;
    PlayerPrefs::SetInt(PlayerId() + "_ArenaDestroyMaster", 1);
    PlayerPrefs::Save();
}

void Record::ResetDefeatMaster() {
    _destroyMaster = false;
    if (!KOTRIL_GameData::Instance()) return;
    PlayerPrefs::SetInt(PlayerId() + "_ArenaDestroyMaster", 0);
    PlayerPrefs::Save();
}

bool Record::CheckDefeatedMaster() {
    return PlayerPrefs::GetInt(PlayerId() + "_ArenaDestroyMaster", 0) != 0;
}

// The order is the count, eight looks, the current index, the master's id, the avatar and eight
// names. An absent master is written as a default avatar, because Read expects one at that place.
void Record::Ladder::Write(Util_File& file) const {
    file.Write(kMasters);
    for (int look : looks) file.Write(look);
    file.Write(current);
    file.Write(masterId);
    if (master)
        master->Write(file);
    else
        Avatar().Write(file);
    for (int name : names) file.Write(name);
}

Record::Ladder Record::Ladder::Read(Util_File& file) {
    const auto bad = [](const std::string& what) {
        throw Util_FileExceptionReadOverBuffer("arena record: " + what);
    };
    Ladder ladder;
    const int count = file.ReadInt32();
    // The arrays have a fixed size, so a record with another count cannot be read into them.
    if (count != kMasters) bad("look count " + std::to_string(count));
    for (int& look : ladder.looks) {
        look = file.ReadInt32();
        if (look < 0 || look >= kLooks) bad("look " + std::to_string(look));
    }
    ladder.current = file.ReadInt32();
    // Counted from 0, so 0 to 7 are valid; the log in StoreMasterBeaten shows it plus one.
    if (ladder.current < 0 || ladder.current >= kMasters)
        bad("current master " + std::to_string(ladder.current));
    ladder.masterId = file.ReadInt32();
    ladder.master = std::make_shared<Avatar>(Avatar::TotemType::kNone);
    ladder.master->Read(file);
    for (int& name : ladder.names) {
        name = file.ReadInt32();
        if (name < 0 || name >= kNames) bad("name " + std::to_string(name));
    }
    return ladder;
}

bool Record::StoreMasterBeaten() {
    // The tag selects the player's own record, so it must be set before the file is opened.
    Util_File::UseTag(PlayerId());
    try {
        auto in = Util_File::OpenRead(kArenaFile, true, false);
        if (!in) {
            Log::Error("*** arena: a master beaten with no stored ladder");
            return false;
        }
        Ladder ladder = Ladder::Read(*in);
        // Already stored: a repeated call succeeds without writing the file again.
        if (ladder.master->_defeat) return true;
        ladder.master->_defeat = true;
        auto out = Util_File::OpenWrite(kArenaFile, 32768);
        ladder.Write(*out);
        out->Close(true, false);
        Log::Info("arena: master " + std::to_string(ladder.current + 1) + " stored beaten");
        return true;
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        // Read throws before the file is opened for writing, so an unreadable ladder is left as it
        // was.
        Log::Error("*** arena: the stored ladder does not read, the win is not stored: " + e.Message());
    }
    return false;
}
