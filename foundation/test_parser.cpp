/*
 * Parses six samples that differ in separator and length; parsed values are discarded, and a
 * failure is logged without stopping the rest.
 */
#include "foundation/test_parser.h"

#include "foundation/float.h"
#include "platform/engine/log.h"

void TestParser::Start() {
    for (const char* text :
         {"1.2345", "1,2345", "1234.2345", "1234,23456", "123456789.123456789", "123456789,123456789"}) {
        try {
            (void)Float::Parse(text);
        } catch (const std::exception& e) {
            Log::Error(std::string(text) + ": " + e.what());
        }
    }
}
