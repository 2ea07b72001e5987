/*
 * Converts single JSON values to numbers, strings and booleans and checks which inputs are
 * refused. The integer rules run from a table that reads each text as three target types, with
 * refusals turned into a marker string so that they compare like ordinary results. Later tests
 * check the text of ReadError and the path that nested AtKey and AtIndex scopes add to it.
 */
#include "platform/json/read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform::json {
namespace {

constexpr const char* kRefused = "refused";

// Catches only ReadError, so any other exception still fails the test. std::to_string promotes a
// uint8_t to int, so 12 gives the digits "12" and not a control character.
template <class T>
std::string Outcome(const Json& value) {
  try {
    if constexpr (std::is_floating_point_v<T>) {
      return std::to_string(ReadFloat<T>(value));
    } else {
      return std::to_string(ReadInteger<T>(value));
    }
  } catch (const ReadError&) {
    return kRefused;
  }
}

// Expected results are text because one column must hold either a number or a refusal, and the
// 64-bit column goes beyond the range of int.
struct IntegerCase {
  const char* json;
  const char* asInt;
  const char* asUint8;
  const char* asUint64;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.json; }

class IntegerConversion : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerConversion, FollowsTheNumberRules) {
  const auto& c = GetParam();
  const Json value = Parse(c.json);
  EXPECT_EQ(Outcome<int>(value), c.asInt) << c.json;
  EXPECT_EQ(Outcome<std::uint8_t>(value), c.asUint8) << c.json;
  EXPECT_EQ(Outcome<std::uint64_t>(value), c.asUint64) << c.json;
}

// A value must be whole and fit the target: 1e3 is 1000, which suits int but exceeds the 255 of
// uint8_t. Strings may have spaces around the number and a leading plus, but must hold plain
// integer digits, so the number 12.0 is accepted while the string "12.0" is not. The pairs around
// 2147483647, -2147483648 and 18446744073709551615 test the last value that fits and the first
// that does not.
INSTANTIATE_TEST_SUITE_P(
    Read, IntegerConversion,
    testing::Values(IntegerCase{"12", "12", "12", "12"},
                    IntegerCase{"\"12\"", "12", "12", "12"},
                    IntegerCase{"\" -7 \"", "-7", kRefused, kRefused},
                    IntegerCase{"\"+7\"", "7", "7", "7"},
                    IntegerCase{"-7", "-7", kRefused, kRefused},
                    IntegerCase{"12.0", "12", "12", "12"},
                    IntegerCase{"1e3", "1000", kRefused, "1000"},
                    IntegerCase{"-0.0", "0", "0", "0"},
                    IntegerCase{"12.5", kRefused, kRefused, kRefused},
                    IntegerCase{"\"12.0\"", kRefused, kRefused, kRefused},
                    IntegerCase{"\"12abc\"", kRefused, kRefused, kRefused},
                    IntegerCase{"\"\"", kRefused, kRefused, kRefused},
                    IntegerCase{"\"-\"", kRefused, kRefused, kRefused},
                    IntegerCase{"256", "256", kRefused, "256"},
                    IntegerCase{"2147483647", "2147483647", kRefused, "2147483647"},
                    IntegerCase{"2147483648", kRefused, kRefused, "2147483648"},
                    IntegerCase{"-2147483648", "-2147483648", kRefused, kRefused},
                    IntegerCase{"-2147483649", kRefused, kRefused, kRefused},
                    IntegerCase{"18446744073709551615", kRefused, kRefused, "18446744073709551615"},
                    IntegerCase{"\"18446744073709551616\"", kRefused, kRefused, kRefused},
                    IntegerCase{"1e30", kRefused, kRefused, kRefused},
                    IntegerCase{"true", kRefused, kRefused, kRefused},
                    IntegerCase{"null", kRefused, kRefused, kRefused},
                    IntegerCase{"[1]", kRefused, kRefused, kRefused}));

// A double cannot hold every 64-bit integer, so these limits would come out wrong if the value
// passed through one. 9223372036854775808 is one above the maximum and must throw, not wrap to a
// negative number.
TEST(Read, Int64KeepsItsFullRange) {
  EXPECT_EQ(ReadInteger<std::int64_t>(Parse("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(ReadInteger<std::int64_t>(Parse("\"9223372036854775807\"")), INT64_MAX);
  EXPECT_THROW(ReadInteger<std::int64_t>(Parse("9223372036854775808")), ReadError);
}

