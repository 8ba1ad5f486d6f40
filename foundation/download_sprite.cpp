/*
 * Downloads a picture in a coroutine and publishes it through a class-level event. The static
 * entry starts the coroutine on the registered instance, which waits for the transfer, logs how
 * long it took and then either logs a failure or raises the event.
 */
#include "foundation/download_sprite.h"

#include <cstdio>

#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/net/http.h"

void Util_DownloadSprite::DownloadTexture2D(const std::string& url) {
    if (Util_DownloadSprite* downloader = _instance.Get())
        downloader->StartRoutine(downloader->Download("", url));
}

Routine Util_DownloadSprite::Download(std::string tag, std::string url) {
    (void)tag;
    Log::Info("*** WWW:__update");
    const float started = Time::realtimeSinceStartup;
    HttpTransfer transfer = Http::Get(url, Http::kMaxPictureBytes);
    auto ended = [transfer] { return transfer->IsDone(); };
    co_await WaitUntil(ended);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", Time::realtimeSinceStartup - started);
    Log::Warning(std::string("*** query time: ") + seconds + "sec");
    if (!transfer->Error().empty()) {
        DebugConsole::LogError(transfer->Error());
        Log::Error("Picture download " + url + " failed: " + transfer->Error());
        co_return;
    }
    const auto& image = transfer->Image();
    // Checked after the transfer error: a transfer can succeed and still carry no decodable
    // picture, and the dereference below needs one.
    if (!image) {
        Log::Error("Picture download " + url + " is not a PNG picture");
        co_return;
    }
    OnDownloadTexture2D.Raise(url, *image);
}
