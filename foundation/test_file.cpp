/*
 * Writes seven values of mixed types to a file, then opens it again and logs each one. The reads
 * must keep the order and types of the writes, because each call names the type it expects. A
 * write error is logged and the read is still tried.
 */
#include "foundation/test_file.h"

#include "foundation/file.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"

namespace {
const char* BoolText(bool value) {
    return value ? "True" : "False";
}
}  // namespace

void KOTRIL_TestFile::Start() {
    try {
        std::unique_ptr<Util_File> f = Util_File::OpenWrite("testfile.bin", 32768);
        f->Write(1);
        f->Write(9.99f);
        // The explicit std::string matters: a bare literal is a pointer, which C++ converts to
        // bool in preference to std::string.
        f->Write(std::string("test"));
        f->Write(2);
        f->Write(false);
        f->Write(true);
        f->Write(false);
        f->Close(true, false);
    } catch (const Util_FileExceptionErrorMode& e) {
        Log::Error(e.Message());
    }
    try {
        std::unique_ptr<Util_File> f = Util_File::OpenRead("testfile.bin", true, false);
        // A null result is how a file that could not be opened shows here, apart from the
        // exception caught below.
        if (!f) {
            Log::Error("testfile.bin was not stored");
            return;
        }
        Log::Info(Number::Write(f->ReadInt32()));
        Log::Info(Number::Write(f->ReadSingle()));
        Log::Info(f->ReadString());
        Log::Info(Number::Write(f->ReadInt32()));
        Log::Info(BoolText(f->ReadBoolean()));
        Log::Info(BoolText(f->ReadBoolean()));
        Log::Info(BoolText(f->ReadBoolean()));
    } catch (const Util_FileExceptionReadOverBuffer& e) {
        Log::Error(e.Message());
    }
}
