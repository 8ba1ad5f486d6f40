// The black, special and helper states of a round. For now every one of them passes straight on, as in a
// round where no black, special or helper card acts.
#include "battle/game_arcade.h"

void KOTRIL_GameArcade::StepEffects() {
    using S = State;
    switch (_state) {
        case S::kActionCheckBlackCardCaosLocal:
            _state = S::kActionCheckBlackCardCaosRemote;
            break;
        case S::kActionCheckBlackCardCaosRemote:
            _state = S::kActionChooseCards;
            break;
        case S::kActionCheckBlacksCardPlayer:
            _blackCardsInUse.clear();
            _state = S::kActionCheckSpecialPlayer;
            break;
        case S::kActionCheckSpecialPlayer:
            _state = S::kActionCheckNearSameCardsPlayer;
            break;
        case S::kActionCheckNearSameCardsPlayer:
            _blackCardsInUse = _blackCardsRemote;
            _state = S::kActionCheckBlacksCardOpponent;
            break;
        case S::kActionCheckBlacksCardOpponent:
            _blackCardsInUse.clear();
            _state = S::kActionCheckSpecialOpponent;
            break;
        case S::kActionCheckSpecialOpponent:
            _state = S::kActionCheckNearSameCardsOpponent;
            break;
        case S::kActionCheckNearSameCardsOpponent:
            _state = S::kActionAttack;
            break;
        default:
            // A state of an effect that never started: go back to the round's checks.
            _state = S::kActionCheckSpecialPlayer;
            break;
    }
}