// The words nan and inf are refused even though common text-to-float routines accept them. 1e300
// fits a double but exceeds the float maximum of about 3.4e38, so the target type decides whether
// it is an error.
TEST(Read, FloatsTakeNumbersAndDecimalStringsButNothingElse) {
  EXPECT_FLOAT_EQ(ReadFloat<float>(Parse("1.25")), 1.25f);
  EXPECT_FLOAT_EQ(ReadFloat<float>(Parse("3")), 3.0f);
  EXPECT_DOUBLE_EQ(ReadFloat<double>(Parse("\"-0.5\"")), -0.5);
  EXPECT_THROW(ReadFloat<float>(Parse("\"nan\"")), ReadError);
  EXPECT_THROW(ReadFloat<float>(Parse("\"inf\"")), ReadError);
  EXPECT_THROW(ReadFloat<float>(Parse("1e300")), ReadError);
  EXPECT_DOUBLE_EQ(ReadFloat<double>(Parse("1e300")), 1e300);
  EXPECT_THROW(ReadFloat<double>(Parse("\"fast\"")), ReadError);
  EXPECT_THROW(ReadFloat<double>(Parse("false")), ReadError);
}

TEST(Read, ErrorMessageNamesTheValueAndWhatWasExpected) {
  try {
    ReadInteger<std::uint8_t>(Parse("-3"));
    FAIL();
  } catch (const ReadError& error) {
    // The path is empty because the value was read outside any AtKey or AtIndex scope.
    EXPECT_EQ(error.Path(), "");
    EXPECT_NE(error.Problem().find("-3"), std::string::npos) << error.what();
    EXPECT_NE(error.Problem().find("0..255"), std::string::npos) << error.what();
  }
  try {
    ReadBool(Parse("\"yes\""));
    FAIL();
  } catch (const ReadError& error) {
    EXPECT_NE(std::string(error.what()).find("\"yes\""), std::string::npos) << error.what();
  }
}

// ReadFloat receives just the value and knows nothing of its place in the document, so the
// location in the error comes from the surrounding scopes. They must therefore mirror the lookup:
// objects, 3, components, 0, fields, speed.
TEST(Read, NestedScopesBuildTheDottedPath) {
  const Json scene = Parse(R"({"objects": [{}, {}, {}, {"components": [{"fields": {"speed": "fast"}}]}]})");
  try {
    AtKey("objects", [&] {
      AtIndex(3, [&] {
        AtKey("components", [&] {
          AtIndex(0, [&] {
            AtKey("fields", [&] {
              AtKey("speed", [&] { return ReadFloat<float>(scene["objects"][3]["components"][0]["fields"]["speed"]); });
            });
          });
        });
      });
    });
    FAIL();
  } catch (const ReadError& error) {
    EXPECT_EQ(error.Path(), "objects[3].components[0].fields.speed");
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with the path.
    EXPECT_EQ(std::string(error.what()).rfind("objects[3].components[0].fields.speed: expected a number", 0), 0u)
        << error.what();
  }
}

TEST(Read, ArrayAtTheTopGivesAPathStartingWithAnIndex) {
  try {
    // The dot is a separator before a key, so a leading index gives "[2].id" with nothing in front
    // of the bracket.
    AtIndex(2, [] { AtKey("id", [] { return ReadString(Json::array()); }); });
    FAIL();
  } catch (const ReadError& error) {
    EXPECT_EQ(error.Path(), "[2].id");
  }
}

// A number is accepted where a string is expected and becomes its own text, but booleans and
// objects are refused.
TEST(Read, StringsAcceptNumbersAsTheirText) {
  EXPECT_EQ(ReadString(Parse("\"abc\"")), "abc");
  EXPECT_EQ(ReadString(Parse("42")), "42");
  EXPECT_THROW(ReadString(Parse("true")), ReadError);
  EXPECT_THROW(ReadString(Parse("{}")), ReadError);
}

}  // namespace
}  // namespace platform::json
