/*
 * Reads JSON into C++ records and writes them back, using small record types declared here. A
 * record names its members in a static JsonMembers function, and that one list drives both
 * FromJsonValue and ToJsonValue. Two tables feed the reading tests: one pairs text with the change
 * it makes to a default Level, the other pairs bad text with the path and problem that ReadError
 * carries. The remaining tests cover writing, round trips, private members, base records and the
 * helpers that read a single member.
 */
#include "platform/json/mapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::json {
namespace {

// The jump from 1 to 7 keeps a value apart from its position in the list: Boss is third but must
// read and write as 7.
enum class Kind : std::int32_t { Plain = 0, Bonus = 1, Boss = 7 };

// A key missing from the JSON leaves these defaults in place, so {"level": 8} reads as Setting{8,
// "default"}. The defaulted comparison lets tests check whole records at once.
struct Setting {
  int level = 3;
  std::string label = "default";
  bool operator==(const Setting&) const = default;
  static void JsonMembers(Members<Setting>& m) {
    m("level", &Setting::level);
    m("label", &Setting::label);
  }
};

// Several defaults are deliberately not zero or empty, such as score 5 and a list of two nines. A
// reader that reset an unmentioned member would then produce a visible difference.
struct Level {
  std::string id;
  int score = 5;
  std::uint32_t count = 0;
  float speed = 1.5f;
  bool locked = false;
  Kind kind = Kind::Plain;
  std::optional<Setting> setting;
  // Differs from Setting's own defaults, so replacing and filling in place read differently.
  Setting nested{10, "level's own"};
  std::vector<int> list{9, 9};
  std::map<std::string, int> bonus{{"start", 1}};
  bool operator==(const Level&) const = default;

