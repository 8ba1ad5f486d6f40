/*
 * Brings the local card pictures up to date with the server's list through a state machine that
 * Update advances by one case per frame. The list is fetched or taken from a local setting, its
 * length is compared with the stored one, and the names past the old length are queued and fetched
 * one at a time. Every run ends in Finish or Fail, which set _done, raise an event and destroy the
 * object. The new list is stored only when no picture failed and all were saved, so an incomplete
 * run is repeated from the same position next time.
 */
#include "server/server_download_cards.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "foundation/atomic_file.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/storage/data_folder.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"
#include "server/card_picture_checks.h"

namespace {
constexpr const char* kListFile = "download.bin";
// A stored list longer than this is not a list we wrote.
constexpr std::uint64_t kMaxListBytes = 16u << 20;
}  // namespace

// Reads a length prefix followed by that many bytes of text. The prefix holds seven bits per byte,
// lowest group first, and a set top bit means another byte follows: 0xAC 0x02 gives 44 + (2 << 7)
// = 300. An empty result makes the caller count zero old pictures, so the whole list is fetched
// again.
std::string KOTRIL_ServerDownloadCards::ReadStoredList() {
    auto path = DataFolder::Resolve(kListFile);
    if (!path) return "";
    std::ifstream in(*path, std::ios::binary);
    if (!in) return "";
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint64_t length = 0;
    std::size_t pos = 0;
    for (int shift = 0;; shift += 7) {
        // Shifts 0 to 28 allow five prefix bytes; a sixth, or the end of the file before a closing
        // byte, rejects the file.
        if (pos >= bytes.size() || shift > 28) {
            Log::Warning("The picture list file is cut short; counting it as empty");
            return "";
        }
        auto b = static_cast<unsigned char>(bytes[pos++]);
        length |= std::uint64_t{b & 0x7fu} << shift;
        if (!(b & 0x80)) break;
    }
    // pos never passes bytes.size(), so the subtraction cannot wrap. Comparing this way round also
    // avoids adding pos to a length read from the file.
    if (length > kMaxListBytes || length > bytes.size() - pos) {
        Log::Warning("The picture list file is cut short; counting it as empty");
        return "";
    }
    return bytes.substr(pos, length);
}

bool KOTRIL_ServerDownloadCards::WriteStoredList(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::uint64_t n = text.size();
    // Must mirror the reading loop in ReadStoredList. The body runs at least once, so an empty
    // text still writes one zero byte, which reads back as length 0; 300 is written as 0xAC 0x02.
    do {
        std::uint8_t b = n & 0x7f;
        n >>= 7;
        bytes.push_back(n ? (b | 0x80) : b);
    } while (n);
    bytes.insert(bytes.end(), text.begin(), text.end());
    auto path = DataFolder::Resolve(kListFile);
    std::string error;
    // The checks stop at the first failure and only the write fills error, so the message ends
    // blank when the path or the folder was the trouble.
    if (!path || !DataFolder::Ensure() || !Util_AtomicFile::Write(*path, bytes, &error)) {
        Log::Error("Could not write the picture list file: " + error);
        return false;
    }
    return true;
}

// Takes from each line the text between its leading '@' signs and the next one: "@card1@x" gives
// "card1". Lines without '@' are skipped, which also covers the empty line that splitting "\r\n"
// produces.
std::vector<std::string> KOTRIL_ServerDownloadCards::ReadNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find('@') == std::string::npos) continue;
        std::size_t first = line.find_first_not_of('@');
        if (first == std::string::npos) {
            // A line of nothing but '@' still counts as an entry. The download compares and
            // indexes lists by position, so dropping it would shift the names after it.
            names.emplace_back();
            continue;
        }
        // Without a closing '@' the count comes out larger than the rest of the line, and substr
        // then takes everything to its end.
        names.push_back(line.substr(first, line.find('@', first) - first));
    }
    return names;
}

void KOTRIL_ServerDownloadCards::Awake() {
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    SceneManager::DontDestroyOnLoad(GetGameObject());
}

