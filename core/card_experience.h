#pragma once
// The level limits shared by the card record's levelling and the card view's experience bar.
class KOTRIL_CardExperience {
public:
    // Points per level: MAX_POINTS_FOR_LEVEL, or 10 (the key's default) without tuning values.
    static float PointsForLevel();
    // MAX_CARD_LEVEL, or 99 (the key's default) without tuning values.
    static int MaxCardLevel();
    // Longest queue one add may put on the bar, by growth stage.
    static constexpr float kMaxQueuePet = 120;
    static constexpr float kMaxQueueGrown = 20;
    // Seconds between two points of the bar.
    static constexpr float kStepSeconds = 0.025f;
};
