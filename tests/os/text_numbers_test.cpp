// Numbers to text and back: the integer syntax, hexadecimal, grouping, flags, reals
// with fixed decimals, byte order and the numeric helpers.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "os/text.h"
#include "support/ci_requirements.h"

TEST(TextToInt, DocumentedCases) {
  struct { const char* text; int32_t want; } cases[] = {
      // The documented cases.
      {"  -42", -42}, {"$FF", 255}, {"0x10", 16}, {"%101", 5}, {"12 ", 0}, {"2147483648", 0},
      // Blanks, tabs and signs.
      {"42", 42}, {"\t 7", 7}, {"+7", 7}, {"-0", 0}, {"0", 0}, {"007", 7},
      {"- 5", 0}, {"+-5", 0}, {"--5", 0}, {" ", 0}, {"", 0}, {"+", 0}, {"-", 0},
      // Every base prefix, letters in either case.
      {"$ff", 255}, {"$1F", 31}, {"x1f", 31}, {"X1F", 31}, {"0X1f", 31}, {"&17", 15}, {"%0", 0},
      {"-$FF", -255}, {"-0x10", -16}, {"+%11", 3},
      // Prefix without digits, digits of the wrong base, junk.
      {"$", 0}, {"0x", 0}, {"%", 0}, {"&", 0}, {"%102", 0}, {"&8", 0}, {"$G", 0}, {"12abc", 0},
      {"1.5", 0}, {"1e3", 0}, {"$-5", 0}, {"0x 5", 0}, {"1,000", 0},
      // Decimal range: exactly int32, nothing more.
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"-2147483649", 0},
      {"99999999999999999999", 0}, {"0000000000000000000012", 12},
      // Hexadecimal, binary, octal: 32 bits, wrapped into the signed range; more bits are 0.
      {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN}, {"$7FFFFFFF", INT32_MAX}, {"$100000000", 0},
      {"-$80000000", INT32_MIN}, {"-$FFFFFFFF", 1}, {"%11111111111111111111111111111111", -1},
      {"%111111111111111111111111111111111", 0}, {"&37777777777", -1}, {"&40000000000", 0},
      {"$00000000000000FF", 255},
  };
  for (auto& c : cases) EXPECT_EQ(text_to_int(c.text), c.want) << '"' << c.text << '"';
}

TEST(TextToInt, CheckedVariantsTellFailureFromZero) {
  int32_t v = 99;
  EXPECT_TRUE(text_to_int_checked("0", v));
  EXPECT_EQ(v, 0);
  v = 99;
  EXPECT_FALSE(text_to_int_checked("zero", v));
  EXPECT_EQ(v, 0);

  uint32_t u = 7;
  EXPECT_TRUE(text_to_uint32_checked("4294967295", u));
  EXPECT_EQ(u, 4294967295u);
  EXPECT_TRUE(text_to_uint32_checked("$FFFFFFFF", u));
  EXPECT_EQ(u, 4294967295u);
  EXPECT_FALSE(text_to_uint32_checked("4294967296", u));
  EXPECT_EQ(u, 0u);
  EXPECT_FALSE(text_to_uint32_checked("-1", u));
  EXPECT_FALSE(text_to_uint32_checked("-0", u));
  EXPECT_TRUE(text_to_uint32_checked(" +300", u));
  EXPECT_EQ(u, 300u);
}

// Only a decimal number beyond the int32 range changes: it gives the end of the range on its side.
TEST(TextToInt, SaturatedVariantKeepsTheSideOfADecimalBeyondTheRange) {
  struct { const char* text; int32_t want; } cases[] = {
      {"99999999999", INT32_MAX}, {" \t+2147483648", INT32_MAX}, {"-2147483649", INT32_MIN},
      {"-99999999999999999999", INT32_MIN}, {"2147483647", INT32_MAX}, {"-42", -42}, {"$FF", 255},
      {"$100000000", 0}, {"99999999999 ", 0}, {"9999999999x", 0}, {"-", 0}, {"", 0}, {"1e30", 0},
  };
  for (auto& c : cases) EXPECT_EQ(text_to_int_saturated(c.text), c.want) << '"' << c.text << '"';
}

TEST(TextToInt, NeverReadsBeyondTheView) {
  // A view into a longer buffer: the digits after it are not part of the number.
  const char buf[] = "12345";
  EXPECT_EQ(text_to_int(std::string_view(buf, 2)), 12);
  const char hex[] = "$FF00";
  EXPECT_EQ(text_to_int(std::string_view(hex, 3)), 255);
}

