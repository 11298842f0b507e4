/*
 * Passes as soon as the test program builds with these headers.
 */
#include "support/TestSupport.h"
#include "platform/scene/World.h"
TEST(Smoke, Builds) { EXPECT_TRUE(true); }
