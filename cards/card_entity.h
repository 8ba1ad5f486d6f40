#pragma once
// The on-screen view of one card: finds the face's parts by name under the child "skin", fills them from
// a card record, shows the face or the back, and moves the card through the timed actions of a match.
// Base of the special, black and pack views, which replace most of the virtual operations.
#include <memory>
#include <string>
#include <vector>

#include "cards/card_rotation.h"
#include "core/records/card_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_manager.h"

class Drawable;
class ProgressBar;
class Sprite;
class SpriteRenderer;
class TextMesh;
class TouchItem;
struct SpriteFrame;
class KOTRIL_CardAnimations;
class FX_Popup;
class Util_TweenScale;

class KOTRIL_CardEntity : public Component {
public:
    using CardRef = std::shared_ptr<KOTRIL_CardProperties>;
    enum class Result { kKnow = 0, kSuccessed = 1, kFailed = 2 };
    enum class CardOwner { kPlayer = 0, kCPU = 1 };

    using DelegateDestroyCard = ClassEvent<CardRef>;
    using OnLoaded = Event<KOTRIL_CardEntity*>;
    using DelegateFeedingInAction = ClassEvent<>;

    static inline DelegateDestroyCard OnDestroyCard;
    OnLoaded onLoaded;

    // Template fields.
    bool _isCerbero = false;
    bool _isBlack = false;
    bool _isSpecial = false;
    bool _isBustina = false;
    bool _turned = true;
    bool _testTurn = false;
    bool _testAnimal = false;
    float _speedRotation = 100;
    std::vector<std::shared_ptr<SpriteFrame>> _backgrounds;
    Template _templatePopup;
    std::vector<Template> _templatesAttackFx;
    Template _templateLittleParticle;
    Template _templateStarChange;
    CardOwner _owner = CardOwner::kPlayer;
    CallbackList _onAnimalLoaded;

    // Parts, found by name.
    Ref<GameObject> _objectSkin, _objectAnimal, _objectBackground, _objectCover, _objectSuccessed,
        _objectFailed, _objectNew;
    Ref<GameObject> _attackSkin, _defenceSkin, _powerSkin, _expSkin;
    Ref<GameObject> _objectLocAttackFx, _objectLocAttackFxOpponent;
    Ref<GameObject> _locatorShadownZoomIn, _locatorShadownZoomOut;
    Ref<Sprite> _objectShadow;
    Ref<GameObject> _grenderIcon;
    Ref<GameObject> _objectFeeding, _objectFeedingBreadButton, _objectFeedingWaterButton;
    Ref<ProgressBar> _progressBread, _progressWater;
    bool _enableFeeding = false;
    bool _enableProgressBar = false;
    Ref<TextMesh> _objectAttackValue, _objectName, _objectAttackAdditionalValue, _objectDefenceValue,
        _objectDefenceAdditionalValue, _objectPowerValue, _objectExpValue;
    Ref<TextMesh> _objectAttackLabel, _objectDefenceLabel, _objectPowerLabel, _objectExpLabel;
    Ref<ProgressBar> _progressExpBar;
    Ref<Sprite> _progressExpBarBackground;
    Ref<TextMesh> _progressExpLabel;
    Ref<Sprite> _progressExpBarHighlight;

    CardRef _properties;
    float _rotate = 90;
    int _layer = 1;
    Vector3 _originalScale, _originalPosition;
    CardRotation _originalRotation;
    bool _inAction = false;
    int _currentAttack = 0, _currentDefence = 0;
    int _additionalAttack = 0, _additionalDefence = 0;
    int _decrementAttack = 0, _decrementDefence = 0;
    Ref<KOTRIL_CardEntity> _opponentCard;
    Result _result = Result::kKnow;
    bool _enableForFeedingBread = true;
    bool _enableForFeedingWater = true;
    Ref<GameObject> _buttonDestroy;
    bool _enableDestroyButton = false;
    bool _enableShowInfoButton = false;
    static inline DelegateFeedingInAction OnFeedinInAction;
    int _originalPriority = 0;
    std::vector<std::shared_ptr<SpriteFrame>> _spritesAnimal;
    bool _coverShowed = false;
    Vector3 _actionPosition;
    int oldPriority = 0;
    float _timerDecrementAttackAndDefence = 0;

    static constexpr float _alphaShadowMax = 0.5f;
    static constexpr float _alphaShadowMin = 0.3f;
    static constexpr float kPixelsPerUnit = 40;
    static constexpr Vector3 kPictureScale{0.44f, 0.55f, 0.1f};

