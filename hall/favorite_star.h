#pragma once
// The favourites star on an avatar (stand-in): the avatar it acts on and the two class-level events
// around its removal question. The hall's favourites screen completes it.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_FavoriteStar : public Component {
public:
    using DelegateBeforeDelete = ClassEvent<>;
    using DelegateAfterDelete = ClassEvent<>;
    // The question opens.
    static inline DelegateBeforeDelete OnFavoriteBeforeDelete;
    // The question was answered (OK or NO), or a removal went without question.
    static inline DelegateAfterDelete OnFavoriteAfterDelete;

    int _idAvatar = -1;
};
