// A failed store purchase is told in the hall under a caption in the player's language, and its OK gives
// the hall back.
#include <gtest/gtest.h>

#include "core/form_message_box.h"
#include "hall_panel_fixture.h"
#include "platform/toolkit/text_mesh.h"
#include "support/layout_check.h"

namespace {

class HallStoreError : public HallPanelFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(HallStoreError, IsCaptionedInThePlayersLanguageAndItsOKGivesTheHallBack) {
    texts->_defaultLanguage = GetParam();
    OpenHall();
    const std::string caption = std::string(GetParam()) == "it" ? "Errore IAP" : "IAP Error";
    LayoutCheck::StopAtBox(*driver, std::string("hall-store-error-") + GetParam(), {.open = [&] {
        hall->IAP_ErrorPurchase("The store is closed.");
        driver->Step(2);
        ASSERT_TRUE(hall->_messageBox);
        EXPECT_EQ(hall->_messageBox->_caption->text, caption);
    }});
}

INSTANTIATE_TEST_SUITE_P(Editions, HallStoreError, ::testing::Values("en", "it"));

}  // namespace