TEST(TextToReal, Syntax) {
  struct { const char* text; float want; bool ok; } cases[] = {
      {"2.5", 2.5f, true}, {"1e3", 1000.0f, true}, {"2,5", 0, false}, {"1.", 1.0f, true},
      {".5", 0.5f, true}, {"-.5", -0.5f, true}, {"+3", 3.0f, true}, {" \t4.25", 4.25f, true},
      {"1E-2", 0.01f, true}, {"1e+2", 100.0f, true}, {"-0", -0.0f, true},
      {".", 0, false}, {"", 0, false}, {"e5", 0, false}, {"1e", 0, false}, {"1e+", 0, false},
      {"2.5 ", 0, false}, {"0x10", 0, false}, {"inf", 0, false}, {"nan", 0, false},
      {"1..2", 0, false}, {"--1", 0, false},
      // Beyond the single range: overflow is refused, underflow gives zero.
      {"1e39", 0, false}, {"-1e300", 0, false}, {"1e99999", 0, false},
      {"1e-50", 0.0f, true}, {"1e-99999", 0.0f, true}, {"3.4028235e38", 3.4028235e38f, true},
  };
  for (auto& c : cases) {
    float f = 123;
    EXPECT_EQ(text_to_real_checked(c.text, f), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(f, c.want) << '"' << c.text << '"';
  }
}

TEST(TextToReal, IgnoresTheLocale) {
  // A German locale writes "2,5"; the settings files always use '.'.
  if (missing_requirement(!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), "the de_DE.UTF-8 locale"))
    GTEST_SKIP() << "no de_DE locale";
  float f;
  EXPECT_TRUE(text_to_real_checked("2.5", f));
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(float_to_text2(2.5f), "2.50");
  std::setlocale(LC_NUMERIC, "C");
}

TEST(IntToText, Plain) {
  EXPECT_EQ(int_to_text(0), "0");
  EXPECT_EQ(int_to_text(42), "42");
  EXPECT_EQ(int_to_text(-42), "-42");
  EXPECT_EQ(int_to_text(INT32_MIN), "-2147483648");
  EXPECT_EQ(int_to_text(INT32_MAX), "2147483647");
  for (int32_t v : {0, 1, -1, 255, -32768, 123456789, INT32_MIN, INT32_MAX})
    EXPECT_EQ(text_to_int(int_to_text(v)), v);
}

TEST(IntToHex, SizesOneTwoFour) {
  uint8_t b = 10;
  EXPECT_EQ(int_to_hex(&b, 1), "0A");
  uint16_t h = 0xBEEF;
  EXPECT_EQ(int_to_hex(&h, 2), "BEEF");
  uint32_t w = 0x1234ABCD;
  EXPECT_EQ(int_to_hex(&w, 4), "1234ABCD");
  int32_t neg = -1;
  EXPECT_EQ(int_to_hex(&neg, 4), "FFFFFFFF");
  EXPECT_EQ(int_to_hex(&neg, 1), "FF");  // the first byte of the value in memory
  EXPECT_EQ(int_to_hex(&w, 3), "");
  EXPECT_EQ(int_to_hex(&w, 8), "");
  EXPECT_EQ(int_to_hex(&w, 0), "");
  EXPECT_EQ(int_to_hex(nullptr, 4), "");
}

TEST(Grouping, DocumentedCases) {
  struct { int32_t v; const char* want; } ints[] = {
      {999, "999"}, {1000, "1,000"}, {-1000, "-1,000"}, {-100, "-100"}, {0, "0"}, {-1, "-1"},
      {1234567, "1,234,567"}, {-123, "-123"}, {-123456, "-123,456"}, {100000, "100,000"},
      {INT32_MAX, "2,147,483,647"}, {INT32_MIN, "-2,147,483,648"},
  };
  for (auto& c : ints) EXPECT_EQ(int_to_text_grouped(c.v), c.want) << c.v;
  EXPECT_EQ(uint_to_text_grouped(4294967295u), "4,294,967,295");
  EXPECT_EQ(uint_to_text_grouped(0), "0");
  EXPECT_EQ(uint_to_text_grouped(1000), "1,000");
  EXPECT_EQ(int64_to_text_grouped(INT64_MAX), "9,223,372,036,854,775,807");
  EXPECT_EQ(int64_to_text_grouped(INT64_MIN), "-9,223,372,036,854,775,808");
  EXPECT_EQ(int64_to_text_grouped(-999), "-999");
  EXPECT_EQ(int64_to_text_grouped(5368709120LL), "5,368,709,120");
}

