// Tests over the demo's main form on a fresh headless backend, with '.' as the decimal
// separator; the form is freed again after each test.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/DemoScene.h"

class DemoTest : public ::testing::Test, public TDemoScene {};
