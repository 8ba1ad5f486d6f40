/*
 * Draws a figure from sprite layers, each picked by an index, and lets the avatar editor change
 * and save it. The editor's static button events step an index and redraw that layer; the sex
 * chooses the collection all layers are drawn from, so UpdatePath must run before a redraw. For
 * all layers but the gadget a negative index means not set and leaves the layer alone. Saving
 * copies the indices into the local player's record, then either stores them locally or posts
 * them, and both ways end in ReadReply.
 */
#include "accounts/avatar_character_setup.h"

#include "accounts/avatar_setup.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/formats/resources.h"
#include "platform/formats/xml.h"
#include "platform/net/http.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// The offline save writes this entry and __save reads it back as if it were the server's reply.
const char* const kStoredAvatar = "user_avatar";

// The pointer is borrowed from the player's properties, and null if a link on the way is missing,
// so each caller tests it and none should keep it across a wait.
KOTRIL_ServerProtocol::AVATAR* LocalAvatar() {
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player() || !game->Player()->Properties()) return nullptr;
    return game->Player()->Properties()->_avatar.get();
}

// Indices count from 0 but sprite names from 1: hair 0 is "capelli1".
std::string Numbered(const char* prefix, int n) {
    return prefix + std::to_string(n + 1);
}

}  // namespace

// Faces are numbered as they are, without the shift of the other parts, and padded to two digits:
// 7 gives "character_07", 12 gives "character_12".
std::string KOTRIL_AvatarCharacterSetup::FaceSpriteName(int face) {
    return std::string("character_") + (face <= 9 ? "0" : "") + std::to_string(face);
}

// The order in the string is id, hair, face, body, legs, gadget, sex, colour, so the sex moves
// from second argument to next to last. For id 42, sex 2, hair 3, face 7, body 1, legs 0, gadget
// 4, colour 2 the result is "42;@3@7@1@0@4@F@2".
std::string KOTRIL_AvatarCharacterSetup::SaveParams(int id, int grender, int hair, int face, int body,
                                                    int legs, int gadget, int color) {
    return std::to_string(id) + ";@" + std::to_string(hair) + "@" + std::to_string(face) + "@" +
           std::to_string(body) + "@" + std::to_string(legs) + "@" + std::to_string(gadget) +
           (grender == 2 ? "@F" : "@M") + "@" + std::to_string(color);
}

// ---- drawing ----

void KOTRIL_AvatarCharacterSetup::UpdateAll(int grender, int indexCapelli, int indexVolto, int indexCorpo,
                                            int indexGambe, int indexGadget, int indexColor) {
    _grender = grender;
    _indexCapelli = indexCapelli;
    _indexVolto = indexVolto;
    _indexCorpo = indexCorpo;
    _indexGambe = indexGambe;
    _indexExtra = indexGadget;
    _indexCharacter = indexColor;
    // The collection has to follow the new sex before anything is drawn, or the layers would come
    // from the old one.
    UpdatePath();
    UpdateAll();
}

void KOTRIL_AvatarCharacterSetup::UpdateAll() {
    UpdateCapelli();
    UpdateVolto();
    UpdateCorpo();
    UpdateGambe();
    UpdateCharacter();
    UpdateExtra();
}

// Only 2 selects the female path; any other value, an unset one included, selects the male.
void KOTRIL_AvatarCharacterSetup::UpdatePath() {
    path = _grender == 2 ? pathFemale : pathMale;
}

// Decided by `path` and not by _grender, so a change of sex has no effect on the drawing until
// UpdatePath has run.
const std::string& KOTRIL_AvatarCharacterSetup::CurrentCollection() const {
    return path == pathMale ? collectionMale : collectionFemale;
}

// A layer and its dark twin always show the same picture. Either may be missing from a figure.
void KOTRIL_AvatarCharacterSetup::Draw(const Ref<Sprite>& layer, const Ref<Sprite>& twin,
                                       const std::string& name) const {
    if (layer) layer->SetSprite(CurrentCollection(), name);
    if (twin) twin->SetSprite(CurrentCollection(), name);
}

void KOTRIL_AvatarCharacterSetup::UpdateCapelli() {
    if (_indexCapelli < 0) return;
    Draw(_capelli, _capelliDark, Numbered("capelli", _indexCapelli));
}

void KOTRIL_AvatarCharacterSetup::UpdateVolto() {
    if (_indexVolto < 0) return;
    Draw(_volto, _voltoDark, FaceSpriteName(_indexVolto));
    // The face also names the figure: face 7 takes text 11007.
    if (_nameAvatar) _nameAvatar->SetText(Util_Texts::getText(11000 + _indexVolto));
}