  // The order of these calls is the order of keys in the written object, so moving a line changes
  // the output that the writing test expects.
  static void JsonMembers(Members<Level>& m) {
    m("id", &Level::id);
    m("score", &Level::score);
    m("count", &Level::count);
    m("speed", &Level::speed);
    m("locked", &Level::locked);
    m("kind", &Level::kind);
    m("setting", &Level::setting);
    m("nested", &Level::nested);
    m("list", &Level::list);
    m("bonus", &Level::bonus);
  }
};

// Each row states only what differs from a default Level, so the members it leaves alone are still
// compared with their defaults.
struct ReadCase {
  const char* name;
  const char* json;
  std::function<void(Level&)> expectedChange;  ///< applied to a default Level
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RecordReading : public testing::TestWithParam<ReadCase> {};

TEST_P(RecordReading, FollowsTheMappingRules) {
  const auto& c = GetParam();
  Level expected;
  c.expectedChange(expected);
  // Comparing the whole record also catches a read that changes a member the text never mentioned.
  EXPECT_EQ(FromJsonValue<Level>(Parse(c.json)), expected) << c.json;
}

// An exact key wins over one in another letter case, whatever their order: {"Score": 1, "score":
// 2} gives 2. Null counts as absent and keeps the default. Nested records, vectors and maps start
// afresh, so {"nested": {"label": "x"}} yields level 3 from Setting, not the 10 that Level put
// there. Integers also accept "12" and 12.0, since both name a whole number exactly.
INSTANTIATE_TEST_SUITE_P(
    Mapping, RecordReading,
    testing::Values(
        ReadCase{"EmptyObjectKeepsEveryDefault", "{}", [](Level&) {}},
        ReadCase{"ExactKey", R"({"score": 40})", [](Level& l) { l.score = 40; }},
        ReadCase{"OtherLetterCase", R"({"SCORE": 41, "Id": "a"})", [](Level& l) { l.score = 41; l.id = "a"; }},
        ReadCase{"ExactBeatsOtherCaseWhicheverComesFirst", R"({"Score": 1, "score": 2})",
                 [](Level& l) { l.score = 2; }},
        ReadCase{"UnknownKeySkipped", R"({"scoreBoard": [1, 2], "extra": {"x": null}})", [](Level&) {}},
        ReadCase{"NullKeepsDefault", R"({"score": null, "list": null, "setting": null, "nested": null})",
                 [](Level&) {}},
        ReadCase{"EnumAsNumber", R"({"kind": 7})", [](Level& l) { l.kind = Kind::Boss; }},
        ReadCase{"EnumAsDecimalString", R"({"kind": "1"})", [](Level& l) { l.kind = Kind::Bonus; }},
        ReadCase{"DecimalStringForInt", R"({"score": "12", "count": "3"})",
                 [](Level& l) { l.score = 12; l.count = 3; }},
        ReadCase{"IntegralFloatForInt", R"({"score": 12.0})", [](Level& l) { l.score = 12; }},
        ReadCase{"OptionalRecordPresent", R"({"setting": {"level": 8}})",
                 [](Level& l) { l.setting = Setting{8, "default"}; }},
        ReadCase{"NestedRecordIsReplacedNotFilled", R"({"nested": {"label": "x"}})",
                 [](Level& l) { l.nested = Setting{3, "x"}; }},
        ReadCase{"NestedRecordKeysIgnoreCaseToo", R"({"Nested": {"LEVEL": 4}})",
                 [](Level& l) { l.nested = Setting{4, "default"}; }},
        ReadCase{"VectorIsReplacedNotAppended", R"({"list": [1, "2", 3.0]})", [](Level& l) { l.list = {1, 2, 3}; }},
        ReadCase{"MapIsReplacedNotMerged", R"({"bonus": {"end": 4}})", [](Level& l) { l.bonus = {{"end", 4}}; }},
        ReadCase{"FloatAndBool", R"({"speed": 2, "locked": true})",
                 [](Level& l) { l.speed = 2.0f; l.locked = true; }}),
    [](const auto& test) { return std::string(test.param.name); });

// The path must match in full, while the problem needs to contain only the given fragment, so the
// wording around it can change freely.
struct ErrorCase {
  const char* name;
  const char* json;
  const char* path;
  const char* problem;  ///< a part of the problem text
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class RecordReadErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(RecordReadErrors, NameThePathOfTheBadValue) {
  const auto& c = GetParam();
  try {
    // A read that succeeds runs on into FAIL, which ends the test, so the checks in the handler
    // cannot be skipped silently.
    FromJsonValue<Level>(Parse(c.json));
    FAIL() << "read " << c.json;
  } catch (const ReadError& error) {
    EXPECT_EQ(error.Path(), c.path) << error.what();
    EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
  }
}

// Paths join keys with dots and put zero-based indexes in brackets, so the third element of list
// is "list[2]". A wrong value at the top has an empty path. 4294967296 is one more than the
// largest 32-bit unsigned value, which makes it the smallest number that count must refuse.
INSTANTIATE_TEST_SUITE_P(
    Mapping, RecordReadErrors,
    testing::Values(ErrorCase{"NegativeForUnsigned", R"({"count": -1})", "count", "out of range"},
                    ErrorCase{"OversizedForUnsigned", R"({"count": 4294967296})", "count", "out of range"},
                    ErrorCase{"FractionForInt", R"({"score": 1.5})", "score", "expected an integer"},
                    ErrorCase{"WordForInt", R"({"score": "many"})", "score", "expected an integer"},
                    ErrorCase{"ObjectForString", R"({"id": {}})", "id", "expected a string"},
                    ErrorCase{"BadElement", R"({"list": [1, 2, "x"]})", "list[2]", "expected an integer"},
                    ErrorCase{"BadNestedMember", R"({"setting": {"level": true}})", "setting.level",
                              "expected an integer"},
                    ErrorCase{"BadMapValue", R"({"bonus": {"end": []}})", "bonus.end", "expected an integer"},
                    ErrorCase{"ArrayForRecord", R"({"nested": [1]})", "nested", "expected an object"},
                    ErrorCase{"NotAnObjectAtAll", R"([{"id": "a"}])", "", "expected an object"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Mapping, WritingListsMembersInOrderAndLeavesOutNone) {
  Level level;
  level.id = "table";
  level.kind = Kind::Boss;
  level.speed = 0.1f;
  const Json written = ToJsonValue(level);

  std::vector<std::string> keys;
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  // The keys follow JsonMembers, except that setting is missing between kind and nested because
  // its optional is empty.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "score", "count", "speed", "locked", "kind", "nested", "list",
                                            "bonus"}));
  EXPECT_FALSE(written.contains("setting"));
  EXPECT_TRUE(written["kind"].is_number_integer());
  EXPECT_EQ(written["kind"], 7);
  // A float writes as its own shortest text, not as the nearest double's digits.
  EXPECT_EQ(Dump(written["speed"]), "0.1");

