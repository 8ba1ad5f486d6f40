/*
 * Runs the picture update as a state machine that Update advances frame by frame. The list comes
 * from _downloadFromLocal or over the network through ListRoutine; Parse turns it into groups, and
 * kNext and kDownloading then alternate, one picture at a time, until the groups run out. Finish
 * ends a completed run and can write the records, while Fail ends a broken-off one without writing
 * them; both raise an event and destroy the object. Bad picture data only marks its group as
 * failed, but a stall or a final transfer error stops the whole run.
 */
#include "server/server_update_cards.h"

#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/xml.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"
#include "server/card_picture_checks.h"
#include "server/game_version.h"
#include "server/skip_update.h"

void KOTRIL_ServerUpdateCards::OnEnable() {
    if (!Util_File::Exists("version", true)) return;
    try {
        if (auto file = Util_File::OpenRead("version", true, false)) {
            _version = file->ReadSingle();
            file->Close(false, false);
        }
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        Log::Warning("version record is cut short: " + e.Message());
    } catch (const Util_FileExceptionErrorMode& e) {
        Log::Warning("version record: " + e.Message());
    }
}

// Static with a Ref, because the object can be destroyed while the request is under way; self is
// tested after each wait before it is used.
Routine KOTRIL_ServerUpdateCards::ListRoutine(Ref<KOTRIL_ServerUpdateCards> self, std::string url) {
    HttpTransfer transfer = Http::Get(url);
    float timeout = TIMEOUT;
    float last = 0;
    // The list gets the same stall watch as the pictures.
    while (!transfer->IsDone()) {
        co_await NextFrame();
        if (!self) co_return;
        float progress = transfer->Progress();
        // The 5 seconds count time without movement, not the whole transfer: a change in progress
        // refills them. A slow list that moves every 4 seconds is not given up, one that stands
        // still for just over 5 is.
        timeout = progress != last ? TIMEOUT : timeout - Time::deltaTime;
        last = progress;
        if (timeout < 0 && !transfer->IsDone()) {
            Log::Error("+ update list stalled: " + url);
            self->_state = State::kError;
            co_return;
        }
    }
    if (!self) co_return;
    if (transfer->Error().empty())
        self->Parse(transfer->Text());
    else {
        Log::Error("+ " + transfer->Error());
        self->_state = State::kError;
    }
}

void KOTRIL_ServerUpdateCards::Parse(const std::string& text) {
    std::string error;
    auto doc = XmlDocument::Parse(text, &error);
    if (!doc) {
        Log::Error("+ update list is not XML: " + error);
        _state = State::kError;
        return;
    }
    // Collected locally and moved into the members only at the end, so a bad entry drops the whole
    // list and leaves no half-read one behind.
    std::deque<ToUpdate> groups;
    int count = 0;
    for (pugi::xml_node group : doc->Root().children("update")) {
        pugi::xml_attribute tag = group.attribute("tag");
        if (!tag) {
            Log::Error("+ update group without a tag");
            _state = State::kError;
            return;
        }
        // Skipped groups are left out of _count too, so the progress bar covers only this run: an
        // applied group of 2 pictures and a new one of 3 give a _count of 3.
        if (KOTRIL_SkipUpdate::Contains(tag.value())) {
            Log::Warning(std::string("*** skip updated ") + tag.value());
            DebugConsole::LogWarning(std::string("*** skip updated ") + tag.value());
            continue;
        }
        ToUpdate item;
        item._tag = tag.value();
        for (pugi::xml_node d : group.children("download")) {
            pugi::xml_attribute file = d.attribute("file");
            pugi::xml_attribute name = d.attribute("tag");
            if (!file || !name) {
                Log::Error("+ update picture without file or tag in group " + item._tag);
                _state = State::kError;
                return;
            }
            item._toDownload.emplace_back(name.value(), file.value());
            ++count;
        }
        groups.push_back(std::move(item));
    }
    _listToUpdate = std::move(groups);
    _count = count;
    _state = State::kStartDownload;
}

// Records the group in two places: KOTRIL_SkipUpdate, whose list Finish writes to disk, and
// _updateDone, which holds this run's groups and decides whether the version is stored.
void KOTRIL_ServerUpdateCards::Apply(ToUpdate& group) {
    // Only a group whose every picture was saved counts as applied, so a failed one is fetched again.
    if (group._failed) return;
    KOTRIL_SkipUpdate::Add(group._tag);
    _updateDone.push_back(group._tag);
}

void KOTRIL_ServerUpdateCards::StartTransfer() {
    _www = Http::Get(_currentFile.second, Http::kMaxPictureBytes);
    _lastProgress = 0;
}

bool KOTRIL_ServerUpdateCards::StallOver() {
    float progress = _www->Progress();
    _timeout = progress != _lastProgress ? TIMEOUT : _timeout - Time::deltaTime;
    _lastProgress = progress;
    return _timeout < 0;
}

