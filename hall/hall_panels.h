#pragma once
// The hall's panels as templates and the components they put on the hall's own objects: the settings
// panel ("MainMenuMore": main page, "FAQ" and "Altro" pages), the credits roll, the news window, the
// practice-or-play chooser, the crystal message box, the notice banner, the two new-content marks, the
// pulsing buttons and the battle button. Captions come from the text tables when a template is built.
#include "platform/engine/scene_manager.h"

class GameObject;
class KOTRIL_MainMenuController;

namespace HallPanels {
Template Settings();
Template Credits();
Template News();
Template PraticaAndGioca();
Template MessageBoxCrystal();
// The news mark, hidden until the hall shows it: a KOTRIL_NotificaNews with its dot as first child.
GameObject* NewsMark(GameObject* root);
// Gives the hall its panel templates, the banner with its poller, the new-cards mark, the pulsing
// buttons and the battle button's component (after the bar is built).
void Build(GameObject* root, KOTRIL_MainMenuController* hall);
}  // namespace HallPanels
