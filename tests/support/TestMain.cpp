// Test entry point: every test program runs headless on the virtual clock.
#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    mx::test::init_test_environment();
    return RUN_ALL_TESTS();
}
