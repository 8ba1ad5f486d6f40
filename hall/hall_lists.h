#pragma once
// Templates of the hall's list forms (challenges, favourites, search, leaderboard) and of their rows. Items
// are named so that tests and the hall reach them by path: "ChallengeForm/Tabs/InCorso",
// "ChallengeForm/List/Content/Anchor", a row's "Skin/Button", "Skin/ButtonDisable", "Skin/User1" ...
#include "platform/engine/scene_manager.h"

class GameObject;

namespace HallLists {
Template ChallengeForm();
Template RowPlayer();
Template RowMatchCombat();
Template RowMatchPending();
Template RowMatchAccept();
Template RowMatchClosed();
// The favourites form ("FavouritesForm/Tabs/Preferiti", ".../Tabs/Cerca", ".../ButtonExit", ".../List/...").
Template FavouritesForm();
// The player search ("SearchForm/Name", ".../ButtonSearch", ".../ButtonExit").
Template SearchForm();
// The leaderboard ("LeaderboardForm/Rank", ".../ButtonExit", ".../List/...") and its row ("Skin/Position",
// "Skin/Name", "Skin/Info", "Skin/Button", "Skin/ButtonDisable").
Template LeaderboardForm();
Template RowClassifica();
// Gives the hall controller on `root` the form and row templates (the question box is the account side's).
void BuildTemplates(GameObject* root);
}  // namespace HallLists
