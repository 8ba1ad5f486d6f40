/*
 * Start subscribes to the download event and requests the picture; OnDownloaded then saves what
 * arrives under the name PlainName finds. TestSpriteFromDisk is a separate routine that shows a
 * saved file on the child object "Sprite".
 */
#include "foundation/test_download_sprite.h"

#include "foundation/debug_console.h"
#include "foundation/download_sprite.h"
#include "foundation/texture_2d.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/render/sprite_renderer.h"

// Walks the segments and keeps the last one that is not empty, so "/img/a.png/" still gives
// "a.png".
std::string Test_DownloadSprite::PlainName(const std::string& url) {
    std::string path = url;
    const std::size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        // Starting 3 characters on skips "://" itself, so the slash found is the one that ends the
        // host.
        const std::size_t slash = path.find('/', scheme + 3);
        if (slash == std::string::npos) return "";  // the host alone names no file
        path = path.substr(slash);
    }
    std::string last;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string segment =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!segment.empty()) last = segment;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // These names would point at a folder or into another one instead of naming a file; the empty
    // result makes OnDownloaded save nothing.
    if (last.empty() || last == "." || last == ".." || last.find('\\') != std::string::npos) return "";
    return last;
}

void Test_DownloadSprite::Start() {
    // Subscribed before the request, so that even an immediate answer is heard; OnDestroy undoes
    // it, also after the early returns below.
    Util_DownloadSprite::OnDownloadTexture2D.Add(this, &Test_DownloadSprite::OnDownloaded);
    if (url.empty()) {
        Log::Warning("*** Test_DownloadSprite: no picture address configured");
        return;
    }
    // A prefix test. The added slash keeps a longer host name that merely begins with the origin
    // from matching.
    if (url.rfind(KOTRIL_Urls::Origin() + "/", 0) != 0) {
        Log::Error("*** Test_DownloadSprite: the picture must come from the configured game server");
        return;
    }
    Util_DownloadSprite::DownloadTexture2D(url);
}

void Test_DownloadSprite::OnDestroy() {
    Util_DownloadSprite::OnDownloadTexture2D.Remove(this, &Test_DownloadSprite::OnDownloaded);
}

void Test_DownloadSprite::OnDownloaded(std::string address, const PngImage& picture) {
    DebugConsole::Log("* Downloaded " + address);
    const std::string name = PlainName(address);
    if (name.empty()) {
        Log::Warning("*** Test_DownloadSprite: " + address + " names no plain file; not saved");
        return;
    }
    Util_Texture2D::Save(name, picture);
}

Routine Test_DownloadSprite::TestSpriteFromDisk(Ref<Test_DownloadSprite> self, std::string file) {
    co_await WaitForSeconds(1);
    // The object may have been destroyed during the wait, so the reference is tested before it is
    // used.
    if (!self) co_return;
    std::shared_ptr<SpriteFrame> sprite = Util_Texture2D::CreateSpriteFromFile(file);
    if (!sprite) co_return;  // the console already has the error line
    if (GameObject* holder = self->Find("Sprite")) {
        auto* renderer = holder->GetComponent<SpriteRenderer>();
        if (!renderer) renderer = holder->AddComponent<SpriteRenderer>();
        renderer->sprite = sprite;
    }
    DebugConsole::Log("* Created sprite " + file);
}
