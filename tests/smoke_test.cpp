/*
 * Checks that a null path follows the last counted embedded file.
 */
#include <gtest/gtest.h>

#include "platform/formats/embedded_files.h"

TEST(BuiltInResources, TableIsTerminated) {
    EXPECT_EQ(kotril_embedded::kFiles[kotril_embedded::kFileCount].path, nullptr);
}
