#include "battle/game_end_objects.h"

void GameEndObjects::Build(GameObject*) {}
