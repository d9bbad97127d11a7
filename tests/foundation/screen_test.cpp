/*
 * Checks that the main screen bounds start at 375 by 667 points and that setMainScreenBounds
 * changes what mainScreenBounds returns.
 */
#include "platform/foundation/Screen.h"

#include <gtest/gtest.h>

TEST(Screen, DefaultsToAPhoneHeldUprightAndFollowsTheShell) {
    auto bounds = platform::mainScreenBounds();
    EXPECT_EQ(bounds.width, 375.0);
    EXPECT_EQ(bounds.height, 667.0);
    platform::setMainScreenBounds(1024.0, 768.0);
    bounds = platform::mainScreenBounds();
    EXPECT_EQ(bounds.width, 1024.0);
    EXPECT_EQ(bounds.height, 768.0);
}
