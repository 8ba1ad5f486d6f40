#pragma once
// Developer scene "TestProfiles": the server profile of a hall-list player beside the dungeon profile of
// a stand-in dungeon opponent.
class ProfileTestScenes {
public:
    static void BuildTestProfiles();
    static void OpenDialogs();
    static void Register();
};
