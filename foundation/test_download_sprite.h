#pragma once
// Developer scene: downloads a picture and keeps it in the data folder under its address's last segment.
#include <string>

#include "platform/engine/component.h"
#include "platform/formats/png.h"

class Test_DownloadSprite : public Component {
public:
    void Start() override;
    void OnDestroy() override;

    // The last path segment of an address, when it is a plain file name; empty otherwise.
    static std::string PlainName(const std::string& url);
    static Routine TestSpriteFromDisk(Ref<Test_DownloadSprite> self, std::string file);

    std::string url;

private:
    void OnDownloaded(std::string address, const PngImage& picture);
};