void KOTRIL_ServerUpdateCards::Update() {
    if (_done) return;
    switch (_state) {
        case State::kCheckUpdate:
            // Set before Parse, which picks the next state itself; set afterwards, it would
            // overwrite that choice and the run would stay waiting.
            _state = State::kWaiting;
            if (!_downloadFromLocal.empty())
                Parse(_downloadFromLocal);
            else
                StartRoutine(ListRoutine(Ref<KOTRIL_ServerUpdateCards>(this),
                                         KOTRIL_Urls::kCardsPathUpdate + "/update.xml"));
            break;
        case State::kWaiting:
            break;
        case State::kStartDownload:
            _state = State::kNext;
            break;
        case State::kNext: {
            // Groups with nothing to fetch are applied at once.
            while (true) {
                // An emptied group stays current until this next pass, so the result of its last
                // picture is already in _failed when Apply looks at it.
                if (_hasCurrent && _currentUpdate._toDownload.empty()) {
                    Apply(_currentUpdate);
                    _hasCurrent = false;
                }
                if (_hasCurrent) break;
                if (_listToUpdate.empty()) {
                    // The version is stored only when this run applied at least one group. Finish
                    // destroys the object, so the step ends here.
                    Finish(!_updateDone.empty());
                    return;
                }
                _currentUpdate = std::move(_listToUpdate.front());
                _listToUpdate.pop_front();
                _hasCurrent = true;
            }
            _currentFile = _currentUpdate._toDownload.front();
            _currentUpdate._toDownload.pop_front();
            if (_currentFileName) _currentFileName->SetText(Util_Texts::getText(20013) + _currentFile.first);
            // Counted when a picture is taken up, not when it is saved, so refused and failed ones
            // count too. With a _count of 3 the first picture gives 1/3, shown as 33% because the
            // cast cuts off the fraction, and the last shows 100% while it is still loading.
            ++_countDownloaded;
            if (_progressBar && _count > 0) {
                float ratio = static_cast<float>(_countDownloaded) / static_cast<float>(_count);
                _progressBar->SetValue(ratio);
                if (_textProgress)
                    _textProgress->SetText(std::to_string(static_cast<int>(ratio * 100)) + "%");
            }
            _timeout = TIMEOUT;
            _attempts = 0;
            // Name and address come from the list, so both are checked before the request. After a
            // refusal the state stays kNext, and the next frame goes on from there.
            if (!CardPictureChecks::IsPlainName(_currentFile.first) ||
                !CardPictureChecks::IsWebAddress(_currentFile.second)) {
                Log::Error("+ refused picture " + _currentFile.first + " at " + _currentFile.second);
                _errors.push_back(_currentFile.first);
                _currentUpdate._failed = true;
                break;
            }
            StartTransfer();
            _state = State::kDownloading;
            break;
        }
        case State::kDownloading: {
            if (!_www->IsDone()) {
                if (_progressSingleBar) _progressSingleBar->SetValue(_www->Progress());
                if (StallOver()) {
                    Log::Error("+ picture stalled: " + _currentFile.first);
                    _errors.push_back(_currentFile.first);
                    _www.reset();
                    _state = State::kError;
                }
                break;
            }
            if (_progressSingleBar) _progressSingleBar->SetValue(0);
            const std::string& name = _currentFile.first;
            if (!_www->Error().empty()) {
                // _attempts is cleared for each picture in kNext, so one picture gets at most 3
                // repeats, 4 requests in all. Staying in kDownloading makes the next frame watch
                // the new transfer.
                if (CardPictureChecks::IsRetriedStatus(*_www, {400, 404}) && _attempts < _MAXATTEMPTS) {
                    Log::Warning("* " + _www->Error() + " " + name);
                    ++_attempts;
                    StartTransfer();
                    break;
                }
                _errors.push_back(name);
                Log::Error("+ " + _www->Error());
                _www.reset();
                _state = State::kError;
                break;
            }
            auto picture = CardPictureChecks::DecodePicture(_www->Bytes());
            _www.reset();
            if (!picture) {
                Log::Error("+ not a picture: " + name);
                _errors.push_back(name);
                // The run goes on after bad data, but the entry in _errors makes Finish raise
                // OnImagesUpdateError at the end.
                _currentUpdate._failed = true;
            } else {
                Log::Warning("*** updated " + name);
                if (!CardPictureChecks::SavePicture(name, *picture)) _currentUpdate._failed = true;
            }
            SceneManager::ReleaseUnusedResources();
            _state = State::kNext;
            break;
        }
        case State::kError:
            Fail();
            break;
        case State::kDone:
            _done = true;
            Object::Destroy(GetGameObject());
            break;
        default:
            break;
    }
}

void KOTRIL_ServerUpdateCards::Finish(bool storeVersion) {
    _state = State::kDone;
    _done = true;
    if (!_errors.empty()) {
        OnImagesUpdateError.Raise();
    } else {
        OnImagesUpdated.Raise(_count);
        PlayerPrefs::DeleteKey("update.bin");
        const auto& tags = KOTRIL_SkipUpdate::TAG();
        auto file = Util_File::OpenWrite("update.bin", 64);
        // The layout is the one KOTRIL_SkipUpdate reads back: the number of tags, then the tags.
        // TAG holds the earlier groups as well as this run's, so two old tags and one new give 3
        // and then three strings.
        file->Write(static_cast<int>(tags.size()));
        for (const auto& tag : tags) file->Write(tag);
        file->Close(true, false);
    }
    if (storeVersion) {
        auto file = Util_File::OpenWrite("version", 8);
        file->Write(KOTRIL_GameVersion::Version());
        file->Close(true, false);
    }
    Object::Destroy(GetGameObject());
}

void KOTRIL_ServerUpdateCards::Fail() {
    _done = true;
    OnImagesUpdateError.Raise();
    Object::Destroy(GetGameObject());
}
