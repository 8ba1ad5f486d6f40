/*
 * Gives AVATAR its printable text, its saved form and a random look. Write and Read pass the
 * fields through a Util_File by position, so their lists have to match in order and type. A field
 * added to only one of them would shift every value after it.
 */
#include "foundation/file.h"
#include "platform/engine/random.h"
#include "server/model/server_protocol.h"

std::string KOTRIL_ServerProtocol::AVATAR::ToString() const {
    return "AVATAR:\ngrender:" + std::to_string(_grender) + "\nhead:" + std::to_string(_index_head) +
           "\nlegs:" + std::to_string(_index_legs) + "\nbody:" + std::to_string(_index_body) +
           "\nhair:" + std::to_string(_index_hair) + "\ncolor:" + std::to_string(_index_color) +
           "\ngadget:" + std::to_string(_index_gadget);
}

void KOTRIL_ServerProtocol::AVATAR::Write(Util_File& handle) const {
    handle.Write(_name);
    for (int value : {_id, _exp, _grender, _index_head, _index_body, _index_legs, _index_hair, _index_gadget,
                      _index_color, _challenge_win, _challenge_lose, _challenge_draw})
        handle.Write(value);
    handle.Write(_online);
    handle.Write(_gold);
    handle.Write(_version);
    handle.Write(_isBot);
}

void KOTRIL_ServerProtocol::AVATAR::Read(Util_File& handle) {
    _name = handle.ReadString();
    // Pointers let the loop assign to the members themselves, in the order Write used.
    for (int* value : {&_id, &_exp, &_grender, &_index_head, &_index_body, &_index_legs, &_index_hair,
                       &_index_gadget, &_index_color, &_challenge_win, &_challenge_lose, &_challenge_draw})
        *value = handle.ReadInt32();
    _online = handle.ReadBoolean();
    _gold = handle.ReadBoolean();
    _version = handle.ReadSingle();
    _isBot = handle.ReadBoolean();
    // Cleared explicitly so that an object read into a second time does not keep an earlier value.
    _dungeon = false;
}

void KOTRIL_ServerProtocol::AVATAR::SetRandom() {
    // The upper bounds are excluded: heads and garments 0 to 8, hair 0 to 11, colour 0 to 1, gadget 0 to 3.
    _grender = 1;
    _index_head = Random::Range(0, 9);
    _index_legs = Random::Range(0, 9);
    _index_body = Random::Range(0, 9);
    _index_hair = Random::Range(0, 12);
    _index_color = Random::Range(0, 2);
    _index_gadget = Random::Range(0, 4);
}
