/*
 * Parses and dumps small JSON texts and checks the results, errors included. Parse reports bad
 * text by throwing ParseError with a source name and a position, while TryParse turns the same
 * failure into an empty optional. The position cases run from a table, and the remaining tests
 * cover dump layout, invalid UTF-8 and member lookup by name.
 */
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace platform::json {
namespace {

struct ParseErrorCase {
  const char* name;
  const char* text;
  std::size_t line;
  std::size_t column;
};

void PrintTo(const ParseErrorCase& c, std::ostream* os) { *os << c.name; }

class ParseErrorPosition : public testing::TestWithParam<ParseErrorCase> {};

TEST_P(ParseErrorPosition, NamesSourceLineAndColumn) {
  const auto& c = GetParam();
  try {
    Parse(c.text, "Scenes/Table.json");
    FAIL() << "parsed invalid text";
  } catch (const ParseError& error) {
    EXPECT_EQ(error.SourceName(), "Scenes/Table.json");
    EXPECT_EQ(error.Line(), c.line);
    EXPECT_EQ(error.Column(), c.column);
    const std::string message = error.what();
    EXPECT_NE(message.find("Scenes/Table.json"), std::string::npos) << message;
    EXPECT_NE(message.find("line " + std::to_string(c.line) + ", column " + std::to_string(c.column)),
              std::string::npos)
        << message;
    EXPECT_FALSE(error.Detail().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Json, ParseErrorPosition,
    testing::Values(ParseErrorCase{"MissingValueOnThirdLine", "{\n  \"a\": 1,\n  \"b\": }", 3, 8},
                    ParseErrorCase{"BadTokenOnFirstLine", "[1, 2, x]", 1, 8},
                    ParseErrorCase{"TrailingGarbage", "{}\n\n  ]", 3, 3},
                    ParseErrorCase{"EmptyText", "", 1, 1},
                    ParseErrorCase{"UnterminatedObject", "{\"a\": 1", 1, 8}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Json, ParseErrorWithoutSourceStillSaysWhere) {
  try {
    Parse("{,}");
    FAIL();
  } catch (const ParseError& error) {
    EXPECT_EQ(error.Column(), 2u);
    EXPECT_NE(std::string(error.what()).find("column 2"), std::string::npos) << error.what();
  }
}

TEST(Json, TryParseGivesNothingForInvalidText) {
  EXPECT_FALSE(TryParse("{\"a\": }").has_value());
  EXPECT_FALSE(TryParse("").has_value());
  const auto parsed = TryParse("{\"a\": [1, 2]}");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)["a"][1], 2);
}

TEST(Json, DumpKeepsInsertionOrderAndIndentsByTwo) {
  const Json value = Parse(R"({"zeta": 1, "alpha": {"b": true, "a": [1, 2]}})");
  EXPECT_EQ(Dump(value, false), R"({"zeta":1,"alpha":{"b":true,"a":[1,2]}})");
  EXPECT_EQ(Dump(value), "{\n  \"zeta\": 1,\n  \"alpha\": {\n    \"b\": true,\n    \"a\": [\n      1,\n      2\n    ]\n  }\n}");
  EXPECT_EQ(Parse(Dump(value)), value);
}

TEST(Json, DumpRefusesInvalidUtf8WithAnError) {
  // Built from a std::string so that the bad byte reaches Dump without passing through Parse. The
  // byte 0xff cannot occur in valid UTF-8.
  const Json value = std::string("bad \xff byte");
  EXPECT_THROW(Dump(value), Error);
}

TEST(Json, FindMemberPrefersExactThenIgnoresCase) {
  const Json object = Parse(R"({"Speed": 1, "speed": 2, "Mass": 3})");
  ASSERT_NE(FindMember(object, "speed"), nullptr);
  EXPECT_EQ(*FindMember(object, "speed"), 2);
  EXPECT_EQ(*FindMember(object, "Speed"), 1);
  ASSERT_NE(FindMember(object, "MASS"), nullptr);
  EXPECT_EQ(*FindMember(object, "MASS"), 3);
  EXPECT_EQ(FindMember(object, "mas"), nullptr);
  // An array has no members, so "0" is not taken as an index.
  EXPECT_EQ(FindMember(Parse("[1]"), "0"), nullptr);
  EXPECT_EQ(FindMember(Parse("\"speed\""), "speed"), nullptr);
}

}  // namespace
}  // namespace platform::json
