#pragma once
// The first picture download: reads the server's list of all card pictures, compares its length with
// the list kept from the last complete download and fetches the pictures appended since. One step per
// frame; the object destroys itself after raising its event.
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/net/http.h"

class ProgressBar;
class TextMesh;

class KOTRIL_ServerDownloadCards : public Component {
public:
    enum class State : int {
        kIdle = 0,
        kCheckServer = 1,
        kCheckingServer = 2,
        kCheckedServer = 3,
        kDownloadCard = 4,
        kDownloadingCard = 5,
        kDownloadNextCard = 6,
        kDownloadedCards = 7,
        kError = 8,
    };
    struct ItemToDownload {
        std::string _name;
        std::string _url;
    };
    using DelegateDownloadedImages = ClassEvent<int>;
    using DelegateDownloadedImagesError = ClassEvent<>;
    static inline DelegateDownloadedImages OnImagesDownloaded;
    static inline DelegateDownloadedImagesError OnImagesError;

    static constexpr float TIMEOUT = 5.0f;
    static constexpr int _MAXATTEMPTS = 3;

    static Ref<KOTRIL_ServerDownloadCards> Instance() { return _instance; }
    State EnumState() const { return static_cast<State>(_states); }

    // The picture-list file's text, or "" when it is missing or unreadable.
    static std::string ReadStoredList();
    static bool WriteStoredList(const std::string& text);
    // Picture names of a list text, in order.
    static std::vector<std::string> ReadNames(const std::string& text);

    // Settings.
    std::string _downloadFromLocal;
    Ref<ProgressBar> _progressBar;
    Ref<TextMesh> _textProgress;
    Ref<ProgressBar> _progressSingleBar;
    Ref<TextMesh> _currentFile;

    const std::vector<std::string>& Errors() const { return _errors; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Finish();
    void Fail();
    void StartTransfer(const std::string& url);
    bool StallOver();

    static inline Ref<KOTRIL_ServerDownloadCards> _instance;
    int _states = static_cast<int>(State::kIdle);
    std::vector<std::string> _images;
    std::vector<std::string> _errors;
    std::string _tempArgs;
    int _oldimagescount = 0;
    int _newimagescount = 0;
    int _count = 0;
    int _countDownloaded = 0;
    std::deque<ItemToDownload> _urlsToDownload;
    ItemToDownload _currentItemToDownload;
    HttpTransfer _www;
    float _timeout = TIMEOUT;
    float _lastProgress = 0;
    int _attempts = 0;
    bool _writeFailed = false;
    bool _done = false;
};
