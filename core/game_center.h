/*
 * Stands in for a game service with calls that return fixed answers or do nothing, so callers need
 * no platform checks. GameCenter is the scene component: its Start registers the first one, keeps
 * it across scenes and connects it to the one GameCenterSingleton. GameCenterAchievements only
 * holds the parts of a display.
 */
#pragma once
// The game-services facade (achievements and leaderboards). This platform has no such service: every
// operation does nothing and the player always counts as authenticated.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Sprite;
class TextMesh;

class GameCenterSingleton {
public:
    struct Achievement {
        std::string id;
        float progress = 0;
    };

    static GameCenterSingleton* Instance();

    bool IsUserAuthenticated() const { return true; }
    // False tells the caller that no progress was recorded; the arguments are ignored.
    bool ReportAchievementProgress(const std::string&, float) { return false; }
    bool AddAchievementProgress(const std::string&, float) { return false; }
    bool IsAchievementComplete(const std::string&) const { return false; }
    // Always null, so a caller must test the result before reading it.
    const Achievement* GetAchievement(const std::string&) const { return nullptr; }
    void Initialize() {}
    void Authenticated() {}
    void ReportScore(long, const std::string&) {}
    void ResetAchievements() {}
    void ShowLeaderboardUI() {}
    void ShowAchievementUI() {}
    void LoadAchievements() {}
    void ProcessAuthentication(bool) {}
    void ProcessLoadedAchievements(const std::vector<Achievement>&) {}
    void ResetAchievementsHandler(bool) {}

    std::vector<Achievement> achievements;
    // These events belong to the class, so handlers can be attached without an instance.
    static inline ClassEvent<> OnUserAuthenticated;
    static inline ClassEvent<> OnUserNotAuthenticated;
    static inline ClassEvent<> OnReportScore;
    static inline ClassEvent<> OnReportScoreFailed;
};

class GameCenter : public Component {
public:
    // Null until the first facade's Start has run.
    static GameCenter* Instance() { return _instance.Get(); }

    // True once Start or InitSocial has set the pointer. A later facade, whose Start returns
    // early, stays false until InitSocial is called on it.
    bool IsAuthenticated() const { return _gamecenterinstance != nullptr; }
    void Authenticate() {}
    void ShowAchievements() {}
    void ReportScore(const std::string&, int) {}
    void ReportProgress(const std::string&, float) {}
    void ResetAchievements() {}
    void ShowLeaderboard() {}
    void Initialize() {}
    void InitSocial() { _gamecenterinstance = GameCenterSingleton::Instance(); }

    void Start() override;

private:
    static inline Ref<GameCenter> _instance;
    // Not owned: it points to a static object that lives until the program ends, so it must not be
    // deleted.
    GameCenterSingleton* _gamecenterinstance = nullptr;
};

class GameCenterAchievements : public Component {
public:
    Ref<Sprite> _banner;
    std::vector<Ref<Sprite>> _icon;
    std::vector<std::string> _ids;
    Ref<TextMesh> _text;
};
