/*
 * Checks the exception types at two stages: a wrong base class stops the build, while wrong
 * message texts fail when the tests run. Message() and what() must give the same text, also after
 * a copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/sysutils/SysUtils.h"

using namespace zc;

static_assert(std::is_base_of_v<std::exception, Exception>);
static_assert(std::is_base_of_v<Exception, EConvertError>);
static_assert(std::is_base_of_v<Exception, EMathError>);
static_assert(std::is_base_of_v<EMathError, EZeroDivide>);
static_assert(std::is_base_of_v<EMathError, EInvalidOp>);
static_assert(std::is_base_of_v<EMathError, EOverflow>);
// A handler for EMathError must let a failed conversion pass by.
static_assert(!std::is_base_of_v<EMathError, EConvertError>);

TEST(SysUtilsExceptions, MathErrorsCarryTheFrameworkMessages) {
  EXPECT_EQ(EZeroDivide().Message(), "Floating point division by zero");
  EXPECT_EQ(EInvalidOp().Message(), "Invalid floating point operation");
  EXPECT_EQ(EOverflow().Message(), "Floating point overflow");
}

TEST(SysUtilsExceptions, WhatAndMessageAgreeAndSurviveCopies) {
  EConvertError original("'x' is not a valid floating point value");
  EConvertError copy = original;
  EXPECT_EQ(copy.Message(), "'x' is not a valid floating point value");
  EXPECT_STREQ(copy.what(), "'x' is not a valid floating point value");
  try {
    // Thrown by value and caught through the standard base, so what() must still reach the derived
    // object's text.
    throw EOverflow();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
}
