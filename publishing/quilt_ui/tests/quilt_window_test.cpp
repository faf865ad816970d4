// quilt_window_test.cpp — placeholder replaced below.
#include <gtest/gtest.h>