  // Once the optional holds a value, the same member is written as an ordinary nested object.
  level.setting = Setting{2, "on"};
  EXPECT_EQ(ToJsonValue(level)["setting"]["label"], "on");
}

// Passes through text as well as through Json values, so number formatting and string escaping are
// part of the round trip. The values probe the edges: a non-ASCII id, a count above the signed
// 32-bit limit of 2147483647, and an empty list that must replace the default {9, 9}.
TEST(Mapping, WrittenRecordReadsBackEqual) {
  Level level;
  level.id = "ünïcode";
  level.score = -4;
  level.count = 4000000000u;
  level.speed = 3.25f;
  level.locked = true;
  level.kind = Kind::Bonus;
  level.setting = Setting{1, "s"};
  level.nested = Setting{2, "n"};
  level.list = {};
  level.bonus = {{"a", 1}, {"b", 2}};
  EXPECT_EQ(FromJsonValue<Level>(Parse(Dump(ToJsonValue(level)))), level);
}

struct Theme {
  std::string name;
  static void JsonMembers(Members<Theme>& m) { m("name", &Theme::name); }
};

// Gathers the member types that Level lacks: a shared pointer to a const record, optional elements
// inside a vector, a map with integer keys, and raw Json that is kept as it was read.
struct Shelf {
  std::shared_ptr<const Theme> theme;
  std::vector<std::optional<int>> slots;
  std::map<int, std::string> byId;
  Json extra;
  static void JsonMembers(Members<Shelf>& m) {
    m("theme", &Shelf::theme);
    m("slots", &Shelf::slots);
    m("byId", &Shelf::byId);
    m("extra", &Shelf::extra);
  }
};

TEST(Mapping, SharedOptionalElementsIntegerKeysAndRawJson) {
  const Shelf shelf =
      FromJsonValue<Shelf>(Parse(R"({"theme": {"name": "neon"}, "slots": [1, null, "3"], "byId": {"7": "x"},
                                    "extra": {"any": [true]}})"));
  ASSERT_NE(shelf.theme, nullptr);
  EXPECT_EQ(shelf.theme->name, "neon");
  // Null inside an array becomes an empty element instead of being dropped, so later elements keep
  // their index. The string "3" is converted by the same rule as a plain int member.
  EXPECT_EQ(shelf.slots, (std::vector<std::optional<int>>{1, std::nullopt, 3}));
  EXPECT_EQ(shelf.byId, (std::map<int, std::string>{{7, "x"}}));
  EXPECT_EQ(shelf.extra, Parse(R"({"any": [true]})"));

  const Json written = ToJsonValue(shelf);
  EXPECT_EQ(written["slots"], Parse("[1, null, 3]"));  // inside an array, none stays a placeholder
  EXPECT_EQ(written["byId"], Parse(R"({"7": "x"})"));

  // A null pointer is left out of the object, just like an empty optional member.
  EXPECT_FALSE(ToJsonValue(Shelf{}).contains("theme"));
  // JSON keys are text, so a map with integer keys has to convert them. "7" works, while "seven"
  // is reported as a ReadError.
  EXPECT_THROW(FromJsonValue<Shelf>(Parse(R"({"byId": {"seven": "x"}})")), ReadError);
}

// Both the constructor and JsonMembers are private, so the mapping can create and fill this type
// only through the befriended Access.
class Secret {
 public:
  int Code() const { return code_; }
  static Secret Make(int code) {
    Secret s;
    s.code_ = code;
    return s;
  }

 private:
  // The name is fully qualified because this class sits in an unnamed namespace. An unqualified
  // friend declaration would introduce a new Access there and give the library's one no rights.
  friend struct platform::json::Access;
  Secret() = default;
  int code_ = 1;
  static void JsonMembers(Members<Secret>& m) { m("code_", &Secret::code_); }
};

TEST(Mapping, PrivateMembersAndConstructorThroughAccess) {
  EXPECT_EQ(FromJsonValue<Secret>(Parse(R"({"code_": 42})")).Code(), 42);
  // The result 1 comes from the member initializer, which shows that the private constructor ran
  // and an absent key left its value alone.
  EXPECT_EQ(FromJsonValue<Secret>(Parse("{}")).Code(), 1);
  EXPECT_EQ(ToJsonValue(Secret::Make(9)), Parse(R"({"code_": 9})"));
}

struct Named {
  std::string name;
  static void JsonMembers(Members<Named>& m) { m("name", &Named::name); }
};

struct Ball : Named {
  float mass = 1;
  static void JsonMembers(Members<Ball>& m) {
    // Including the base first puts its keys ahead of the derived ones, giving name and then mass
    // in the dumped text.
    m.Include<Named>();
    m("mass", &Ball::mass);
  }
};

TEST(Mapping, DerivedRecordIncludesItsBaseMembers) {
  const Ball ball = FromJsonValue<Ball>(Parse(R"({"name": "steel", "mass": 2.5})"));
  EXPECT_EQ(ball.name, "steel");
  EXPECT_FLOAT_EQ(ball.mass, 2.5f);
  EXPECT_EQ(Dump(ToJsonValue(ball), false), R"({"name":"steel","mass":2.5})");
}

// Null is a valid value for an optional, but a record at the top level has no default to keep, so
// there it is an error.
TEST(Mapping, TopLevelOptionalReadsNullAsNothing) {
  EXPECT_FALSE(FromJsonValue<std::optional<Level>>(Parse("null")).has_value());
  EXPECT_THROW(FromJsonValue<Level>(Parse("null")), ReadError);
}

// ReadMember returns the fallback when the key is absent or null, and still converts and ignores
// letter case when it is present: "Speed": "4" read as speed gives 4. RequireMember has no
// fallback, so an absent key throws with that key as the path.
TEST(Mapping, MemberHelpersForHandWrittenReaders) {
  const Json object = Parse(R"({"Speed": "4", "name": null})");
  EXPECT_EQ(ReadMember<int>(object, "speed", 0), 4);
  EXPECT_EQ(ReadMember<std::string>(object, "name", "none"), "none");
  EXPECT_EQ(ReadMember<int>(object, "mass", 7), 7);
  try {
    RequireMember<int>(object, "mass");
    FAIL();
  } catch (const ReadError& error) {
    EXPECT_EQ(error.Path(), "mass");
  }
  // The fallback covers a missing member, not a wrong container, so an array still throws.
  EXPECT_THROW(ReadMember<int>(Parse("[]"), "speed", 0), ReadError);
}

}  // namespace
}  // namespace platform::json
