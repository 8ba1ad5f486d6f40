#pragma once
// What the special, black and pack views share: the effect sprites, the title, the info button, the
// loading mark, and the closing steps of their build. The black and pack views also share the usage
// counter, the used label, the cover, the drawing order and the value that flies onto a target card.
#include <string>

#include "cards/card_entity.h"

class KOTRIL_CardBonusEntity : public KOTRIL_CardEntity {
public:
    using DelegateEffectDone = Event<GameObject*, int>;

    DelegateEffectDone OnEffectDone;

    float _fxSpeed = 2;
    Ref<GameObject> _fx1, _fx2;
    Ref<TextMesh> _title;
    Ref<GameObject> _cardToEffect;
    Ref<GameObject> _buttonInfo;

    bool IsAction() const override { return _inAction; }

    void ShowInfoButton();
    void HideInfoButton();
    // Raises the view's own info event.
    virtual void CallInfoCard() = 0;

protected:
    // The first child is the loading mark: up while the skin is built.
    void ShowLoadingMark();
    void HideLoadingMark();
    // The "New" badge among the skin's direct children.
    void FindNewBadge();
    // The info and destroy buttons, hidden until the build decides.
    void FindButtons();
    // Turn, cover, drawing order, scale and buttons as the fields ask, then the touch handlers.
    void FinishFace();

private:
    void SetInfoShown(bool shown);
    void AttachButtonsOnce();
    // The touch items the handlers went to.
    Ref<TouchItem> _infoTouch, _destroyTouch;
};

class KOTRIL_CardCounterEntity : public KOTRIL_CardBonusEntity {
public:
    Ref<TextMesh> _utilizzata, _counter;

    void SetProperties(CardRef properties) override;
    void SetPriority(int priority) override;
    void ShowCover() override;
    void HideCover() override;
    void OnShowElementsAfterTurn() override;
    void OnHideElementsAfterTurn() override;

    void HideCounter();
    void StartCardEffectToGameCard(GameObject* card, Vector3 destination);
    void Hide();
    Sprite* Skin() const;

protected:
    // Looks the face's parts up again under the skin and fills the texts from the record.
    virtual void BindParts() = 0;
    // The parts the two faces name alike; the picture (with the effect sprites below it) is named per face.
    void BindCommonParts(const std::string& picture);
    // Parts, figures from the record, picture, background and the closing steps.
    void FinishBuild();

private:
    // The cover drawn, and the picture with its effect sprites not, or the other way round.
    void SetCoverShown(bool shown);
    void SetEffectsShown(bool shown);
};
