/*
 * Reads and writes two record types through the Json wrapper and checks what happens to absent,
 * empty and malformed input. Each record lists its members once in JsonMembers, and that list
 * serves both directions. Reading returns an optional: text without an object gives no value, an
 * object fills what it names and leaves the other members at their initialisers, and bad text
 * throws.
 */
#include "corlune/json/json_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using corlune::json::wrappers::IJsonSerializable;
using corlune::json::wrappers::Json;
using platform::json::Members;

enum class RewardType : int { Coins = 0, Skin = 3 };

// The initialisers double as the defaults for keys missing from the text, so changing the 50
// changes what older or shorter texts read as.
struct Reward : IJsonSerializable {
  RewardType type = RewardType::Coins;
  int amount = 50;
  // A defaulted comparison covers the base class as well, so the base must stay comparable.
  bool operator==(const Reward&) const = default;
  static void JsonMembers(Members<Reward>& m) {
    m("type", &Reward::type);
    m("amount", &Reward::amount);
  }
};

class LevelRecord : public IJsonSerializable {
 public:
  LevelRecord(std::string id, int stars) : id(std::move(id)), stars_(stars) {}
  std::string id;
  std::optional<Reward> reward;
  std::shared_ptr<const Reward> bonus;
  std::vector<int> scores;
  int Stars() const { return stars_; }

 private:
  // Lets the reader reach the private constructor, the private stars_ and the member list.
  friend struct platform::json::Access;
  LevelRecord() = default;  // only for reading
  int stars_ = 1;
  static void JsonMembers(Members<LevelRecord>& m) {
    m("id", &LevelRecord::id);
    m("reward", &LevelRecord::reward);
    m("bonus", &LevelRecord::bonus);
    m("scores", &LevelRecord::scores);
    m("stars_", &LevelRecord::stars_);
  }
};

// Holds through the empty base optimisation; a data member or virtual function in the base would
// make the record larger.
static_assert(sizeof(Reward) == sizeof(RewardType) + sizeof(int), "the marker base costs nothing");

TEST(JsonWrapper, EmptyTextReadsAsNoObject) {
  EXPECT_FALSE(Json::FromJson<Reward>("").has_value());
  EXPECT_FALSE(Json::FromJson<Reward>(" \n\t").has_value());
  EXPECT_FALSE(Json::FromJson<Reward>("null").has_value());
}

TEST(JsonWrapper, EmptyObjectReadsAsAllDefaults) {
  const auto reward = Json::FromJson<Reward>("{}");
  ASSERT_TRUE(reward.has_value());
  EXPECT_EQ(*reward, Reward{});

  const auto level = Json::FromJson<LevelRecord>("{}");
  ASSERT_TRUE(level.has_value());
  EXPECT_EQ(level->Stars(), 1);
  // With no key for them, the optional stays empty and the pointer null.
  EXPECT_FALSE(level->reward.has_value());
  EXPECT_EQ(level->bonus, nullptr);
}

TEST(JsonWrapper, InvalidTextRaisesTheReadersError) {
  // Text that breaks off is a parse error; well-formed text whose value doesn't fit the member is
  // a read error.
  EXPECT_THROW(Json::FromJson<Reward>("{\"amount\": "), platform::json::ParseError);
  EXPECT_THROW(Json::FromJson<Reward>("{\"amount\": \"lots\"}"), platform::json::ReadError);
}

TEST(JsonWrapper, MembersThatAreNoneAreLeftOut) {
  const LevelRecord level("L1", 3);
  const std::string text = Json::AsJson(level);
  // The unset reward and bonus vanish, but an empty vector is a value and is written as []. Keys
  // follow the order of JsonMembers.
  EXPECT_EQ(text, R"({"id":"L1","scores":[],"stars_":3})");
}

TEST(JsonWrapper, RecordsRoundTripThroughText) {
  LevelRecord level("Ünïcode", 2);
  // The empty braces initialise the base class, which comes first in the aggregate.
  level.reward = Reward{{}, RewardType::Skin, 1};
  level.bonus = std::make_shared<const Reward>(Reward{{}, RewardType::Coins, 7});
  level.scores = {3, 1};
  const auto back = Json::FromJson<LevelRecord>(Json::AsJson(level));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->id, level.id);
  EXPECT_EQ(back->reward, level.reward);
  ASSERT_NE(back->bonus, nullptr);
  // Compares the pointed-to records, since reading builds a new object at another address.
  EXPECT_EQ(*back->bonus, *level.bonus);
  EXPECT_EQ(back->scores, level.scores);
  EXPECT_EQ(back->Stars(), 2);
}

TEST(JsonWrapper, GameRecordsReadByTheSharedRules) {
  // Shows the lenient rules together: ID matches id, the text "3" becomes Skin, the unknown key is
  // skipped and 4.0 fits an int. The missing amount keeps its 50.
  const auto level = Json::FromJson<LevelRecord>(R"({"ID": "x", "reward": {"type": "3"}, "unknown": 1, "stars_": 4.0})");
  ASSERT_TRUE(level.has_value());
  EXPECT_EQ(level->id, "x");
  EXPECT_EQ(level->reward, (Reward{{}, RewardType::Skin, 50}));
  EXPECT_EQ(level->Stars(), 4);
}

TEST(JsonWrapper, BytesAreTheUtf8OfTheText) {
  LevelRecord level("é", 1);
  const std::string text = Json::AsJson(level);
  const std::vector<std::uint8_t> bytes = Json::AsJsonByte(level);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  // These are the two UTF-8 bytes of é; finding them shows that the letter is written directly and
  // not as an escape.
  const std::vector<std::uint8_t> eAcute = {0xC3, 0xA9};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), eAcute.begin(), eAcute.end()), bytes.end());
}

}  // namespace
