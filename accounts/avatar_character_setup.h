#pragma once
// The paper doll: a player's avatar drawn as seven stacked sprite layers, each picked by name from the
// male or the female collection. It follows the avatar editor's buttons and stores the look on Save.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

class Sprite;
class TextMesh;
class HttpForm;

class KOTRIL_AvatarCharacterSetup : public Component {
public:
    using DelegateSaveError = std::string;
    Event<DelegateSaveError> OnSaveError;

    Ref<Sprite> _character, _braccio, _capelli, _volto, _corpo, _gambe, _extra;
    Ref<Sprite> _characterDark, _braccioDark, _capelliDark, _voltoDark, _corpoDark, _gambeDark, _extraDark;
    std::string collectionMale = "AvatarMale";
    std::string collectionFemale = "AvatarFemale";
    Ref<TextMesh> _nameAvatar;

    int _indexCapelli = -1;
    int _indexVolto = -1;
    int _indexCorpo = -1;
    int _indexGambe = -1;
    int _indexCharacter = -1;
    int _indexExtra = -1;
    int _maxItems = 50;
    int _grender = 1;

    static inline const std::string pathMale = "Avatar/Male";
    static inline const std::string pathFemale = "Avatar/Female";
    std::string path;

    void UpdateAll(int grender, int indexCapelli, int indexVolto, int indexCorpo, int indexGambe,
                   int indexGadget, int indexColor);
    void UpdateAll();
    void UpdateCapelli();
    void UpdateVolto();
    void UpdateCorpo();
    void UpdateGambe();
    void UpdateCharacter();
    void UpdateExtra();
    void UpdatePath();

    void Hide();
    void Show();
    void RemoveCallback();

    void HandleOnButtonCapelli();
    void HandleOnButtonVolto();
    void HandleOnButtonCorpo();
    void HandleOnButtonGambe();
    void HandleOnButtonColore();
    void HandleOnButtonExtra();
    void HandleOnButtonMaschio();
    void HandleOnButtonFemmina();
    void HandleOnButtonSave();

    // "character_07", "character_23": the face portrait's sprite name.
    static std::string FaceSpriteName(int face);
    // The text sent to the server for a look: "1234;@3@17@0@5@2@F@1".
    static std::string SaveParams(int id, int grender, int hair, int face, int body, int legs, int gadget,
                                  int color);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    Routine __start();
    Routine __save();
    void SaveOffline() const;
    void ReadReply(const std::string& reply);
    const std::string& CurrentCollection() const;
    void Draw(const Ref<Sprite>& layer, const Ref<Sprite>& twin, const std::string& name) const;
    void Subscribe();
    void Unsubscribe();
    bool _subscribed = false;
};
