#pragma once
// The transition loaders of the "Fake..." scenes: release what nothing references, collect memory,
// then load the target screen.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_FakeLoader : public Component {
public:
    // The transition a screen loads: its ".IT" variant in the Italian edition when the caller is one
    // that uses variants and the transition has one ("FakeMainMenuDeck", "FakeGame" and
    // "FakeGameCerbero" never do).
    static std::string SceneFor(const std::string& transition, bool withVariant);
    // The shop's way back: "Fake" followed by the page it was opened from, never a variant.
    static std::string ShopBack(const std::string& prevPage) { return "Fake" + prevPage; }

    // The target when the loader has no setting of its own, or it is empty.
    virtual std::string FixedScene() const = 0;
    virtual std::string ToScene() const { return ""; }
    virtual float FirstWait() const { return 0; }

protected:
    void Start() override;

private:
    static Routine Load(Ref<KOTRIL_FakeLoader> self);
};

class KOTRIL_FakeMainMenu : public KOTRIL_FakeLoader {
public:
    std::string _toScene;
    std::string FixedScene() const override { return "MainMenu"; }
    std::string ToScene() const override { return _toScene; }
    static void AddLog(const std::string& text);
    static void didInitialize(bool status);
};

class KOTRIL_FakeMainMenuDeck : public KOTRIL_FakeLoader {
public:
    std::string _toScene;
    std::string FixedScene() const override { return "MainMenuDeck"; }
    std::string ToScene() const override { return _toScene; }
    float FirstWait() const override { return 1; }
};

class KOTRIL_FakeMainMenuDeckManagement : public KOTRIL_FakeLoader {
public:
    std::string _toScene;
    std::string FixedScene() const override { return "MainMenuDeckManagement"; }
    std::string ToScene() const override { return _toScene; }
};

class KOTRIL_FakeGame : public KOTRIL_FakeLoader {
public:
    std::string FixedScene() const override { return "Game"; }
};

class KOTRIL_FakeGameCerbero : public KOTRIL_FakeLoader {
public:
    std::string FixedScene() const override { return "GameCerbero"; }
};

class KOTRIL_FakeShop : public KOTRIL_FakeLoader {
public:
    std::string FixedScene() const override { return "Bazar"; }
};
