#pragma once
// The match scenes "Game" and "GameCerbero": the controller with its markers, templates, score plates,
// clash banner, veil, camera shake, loading and exit overlays. They differ only in the cerbero cards.
#include "platform/engine/scene_manager.h"

class GameObject;
class KOTRIL_GameArcade;

namespace GameScene {
// Builds the match scene's objects; returns the controller.
KOTRIL_GameArcade* Build(bool cerbero);
// The match's card templates: a card view of the family with the wrapper the match drives it through.
Template MatchAnimalCard();
Template MatchSpecialCard();
Template MatchBlackCard();
Template MatchCerberoCard(int index);
Template ResultPanel();
// Registers "Game" and "GameCerbero".
void Register();
}  // namespace GameScene
