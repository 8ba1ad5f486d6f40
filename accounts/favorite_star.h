#pragma once
// The favourite star on an opponent profile: lit when the shown player is one of the player's favourites.
// Its unlit star adds the player, its lit star removes them after a question. Online the list is the
// server's; offline it is the stored "favourite_bots", the ids one after the other as "#12#40".
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_FormMessageBox;

class KOTRIL_FavoriteStar : public Component {
public:
    using DelegateBeforeDelete = ClassEvent<>;
    using DelegateAfterDelete = ClassEvent<>;
    // The question opens.
    static inline DelegateBeforeDelete OnFavoriteBeforeDelete;
    // The question was answered (OK or NO), or a removal went without question.
    static inline DelegateAfterDelete OnFavoriteAfterDelete;

    // A status request without its reply after this long has failed.
    static constexpr float kStatusTimeout = 2.0f;
    static constexpr const char* kOfflineKey = "favourite_bots";
    // The status check reads at most this many stored entries.
    static constexpr int kOfflineEntries = 100;

    Template _questionTemplate;  // a yes/no box
    Ref<GameObject> _starOn;     // with a press control that removes
    Ref<GameObject> _starOff;    // with a press control that adds
    int _idAvatar = -1;
    Ref<KOTRIL_FormMessageBox> _question;

    // The profile gives the star its player, and the star reads its look: offline from the stored list,
    // online from the server when a player is logged on.
    void SetAvatar(int id);
    bool IsLit() const;

    void AddToFavourite();
    void RemoveFromFavourite();
    void RemoveFromFavouriteWithOutAlert();
    void HandleOnOK();
    void HandleOnNO();

    static Routine __addToFavorite(Ref<KOTRIL_FavoriteStar> self, int avatarID);
    static Routine __deleteToFavorite(Ref<KOTRIL_FavoriteStar> self, int avatarID);
    static Routine __getStatus(Ref<KOTRIL_FavoriteStar> self, int avatarID);

    // The offline list: `id` added at the end unless an entry already holds it; every whole entry of `id`
    // taken out (other text stays); whether one of the first kOfflineEntries entries that read as numbers
    // is `id`.
    static std::string OfflineAdd(const std::string& list, int id);
    static std::string OfflineRemove(const std::string& list, int id);
    static bool OfflineHas(const std::string& list, int id);

    void Start() override;

private:
    void Light(bool lit);
    bool _lookKnown = false;
    void SetRemoveControl(bool enabled);
    void CloseQuestion();
};