void KOTRIL_AvatarCharacterSetup::UpdateCorpo() {
    if (_indexCorpo < 0) return;
    Draw(_corpo, _corpoDark, Numbered("corpo", _indexCorpo));
}

void KOTRIL_AvatarCharacterSetup::UpdateGambe() {
    if (_indexGambe < 0) return;
    Draw(_gambe, _gambeDark, Numbered("gambe", _indexGambe));
}

// One index drives both the body and the arm, so the two cannot drift apart in colour.
void KOTRIL_AvatarCharacterSetup::UpdateCharacter() {
    if (_indexCharacter < 0) return;
    Draw(_character, _characterDark, Numbered("character", _indexCharacter));
    Draw(_braccio, _braccioDark, Numbered("braccio", _indexCharacter));
}

void KOTRIL_AvatarCharacterSetup::UpdateExtra() {
    // The gadget has no "not set": -1 draws extra0. Its twin always comes from the male collection.
    if (!_extra) return;
    const std::string name = Numbered("extra", _indexExtra);
    _extra->SetSprite(CurrentCollection(), name);
    if (_extraDark) _extraDark->SetSprite(collectionMale, name);
}

// Turns off the renderers alone. Objects and indices stay, so layers may still be changed while
// hidden and Show brings back the latest state.
void KOTRIL_AvatarCharacterSetup::Hide() {
    for (const Ref<Sprite>* s :
         {&_character, &_braccio, &_capelli, &_volto, &_corpo, &_gambe, &_extra, &_characterDark,
          &_braccioDark, &_capelliDark, &_voltoDark, &_corpoDark, &_gambeDark, &_extraDark})
        if (*s) (*s)->rendererEnabled = false;
}

void KOTRIL_AvatarCharacterSetup::Show() {
    // Every layer comes back, not the face alone: a figure hidden and shown again stays whole.
    for (const Ref<Sprite>* s :
         {&_character, &_braccio, &_capelli, &_volto, &_corpo, &_gambe, &_extra, &_characterDark,
          &_braccioDark, &_capelliDark, &_voltoDark, &_corpoDark, &_gambeDark, &_extraDark})
        if (*s) (*s)->rendererEnabled = true;
}

// ---- lifecycle and the editor ----

void KOTRIL_AvatarCharacterSetup::Start() {
    StartRoutine(__start());
}

Routine KOTRIL_AvatarCharacterSetup::__start() {
    // Waiting for the end of the frame gives others the chance to set the indices first; what they
    // set is kept below.
    co_await EndOfFrame();
    const bool noGame = KOTRIL_GameData::Instance() == nullptr;
    const auto* record = LocalAvatar();
    // Fills an index only while it is negative. Without game data the part is random, with a local
    // record it comes from there, and with game data but no record it stays unset.
    auto fill = [&](int& field, int fromRecord, int randomMax) {
        if (field >= 0) return;
        if (noGame)
            field = Random::Range(0, randomMax + 1);
        else if (record)
            field = fromRecord;
    };
    const int maxPart = _maxItems - 2;
    // The -1 passed when there is no record is never stored, since `fill` uses it only if the
    // record exists.
    fill(_indexCapelli, record ? record->_index_hair : -1, maxPart);
    fill(_indexVolto, record ? record->_index_head : -1, maxPart);
    fill(_indexCorpo, record ? record->_index_body : -1, maxPart);
    fill(_indexGambe, record ? record->_index_legs : -1, maxPart);
    fill(_indexExtra, record ? record->_index_gadget : -1, maxPart);
    // The colour has its own small limit, independent of _maxItems.
    fill(_indexCharacter, record ? record->_index_color : -1, 1);
    UpdatePath();
    UpdateAll();
}

void KOTRIL_AvatarCharacterSetup::OnEnable() {
    Subscribe();
}

void KOTRIL_AvatarCharacterSetup::OnDisable() {
    Unsubscribe();
}

// Lets an owner cut the figure off from the editor while it stays enabled. The later OnDisable
// then finds nothing to remove.
void KOTRIL_AvatarCharacterSetup::RemoveCallback() {
    Unsubscribe();
}

