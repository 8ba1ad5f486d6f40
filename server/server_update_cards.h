#pragma once
// The picture update: reads the list of tagged picture groups, skips the groups applied before and
// fetches the pictures of the others again, replacing the cached files. One step per frame; the object
// destroys itself after raising its event.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/net/http.h"

class ProgressBar;
class TextMesh;

class KOTRIL_ServerUpdateCards : public Component {
public:
    enum class State : int {
        kIdle = 0,
        kWaiting = 1,
        kCheckUpdate = 2,
        kStartDownload = 3,
        kDownloading = 4,
        kNext = 5,
        kDone = 6,
        kError = 7,
    };
    struct ToUpdate {
        std::string _tag;
        std::deque<std::pair<std::string, std::string>> _toDownload;  // picture name, address
        bool _failed = false;                                         // a picture of it was not saved
    };
    static inline ClassEvent<int> OnImagesUpdated;
    static inline ClassEvent<> OnImagesUpdateError;

    static constexpr float TIMEOUT = 5.0f;
    static constexpr int _MAXATTEMPTS = 3;

    std::string _downloadFromLocal;
    Ref<ProgressBar> _progressBar;
    Ref<TextMesh> _textProgress;
    Ref<ProgressBar> _progressSingleBar;
    Ref<TextMesh> _currentFileName;

    float Version() const { return _version; }
    State GetState() const { return _state; }
    const std::vector<std::string>& UpdateDone() const { return _updateDone; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    static Routine ListRoutine(Ref<KOTRIL_ServerUpdateCards> self, std::string url);
    void Parse(const std::string& text);
    void Apply(ToUpdate& group);
    void Finish(bool storeVersion);
    void Fail();
    bool StallOver();
    void StartTransfer();

    State _state = State::kCheckUpdate;
    std::deque<ToUpdate> _listToUpdate;
    ToUpdate _currentUpdate;
    bool _hasCurrent = false;
    std::pair<std::string, std::string> _currentFile;
    int _count = 0;
    int _countDownloaded = 0;
    HttpTransfer _www;
    float _timeout = TIMEOUT;
    float _lastProgress = 0;
    int _attempts = 0;
    std::vector<std::string> _errors;
    std::vector<std::string> _updateDone;
    float _version = 0;
    bool _done = false;
};