void KOTRIL_ServerDownloadCards::Start() {
    _states = static_cast<int>(State::kIdle);
}

// Leaves _timeout alone. Callers starting a new item set it themselves, while a retry goes on with
// what is left until its progress moves.
void KOTRIL_ServerDownloadCards::StartTransfer(const std::string& url) {
    _www = Http::Get(url, Http::kMaxPictureBytes);
    _lastProgress = 0;
}

// Call once per frame while the transfer is running. Any change in progress refills the 5 seconds;
// otherwise the frame time is taken off. At 0.5 s per frame without progress the tenth call
// reaches 0 and the eleventh returns true.
bool KOTRIL_ServerDownloadCards::StallOver() {
    float progress = _www->Progress();
    if (progress != _lastProgress)
        _timeout = TIMEOUT;
    else
        _timeout -= Time::deltaTime;
    _lastProgress = progress;
    return _timeout < 0;
}

void KOTRIL_ServerDownloadCards::Update() {
    // Fail puts the state back to kIdle, so without this check a further Update would start the
    // whole download again.
    if (_done) return;
    switch (EnumState()) {
        case State::kIdle:
            _states = static_cast<int>(State::kCheckServer);
            break;
        case State::kCheckServer:
            // A local list replaces only the request for the list; the pictures themselves still
            // come from the server's addresses.
            if (!_downloadFromLocal.empty()) {
                _tempArgs = _downloadFromLocal;
                _images = ReadNames(_tempArgs);
                _states = static_cast<int>(State::kCheckedServer);
            } else {
                StartTransfer(KOTRIL_Urls::kCards);
                _timeout = TIMEOUT;
                _states = static_cast<int>(State::kCheckingServer);
            }
            break;
        case State::kCheckingServer: {
            if (!_www->IsDone()) {
                if (StallOver()) {
                    Log::Error("+ picture list stalled: " + _www->Url());
                    _www.reset();
                    _states = static_cast<int>(State::kError);
                }
                break;
            }
            Log::Reply(_www->Text());
            // Stays empty on a transfer error, so that an error and an empty reply both lead to
            // kError. The text is copied out before the transfer is released.
            std::string text;
            if (!_www->Error().empty())
                Log::Error(_www->Error());
            else
                text = _www->Text();
            _www.reset();
            if (text.empty()) {
                _states = static_cast<int>(State::kError);
                break;
            }
            _tempArgs = text;
            _images = ReadNames(text);
            _states = static_cast<int>(State::kCheckedServer);
            break;
        }
        case State::kCheckedServer: {
            // Only the lengths are compared, so a name changed in place goes unnoticed. With 10
            // stored and 12 listed, _count is 2 and entries 10 and 11 are queued.
            _oldimagescount = static_cast<int>(ReadNames(ReadStoredList()).size());
            _newimagescount = static_cast<int>(_images.size());
            if (_oldimagescount == _newimagescount) {
                _count = 0;
                Log::Info("* no card downloaded");
                DebugConsole::LogWarning("no card downloaded");
            } else {
                _count = _newimagescount - _oldimagescount;
            }
            // A passing value: both ways on overwrite it within this frame, so the switch has no
            // case for it.
            _states = static_cast<int>(State::kDownloadCard);
            if (_count <= 0) {
                Finish();
                break;
            }
            for (int i = _oldimagescount; i < _newimagescount; ++i)
                _urlsToDownload.push_back(
                    {_images[static_cast<std::size_t>(i)],
                     KOTRIL_Urls::kCardsPath + _images[static_cast<std::size_t>(i)] + ".png"});
            _states = static_cast<int>(State::kDownloadNextCard);
            break;
        }
        case State::kDownloadNextCard:
            if (_urlsToDownload.empty()) {
                Finish();
                break;
            }
            _currentItemToDownload = _urlsToDownload.front();
            _urlsToDownload.pop_front();
            _attempts = 0;
            _timeout = TIMEOUT;
            // Counts pictures begun, refused ones included, so the overall bar shows 25% while the
            // first of four is still loading.
            ++_countDownloaded;
            Log::Info("* download: " + _currentItemToDownload._name);
            if (_currentFile)
                _currentFile->SetText(Util_Texts::getText(20012) + _currentItemToDownload._name);
            if (!CardPictureChecks::IsPlainName(_currentItemToDownload._name)) {
                // A name that would leave the data folder is a failed picture, never a path.
                Log::Error("+ refused picture name: " + _currentItemToDownload._name);
                _errors.push_back(_currentItemToDownload._name);
                // The state is unchanged, so the next frame takes the next name; the recorded
                // error makes Finish report failure at the end.
                break;
            }
            StartTransfer(_currentItemToDownload._url);
            _states = static_cast<int>(State::kDownloadingCard);
            break;
        case State::kDownloadingCard: {
            if (_progressBar && _count > 0) {
                float ratio = static_cast<float>(_countDownloaded) / static_cast<float>(_count);
                _progressBar->SetValue(ratio);
                if (_textProgress)
                    _textProgress->SetText(std::to_string(static_cast<int>(ratio * 100)) + "%");
            }
            if (!_www->IsDone()) {
                if (_progressSingleBar) _progressSingleBar->SetValue(_www->Progress());
                // A stall ends the whole run through kError, unlike a picture that cannot be
                // decoded, after which the queue goes on.
                if (StallOver()) {
                    Log::Error("+ picture stalled: " + _currentItemToDownload._name);
                    _errors.push_back(_currentItemToDownload._name);
                    _www.reset();
                    _states = static_cast<int>(State::kError);
                }
                break;
            }
            if (_progressSingleBar) _progressSingleBar->SetValue(0);
            const std::string& name = _currentItemToDownload._name;
            if (!_www->Error().empty()) {
                // _attempts starts at 0 for each picture, so at most three retries follow the
                // first request. The message is logged first because StartTransfer replaces the
                // transfer that holds it.
                if (CardPictureChecks::IsRetriedStatus(*_www, {400}) && _attempts < _MAXATTEMPTS) {
                    Log::Warning("* " + _www->Error() + " " + name);
                    ++_attempts;
                    StartTransfer(_currentItemToDownload._url);
                    break;
                }
                _errors.push_back(name);
                Log::Error("+ " + _www->Error());
                _www.reset();
                _states = static_cast<int>(State::kError);
                break;
            }
            auto picture = CardPictureChecks::DecodePicture(_www->Bytes());
            _www.reset();
            // The two failures end differently: an undecodable picture makes Finish raise the
            // error event, while a failed save still reports success but keeps the old list.
            if (!picture) {
                Log::Error("+ not a picture: " + name);
                _errors.push_back(name);
            } else if (!CardPictureChecks::SavePicture(name, *picture)) {
                _writeFailed = true;
            }
            SceneManager::ReleaseUnusedResources();
            _states = static_cast<int>(State::kDownloadNextCard);
            break;
        }
        case State::kError:
            Fail();
            break;
        default:
            break;
    }
}

void KOTRIL_ServerDownloadCards::Fail() {
    Log::Error("+ Error download file cards");
    DebugConsole::LogError("Error download file cards");
    _states = static_cast<int>(State::kIdle);
    _done = true;
    OnImagesError.Raise();
    Object::Destroy(GetGameObject());
}

// The event is raised before the list is written, so a listener that reads the stored list during
// it still gets the old one.
void KOTRIL_ServerDownloadCards::Finish() {
    _states = static_cast<int>(State::kDownloadedCards);
    _done = true;
    if (!_errors.empty()) {
        OnImagesError.Raise();
    } else {
        OnImagesDownloaded.Raise(_count);
        // A picture that could not be saved must be fetched again next time: keep the old list.
        if (_writeFailed)
            Log::Warning("A picture could not be saved; the picture list is kept as it was");
        else
            WriteStoredList(_tempArgs);
    }
    Object::Destroy(GetGameObject());
}
