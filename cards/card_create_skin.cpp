#include "cards/card_create_skin.h"

void KOTRIL_CardCreateSkin::OnEnable() {
    GameObject* skin = Instantiate(_templateSkin);
    if (!skin) return;
    _skin = skin;
    _prevParent = skin->Parent();
    skin->SetParent(GetGameObject(), false);
    // Local origin only: the face sits on its own card wherever the card is.
    skin->transform.SetLocalPosition(Vector3::Zero());
    skin->transform.SetLocalScale(Vector3::One());
    skin->SetName("skin");
    skin->SetActive(true);
}

void KOTRIL_CardCreateSkin::OnDisable() {
    if (GameObject* skin = _skin.Get()) Object::Destroy(skin);
    _skin = nullptr;
}