void KOTRIL_AvatarCharacterSetup::Subscribe() {
    // The flag keeps a repeated call from registering the handlers twice, which could make one
    // press step an index twice.
    if (_subscribed) return;
    _subscribed = true;
    using C = KOTRIL_AvatarCharacterSetup;
    KOTRIL_AvatarSetup::OnButtonCapelli.Add(this, &C::HandleOnButtonCapelli);
    KOTRIL_AvatarSetup::OnButtonColore.Add(this, &C::HandleOnButtonColore);
    KOTRIL_AvatarSetup::OnButtonCorpo.Add(this, &C::HandleOnButtonCorpo);
    KOTRIL_AvatarSetup::OnButtonExtra.Add(this, &C::HandleOnButtonExtra);
    KOTRIL_AvatarSetup::OnButtonFemmina.Add(this, &C::HandleOnButtonFemmina);
    KOTRIL_AvatarSetup::OnButtonGambe.Add(this, &C::HandleOnButtonGambe);
    KOTRIL_AvatarSetup::OnButtonMaschio.Add(this, &C::HandleOnButtonMaschio);
    KOTRIL_AvatarSetup::OnButtonVolto.Add(this, &C::HandleOnButtonVolto);
    KOTRIL_AvatarSetup::OnButtonSave.Add(this, &C::HandleOnButtonSave);
}

