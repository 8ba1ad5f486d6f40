#pragma once
// The developer stage: three player figures and a totem, for taps, selection and the balloon.
class AvatarTestScenes {
public:
    static void Register();
    static void BuildTestStage();
};
