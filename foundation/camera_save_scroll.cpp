/*
 * Writes an object's local position to a file as x, y and z, and reads it back in that same order.
 */
#include "foundation/camera_save_scroll.h"

#include "foundation/file.h"
#include "platform/engine/log.h"

void Util_CameraSaveScroll::Save() {
    auto file = Util_File::OpenWrite(fileName, 32768);
    const Vector3 p = GetTransform().LocalPosition();
    file->Write(p.x);
    file->Write(p.y);
    file->Write(p.z);
    file->Close(true, false);
}

void Util_CameraSaveScroll::Load() {
    if (!Util_File::Exists(fileName, true)) return;
    try {
        auto file = Util_File::OpenRead(fileName, true, false);
        if (!file) return;
        Vector3 p;
        p.x = file->ReadSingle();
        p.y = file->ReadSingle();
        p.z = file->ReadSingle();
        // Set only after all three reads have succeeded, so a record that ends after x or y moves
        // nothing.
        GetTransform().SetLocalPosition(p);
        file->Close(false, false);
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        // A cut record leaves the position where the scene put it.
        Log::Warning("Util_CameraSaveScroll: " + e.Message());
    }
}