// Must name the same events and handlers as Subscribe. One left out would keep a static event
// pointing at a figure that may be gone.
void KOTRIL_AvatarCharacterSetup::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    using C = KOTRIL_AvatarCharacterSetup;
    KOTRIL_AvatarSetup::OnButtonCapelli.Remove(this, &C::HandleOnButtonCapelli);
    KOTRIL_AvatarSetup::OnButtonColore.Remove(this, &C::HandleOnButtonColore);
    KOTRIL_AvatarSetup::OnButtonCorpo.Remove(this, &C::HandleOnButtonCorpo);
    KOTRIL_AvatarSetup::OnButtonExtra.Remove(this, &C::HandleOnButtonExtra);
    KOTRIL_AvatarSetup::OnButtonFemmina.Remove(this, &C::HandleOnButtonFemmina);
    KOTRIL_AvatarSetup::OnButtonGambe.Remove(this, &C::HandleOnButtonGambe);
    KOTRIL_AvatarSetup::OnButtonMaschio.Remove(this, &C::HandleOnButtonMaschio);
    KOTRIL_AvatarSetup::OnButtonVolto.Remove(this, &C::HandleOnButtonVolto);
    KOTRIL_AvatarSetup::OnButtonSave.Remove(this, &C::HandleOnButtonSave);
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonCapelli() {
    // Runs through 0 to 12 and starts over. An unset -1 steps to 0, so the first press already
    // gives a valid part.
    if (++_indexCapelli > 12) _indexCapelli = 0;
    UpdateCapelli();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonVolto() {
    // From a record's face 0 the step would give -1, a face no client can draw: wrap anything below 1.
    if (--_indexVolto < 1) _indexVolto = _maxItems;
    UpdateVolto();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonGambe() {
    // The legs button steps the face forward; the face button steps it back.
    if (++_indexVolto > _maxItems) _indexVolto = 1;
    UpdateVolto();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonCorpo() {
    // Zero-based, 0 to _maxItems - 1, while the face runs from 1 to _maxItems.
    if (++_indexCorpo >= _maxItems) _indexCorpo = 0;
    UpdateCorpo();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonColore() {
    // Three colours, 0 to 2.
    if (++_indexCharacter > 2) _indexCharacter = 0;
    UpdateCharacter();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonExtra() {
    // Five gadgets, 0 to 4.
    if (++_indexExtra > 4) _indexExtra = 0;
    UpdateExtra();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonMaschio() {
    _grender = 1;
    // The sex goes into the player's record at once, whereas the other parts wait for a save. The
    // whole figure is redrawn because every layer comes from the collection of the sex.
    if (auto* record = LocalAvatar()) record->_grender = _grender;
    UpdatePath();
    UpdateAll();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonFemmina() {
    _grender = 2;
    if (auto* record = LocalAvatar()) record->_grender = _grender;
    UpdatePath();
    UpdateAll();
}

void KOTRIL_AvatarCharacterSetup::HandleOnButtonSave() {
    StartRoutine(__save());
}

// ---- saving ----

Routine KOTRIL_AvatarCharacterSetup::__save() {
    DebugConsole::Log("*** WWW:__save");
    auto* record = LocalAvatar();
    if (!record) co_return;
    // The record takes the new look before anything is sent, so the local player keeps it even
    // when the request fails.
    record->_grender = _grender;
    record->_index_body = _indexCorpo;
    record->_index_color = _indexCharacter;
    record->_index_gadget = _indexExtra;
    record->_index_hair = _indexCapelli;
    record->_index_head = _indexVolto;
    record->_index_legs = _indexGambe;

    // Offline there is no wait: the stored document is read back and checked by the same code as a
    // server reply.
    if (KOTRIL_GameData::OFFLINE) {
        SaveOffline();
        ReadReply(PlayerPrefs::GetString(kStoredAvatar));
        co_return;
    }

    const std::string url = KOTRIL_Urls::kAvatarUpdate;
    co_await EndOfFrame();

    // The game data is fetched again after the wait, as it may have gone meanwhile. A player
    // without a valid id sends nothing.
    auto* game = KOTRIL_GameData::Instance();
    const int id = game && game->Player() ? game->Player()->GetID() : -1;
    if (id < 0) co_return;
    HttpForm form;
    form.Add("params", SaveParams(id, _grender, _indexCapelli, _indexVolto, _indexCorpo, _indexGambe,
                                  _indexExtra, _indexCharacter));
    const float started = Time::realtimeSinceStartup;
    HttpTransfer transfer = Http::Post(url, form);
    co_await *transfer;

    DebugConsole::LogWarning("*** query time: " + Number::Write(Time::realtimeSinceStartup - started) +
                             "sec");
    // A failed transfer reports its own error and stops here, as there is no reply worth parsing.
    if (!transfer->Error().empty()) {
        if (!OnSaveError.Empty()) OnSaveError.Raise(transfer->Error());
        DebugConsole::LogError(transfer->Error());
        Log::Error("KOTRIL_AvatarCharacterSetup: " + transfer->Error());
        co_return;
    }
    ReadReply(transfer->Text());
}

// Works on the stored document and overwrites only the avatar's attributes, so anything else kept
// in it survives the save.
void KOTRIL_AvatarCharacterSetup::SaveOffline() const {
    auto doc = XmlDocument::Parse(PlayerPrefs::GetString(kStoredAvatar));
    if (!doc || std::string(doc->Root().name()) != "result") {
        // Unreadable: start again from the built-in document (its counts are lost either way).
        Log::Warning("KOTRIL_AvatarCharacterSetup: stored avatar unreadable, rebuilt from the built-in one");
        // A missing built-in document falls back to an empty result, and so does one that does not
        // parse, so `doc` is valid from here on.
        doc = XmlDocument::Parse(Resources::LoadText("Xmls/avatar_user").value_or("<result/>"));
        if (!doc) doc = XmlDocument::Parse("<result/>");
    }
    pugi::xml_node result = doc->Root();
    pugi::xml_node avatar = result.child("avatar");
    // The element is added once; later saves find it and update it in place.
    if (!avatar) avatar = result.append_child("avatar");
    XmlAttr::Set(avatar, "avatar_face", _indexVolto);
    XmlAttr::Set(avatar, "avatar_dressup", _indexCorpo);
    XmlAttr::Set(avatar, "avatar_dressdown", _indexGambe);
    XmlAttr::Set(avatar, "avatar_gadget", _indexExtra);
    XmlAttr::Set(avatar, "avatar_hair", _indexCapelli);
    XmlAttr::Set(avatar, "avatar_color", _indexCharacter);
    XmlAttr::Set(avatar, "avatar_sex", _grender == 1 ? "M" : "F");
    PlayerPrefs::SetString(kStoredAvatar, doc->ToString());
    PlayerPrefs::Save();
}

// Reports failures only: a good save raises no event. Text that is not XML raises "Save error!",
// and a root other than "result" is ignored.
void KOTRIL_AvatarCharacterSetup::ReadReply(const std::string& reply) {
    DebugConsole::Log(reply);
    auto doc = XmlDocument::Parse(reply);
    if (!doc) {
        DebugConsole::LogError("Error in xml: " + reply);
        // The log gets an excerpt, the debug console the whole reply.
        Log::Error("Error in xml: " + Log::Excerpt(reply));
        if (!OnSaveError.Empty()) OnSaveError.Raise("Save error!");
        return;
    }
    pugi::xml_node result = doc->Root();
    if (std::string(result.name()) != "result") return;
    pugi::xml_node error = result.child("error");
    if (!error) return;
    const auto id = XmlAttr::Int(error, "id");
    // Only a negative id counts as a failure: -1 raises the event, while 0, a positive number or
    // an id that cannot be read does not.
    if (!OnSaveError.Empty() && id.Ok() && id.value < 0) OnSaveError.Raise("Errore salvataggio Avatar");
}