TEST(BoolToText, TrueAndFalse) {
  EXPECT_EQ(bool_to_text(-1), "TRUE");
  EXPECT_EQ(bool_to_text(1), "TRUE");
  EXPECT_EQ(bool_to_text(0), "FALSE");
}

TEST(FloatToText, FixedDecimals) {
  EXPECT_EQ(float_to_text1(3.14159f), "3.1");
  EXPECT_EQ(float_to_text1(-3.14159f), "-3.1");
  EXPECT_EQ(float_to_text1(0.0f), "0.0");
  EXPECT_EQ(float_to_text1(100.0f), "100.0");
  EXPECT_EQ(float_to_text2(2.5f), "2.50");
  EXPECT_EQ(float_to_text2(1.0f / 3.0f), "0.33");
  EXPECT_EQ(float_to_text2(-0.004f), "0.00");  // rounds to zero: no minus sign
  // Exact halves of the binary value go to the even neighbour.
  EXPECT_EQ(float_to_text2(0.125f), "0.12");
  EXPECT_EQ(float_to_text2(0.375f), "0.38");
  EXPECT_EQ(float_to_text1(0.25f), "0.2");
  // 2.675f is really 2.67499995...: it rounds down, not by the decimal text.
  EXPECT_EQ(float_to_text2(2.675f), "2.67");
  EXPECT_EQ(float_to_text1(NAN), "NaN");
  EXPECT_EQ(float_to_text1(INFINITY), "Inf");
  EXPECT_EQ(float_to_text1(-INFINITY), "-Inf");
  EXPECT_EQ(float_to_text2(3.4028235e38f), "340282346638528859811704183484516925440.00");
}

TEST(FloatToTextTrim, DocumentedCases) {
  struct { int32_t decimals; float x; const char* want; } cases[] = {
      {2, 2.5f, "2.5"}, {2, 3.0f, "3"}, {2, 0.004f, "0"}, {0, 100.0f, "100"},
      {0, 10.0f, "10"}, {0, 2.5f, "2"}, {0, 3.5f, "4"}, {1, 20.0f, "20"}, {2, 1.25f, "1.25"},
      {2, -0.004f, "0"}, {2, -2.5f, "-2.5"}, {3, 0.1f, "0.1"}, {2, 1.999f, "2"},
      {2, 2.2f, "2.2"}, {6, 0.5f, "0.5"}, {-3, 7.25f, "7"}, {2, 0.0f, "0"},
      {2, NAN, "NaN"}, {2, INFINITY, "Inf"},
  };
  for (auto& c : cases) EXPECT_EQ(float_to_text_trim(c.decimals, c.x), c.want) << c.x << " " << c.decimals;
  EXPECT_EQ(float_to_text_trim(99, 1.5f), "1.5");  // decimals clamped, still exact
}

TEST(ByteOrder, LittleEndianHelpersOnThisMachine) {
  EXPECT_EQ(le_uint16(0x1234), 0x1234);
  EXPECT_EQ(le_int16(-2), -2);
  EXPECT_EQ(le_int32(-123456789), -123456789);
  // The helpers read a value's bytes in file order: 34 12 is 0x1234.
  const uint8_t bytes[4] = {0x78, 0x56, 0x34, 0x12};
  uint32_t raw;
  std::memcpy(&raw, bytes, 4);
  EXPECT_EQ(le_int32(int32_t(raw)), 0x12345678);
  uint16_t raw16;
  std::memcpy(&raw16, bytes, 2);
  EXPECT_EQ(le_uint16(raw16), 0x5678);
}

TEST(NumericHelpers, SwapOrderPower) {
  int32_t a = 5, b = 2;
  swap_int(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  swap_int2(a, b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 2);
  order_pair(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  order_pair(a, b);  // already ordered: unchanged
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  int32_t c = 3, d = 3;
  order_pair(c, d);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(power(2.0f, 10.0f), 1024.0f);
  EXPECT_EQ(power(4.0f, 0.5f), 2.0f);
  EXPECT_EQ(power(7.0f, 0.0f), 1.0f);
  EXPECT_EQ(power(0.0f, 3.0f), 0.0f);
  EXPECT_TRUE(std::isnan(power(-8.0f, 1.0f / 3.0f)));
}