    // Virtual operations, in their slot order.
    virtual void SetProperties(CardRef properties);
    virtual void SetPriority(int priority);
    virtual void SetLayer(const std::string& layerName);
    virtual void RestoreAnimal();
    virtual void EnableAnimal(bool value);
    virtual void SetAnimal(CardRef properties, bool changeAnimated);
    virtual void SetBackground(const CardRef& properties);
    virtual void Create(CardRef properties, bool loadAnimal);
    virtual void ShowCover();
    virtual void HideCover();
    virtual void TurnToCover(CardRotation toMult);
    virtual void TurnToAnimal(CardRotation toMult);
    virtual void OnShowElementsAfterTurn() {}
    virtual void OnHideElementsAfterTurn() {}
    virtual void BeginAction(Vector3 start, Vector3 end);
    virtual void EndAction();
    virtual bool IsAction() const;
    // The per-frame refresh the card wrapper calls; here it writes the figures.
    virtual void OnUpdate();

    // Timed actions (card_entity_actions.cpp).
    void Turn(CardRotation toMult);
    void AnimateRotate(CardRotation rotation);
    void ToReducedSize();
    void ToNormalSize();
    void ResetAndMoveToCenter();
    void MoveToOriginalPosition();
    void VibrationSmall();
    void AttackCard(GameObject* cardToAttack, int priority, int attack);
    // The hit of a helper attack on this card: attack -1 queues a drain of perc of attack and defence,
    // any other amount is added to both.
    virtual void RemovePower(KOTRIL_CardEntity* card, float perc, int attack);
    virtual void AddCollisionFX();

    int Power() const;
    void LoadedCover();
    void UnloadedCover() {}
    void EnableRenderConver(bool enable);
    void SetRender(bool value);
    void RemoveShadow();
    void Show();
    int GetPriority() const { return _layer; }
    int OriginalPriority() const { return _originalPriority; }
    void OriginalPriority(int value) { _originalPriority = value; }
    GameObject* ObjectSkin() const { return _objectSkin.Get(); }
    GameObject* ObjectNew() const { return _objectNew.Get(); }
    const CardRef& Properties() const { return _properties; }
    KOTRIL_CardProperties::AAcard_Type Type() const;
    Result result() const { return _result; }
    SpriteRenderer* Animal() const;
    Vector3 OriginalPosition() const { return _originalPosition; }
    Vector3 OriginalScale() const { return _originalScale; }
    void OriginalScale(Vector3 value) { _originalScale = value; }
    // The turn about the vertical axis, which the 2D transform does not carry.
    CardRotation LocalRotation() const { return _localRotation; }
    void SetLocalRotation(CardRotation rotation) { _localRotation = rotation; }
    Vector3 GetSize() const;
    // The world position of the power figure, where the family views' effect flights land; the card's
    // own position on a view without one.
    Vector3 GetPositionPower() const;

    void AddDelegateFromProperties();
    void RemoveDelegateFromProperties();
    void OnStart();
    void Loaded();

    void EnableFeeding();
    void DisableFeeding();
    void ShowDestroyButton();
    void HideDestroyButton();
    void ExpShowProgressBar();
    void ExpHideProgressBar();
    void ShowProgressBar(bool value);
    virtual void UpdateExpBar();
    void ResultSuccessed();
    void ResultFailed();
    void ResultEqual() { ResultSuccessed(); }
    void HideResults();

    // Touch handlers of the feeding and destroy buttons; attached once per view.
    virtual void CallbackFeedingBread();
    virtual void CallbackFeedingWater();
    virtual void CallDestroyCard();

    // Figures and experience (card_entity_feeding.cpp).
    int Attack() const { return _currentAttack; }
    int Defence() const { return _currentDefence; }
    // A negative value stores 0 and takes one off the matching bonus.
    void Attack(int value);
    void Defence(int value);
    int AdditionalAttack() const { return _additionalAttack; }
    int AdditionalDefence() const { return _additionalDefence; }
    // Adds to the bonus (the match's effects stack).
    void AdditionalAttack(int value);
    void AdditionalDefence(int value);
    void AddExperience(float points);
    void AddExperienceNow(float points);
    bool IsAddExperience() const;
    void ResetParameterToCardParameter();
    void Involved();
    void ActivateFeeding();
    void DeActivateFeeding();
    bool IsEnableForFeedingBread() const { return _enableForFeedingBread; }
    bool IsEnableForFeedingWater() const { return _enableForFeedingWater; }
    void SetToFeedingBread();
    void SetToFeedingWater();
    void FeedingUpdate();
    // A bonus as the face shows it: "+n" above 0, the plain number otherwise.
    static std::string SignedText(int value);

