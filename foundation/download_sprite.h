#pragma once
// Fetches a picture from a web address and hands it to the subscribers of a class-level event.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/formats/png.h"

class Util_DownloadSprite : public Component {
public:
    // The address as given and the picture; subscribers use or copy the picture during the call.
    using DelegateDownloadTexture2D = ClassEvent<std::string, const PngImage&>;
    static inline DelegateDownloadTexture2D OnDownloadTexture2D;

    // Starts the download on the last downloader that started; nothing without one.
    static void DownloadTexture2D(const std::string& url);
    static Ref<Util_DownloadSprite> Instance() { return _instance; }

    // Raises the event only when a picture arrived; a failed or undecodable transfer is logged.
    Routine Download(std::string tag, std::string url);

    void Start() override { _instance = this; }

private:
    static inline Ref<Util_DownloadSprite> _instance;
};
