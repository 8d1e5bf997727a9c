#include <gtest/gtest.h>
TEST(MainThread, Placeholder) {}