    // Clash (card_entity_clash.cpp).
    void Hit(KOTRIL_CardEntity* card);
    void UpdateDecrementAttackAndDefence();
    void SetPosition(Vector3 position);
    void SetRotation(CardRotation rotation);

    // The clash animation's events.
    virtual void OnAttackOpen() {}
    virtual void OnAttackClose() {}
    virtual void OnAttackDone();

    // Record events.
    virtual void HandleNextLevel();
    virtual void HandleNextLevelAttack();
    virtual void HandleNextLevelDefence();
    virtual void HandleAddedExp(int point);
    virtual void HandleEndAddedExpPoints();

    // The name a picture file gets for the record's growth stage and sex.
    static std::string PictureFileName(const KOTRIL_CardProperties& properties);
    // A picture name from outside is used only when it is a plain file name.
    static bool IsPlainPictureName(const std::string& name);
    // Built-in pictures under "cards/"; none when missing or undecodable.
    static std::shared_ptr<SpriteFrame> BuiltInPicture(const std::string& name, Vector2 pivot);
    // Begins decoding the built-in picture `name` on a helper thread, for the BuiltInPicture call to come.
    static void DecodeAhead(const std::string& name);
    // The built-in picture name of a picture file: online up to its first ".", offline less its ".png".
    static std::string PictureStem(const std::string& file);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The finishing step of the build, once the skin's parts exist.
    virtual void __createCard(CardRef properties, bool loadAnimal);
    void SetNameText();
    void FindCommonParts();
    // The shadow toned down and put at its zoomed-in place; needs the locators found first.
    void PlaceShadow();
    // The feeding buttons and bars from the cool-down store, water first.
    void FeedingStateFromStore();
    void BuildTestCard();
    void AttachButtonHandlers();
    // The destroy button and the cover as their flags ask.
    void ApplyDestroyAndCover();
    // The button's touch item when no handler went to it yet, then remembered in attached: a rebuild
    // adds no handler twice, and a button the skin builder made again gets its own.
    static TouchItem* UnattachedTouch(GameObject* button, Ref<TouchItem>& attached);
    // The destroy button stays off while the deck screen asks; the deck screen switches it back on.
    void HandDestroyButtonToDeck();
    void SetPictureSprite(std::shared_ptr<SpriteFrame> sprite);

    // Build and picture routines (card_entity_pictures.cpp).
    Routine __create(CardRef properties, bool loadAnimal);
    Routine __setSpriteAnimal(std::string file);
    Routine __downloadFromServer(std::string fileImage, std::shared_ptr<std::shared_ptr<SpriteFrame>> out);
    Routine __setAnimal(std::string animalpng);
    Routine __restore();

    // Action routines (card_entity_actions.cpp).
    Routine __beginAction(Vector3 start, Vector3 end);
    Routine __endAction();
    Routine __reduceSize();
    Routine __normalSize();
    Routine turnToCover(CardRotation toMult);
    Routine turnToAnimal(CardRotation toMult);
    Routine __animateRotation(CardRotation rot);
    Routine __attackCard(Ref<GameObject> cardToAttack, int priority, int attack);
    Routine __vibrationSmall();
    Routine __resetAndMoveToCenter();
    Routine __moveToOriginalPosition();
    Routine __blinkPower();
    Routine __blinkExp(Ref<TextMesh> text);
    Routine __testTurn();

    GameObject* FindInSkin(const char* path) const;
    void SubscribeAttackAnimation(bool on);
    // A red popup under the parent of a figure, its text left to the caller.
    FX_Popup* LossPopup(const Ref<TextMesh>& figure);
    void StageChanged();

private:
    void FindSkinParts();
    void FindFigureTexts();
    CardRotation _localRotation;
    float _nameCharacterSize = 0;
    Ref<TouchItem> _breadTouch, _waterTouch, _destroyTouch;
    bool _delegatesAttached = false;
    CardRef _delegatesOn;
    // The rest of the running small shake, so a second one keeps it.
    bool _shaking = false;
    int _shakeGeneration = 0;
    Vector3 _shakeRest;
};

// The drawing part of an object: its toolkit sprite, else its plain sprite renderer, else any drawable.
Drawable* CardPartRenderer(GameObject* part);
void SetCardPartOrder(GameObject* part, int order);
// Null-safe drawing order, and layer with order, of one drawable.
void SetCardDrawOrder(Drawable* d, int order);
void MoveCardPartToLayer(Drawable* d, const std::string& layer, int order);
