/*
 * Clears and sets both variables before each evaluation, so no run sees values left by the last;
 * results are logged without their fraction, and the first exception ends the loop.
 */
#include "foundation/test_xml.h"

#include "foundation/xml.h"
#include "platform/engine/log.h"

void KOTRIL_TestXML::Start() {
    for (int i = 0; i < 10; ++i) {
        Util_XML::ClearAllVariables();
        Util_XML::AddVariables("$expPlayer", 50);
        Util_XML::AddVariables("$ratioUnlock", 0.5f);
        try {
            const float result = Util_XML::ParseMathExpression(_xmlExpression, 1);
            Log::Info(std::to_string(static_cast<int>(result)));
        } catch (const std::exception& e) {
            Log::Error(e.what());
            return;
        }
    }
}
