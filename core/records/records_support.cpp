/*
 * Plain digits stand for number texts, and no tuning exists.
 */
#include "core/records/records_support.h"

std::string RecordsText::Get(int number) {
    return std::to_string(number);
}

std::optional<RecordsTuning> RecordsTuning::Get() {
    return std::nullopt;
}
