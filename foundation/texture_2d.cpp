/*
 * Writes pictures as PNG files, reads them back and makes sprites of them. A name first goes
 * through DataFolder::Resolve, and one that gives no path goes no further. Load and
 * CreateSpriteFromFile share one reader, which also says why it gave nothing, so that each caller
 * can decide what to report.
 */
#include "foundation/texture_2d.h"

#include <filesystem>

#include "foundation/atomic_file.h"
#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/storage/data_folder.h"

namespace {

enum class LoadFailure { kNone, kRefused, kMissing, kDamaged };

// Sets failure on every path, so callers may pass it uninitialised. Only a decoding failure is
// logged here; a refused name or a missing file is left to the caller.
std::optional<PngImage> LoadFile(const std::string& file, LoadFailure& failure) {
    failure = LoadFailure::kNone;
    const auto path = DataFolder::Resolve(file);
    if (!path) {
        failure = LoadFailure::kRefused;
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        failure = LoadFailure::kMissing;
        return std::nullopt;
    }
    std::string why;
    auto image = Png::ReadFile(*path, &why);
    if (!image) {
        failure = LoadFailure::kDamaged;
        Log::Error("Picture " + file + " does not decode (" + why + ")");
        DebugConsole::LogError("- Error decode texture:" + file + ", " + why);
    }
    return image;
}

}  // namespace

void Util_Texture2D::Save(const std::string& file, const PngImage& texture) {
    std::string why;
    const auto path = DataFolder::Resolve(file);
    if (!path) {
        why = "name refused";
    } else if (!DataFolder::Ensure()) {
        why = "no data folder";
    } else {
        const auto bytes = Png::Encode(texture, &why);
        // The one successful exit: an empty encoding or a failed write falls through to the
        // warning and the event.
        if (!bytes.empty() && Util_AtomicFile::Write(*path, bytes, &why)) return;
    }
    Log::Warning("Picture " + file + " not saved: " + why);
    OnWriteFile.Raise(file);
}

std::optional<PngImage> Util_Texture2D::Load(const std::string& file) {
    LoadFailure failure;
    return LoadFile(file, failure);
}

std::shared_ptr<SpriteFrame> Util_Texture2D::CreateSpriteFromFile(const std::string& file) {
    LoadFailure failure;
    auto image = LoadFile(file, failure);
    if (!image) {
        if (failure == LoadFailure::kMissing)
            DebugConsole::LogError("- Error load texture:" + file + ", from HDD");
        return nullptr;
    }
    return SpriteFrame::FromPicture(Picture::FromImage(std::move(*image)), {0.5f, 0.5f}, kPixelsPerUnit,
                                    file);
}
