// The game's preference keys, the haptic entry point and the service registry.

#include <gtest/gtest.h>

#include <memory>

#include "meta/haptic_wrapper.h"
#include "meta/prefs_storage.h"
#include "meta/services_factory.h"
#include "meta/content_service.h"
#include "meta_fixture.h"
#include "platform/haptics/haptics.h"
#include "platform/storage/preferences.h"

namespace {

using game::meta::PrefsStorage;
using platform::haptics::Haptics;
using platform::haptics::HapticTypes;

class PrefsStorageTest : public meta_test::EngineTest {
 protected:
  // The same default store that PrefsStorage works on, so a test can check the raw key and value
  // behind each accessor.
  platform::storage::Preferences& store() { return platform::storage::Preferences::Default(); }
};

TEST_F(PrefsStorageTest, AFreshInstallHasTheDefaults) {
  EXPECT_TRUE(PrefsStorage::HasAudio());
  // Compared with the device's support instead of a fixed value, because that is the default until
  // the player stores a choice.
  EXPECT_EQ(PrefsStorage::HasVibration(), Haptics::IsSupported());
  EXPECT_FALSE(PrefsStorage::IsCheatEnable());
  EXPECT_FALSE(PrefsStorage::IsLoadAllLevels());
  EXPECT_FALSE(PrefsStorage::HasShopNotification());
  EXPECT_EQ(PrefsStorage::CountShopNotifications(), 0);
  EXPECT_EQ(PrefsStorage::User(), "");
}

TEST_F(PrefsStorageTest, FlagsAreStoredAsOneOrZeroAndAnyNonZeroReadsTrue) {
  PrefsStorage::SetHasAudio(false);
  PrefsStorage::SetIsCheatEnable(true);
  // The fallback 7 is neither 0 nor 1, so a key that was never written cannot pass for a stored
  // flag.
  EXPECT_EQ(store().GetInt("hasAudio", 7), 0);
  EXPECT_EQ(store().GetInt("isCheatEnable", 7), 1);
  // Written past PrefsStorage, whose setters store 1 for true, to show that reading tests for
  // non-zero and not for exactly 1.
  store().SetInt("hasShopNotification", 2);
  EXPECT_TRUE(PrefsStorage::HasShopNotification());
  PrefsStorage::SetCountShopNotifications(3);
  EXPECT_EQ(store().GetInt("countShopNotifications"), 3);
  PrefsStorage::SetUser(R"({"coins": 1})");
  EXPECT_EQ(store().GetString("user"), R"({"coins": 1})");
}

TEST_F(PrefsStorageTest, TheStoredVibrationSwitchWinsOverTheDeviceDefault) {
  // With haptics supported the default would already be true, and the check below would prove
  // nothing about the stored value.
  ASSERT_FALSE(Haptics::IsSupported());  // the desktop
  PrefsStorage::SetHasVibration(true);
  EXPECT_TRUE(PrefsStorage::HasVibration());
}

TEST_F(PrefsStorageTest, UnreadableRecordsAreKeptUnderKeysOfTheirOwn) {
  EXPECT_EQ(PrefsStorage::SetAsideUnreadableUser("first"), "userUnreadable1");
  // The number moves on to the next key, so a second unreadable record does not overwrite the
  // first.
  EXPECT_EQ(PrefsStorage::SetAsideUnreadableUser("second"), "userUnreadable2");
  EXPECT_EQ(store().GetString("userUnreadable1"), "first");
  EXPECT_EQ(store().GetString("userUnreadable2"), "second");
}

TEST_F(PrefsStorageTest, HapticsStaySilentWithTheSwitchOffOrWithoutDeviceSupport) {
  PrefsStorage::SetHasVibration(false);
  game::meta::HapticWrapper::Haptic(HapticTypes::LightImpact);
  PrefsStorage::SetHasVibration(true);  // switched on, but the desktop has no haptics
  game::meta::HapticWrapper::Haptic(HapticTypes::HeavyImpact);
  // Read once after both calls, so a haptic played by either of them fails the test.
  EXPECT_TRUE(Haptics::played().empty());
}

TEST(ServicesFactory, AnUnregisteredServiceIsNamedInTheError) {
  // These tests use no fixture, so services left registered by an earlier test have to be cleared
  // by hand.
  game::meta::Db::DestroyForTests();
  try {
    game::meta::ServicesFactory::GetService<game::meta::IContentService>();
    FAIL() << "no error";
  } catch (const game::meta::InvalidOperationError& error) {
    EXPECT_STREQ(error.what(), "Don't contains service type game::meta::IContentService");
  }
}

TEST(ServicesFactory, TheFirstRegistrationStays) {
  game::meta::Db::DestroyForTests();
  auto first = std::make_shared<meta_test::FakeContentService>();
  game::meta::ServicesFactory::Registry<game::meta::IContentService>(first);
  // A second registration of the same type is ignored without an error; the address comparison
  // below shows which object is kept.
  game::meta::ServicesFactory::Registry<game::meta::IContentService>(std::make_shared<meta_test::FakeContentService>());
  EXPECT_EQ(&game::meta::ServicesFactory::GetService<game::meta::IContentService>(), first.get());
  game::meta::Db::Instance();  // registers its own content service: the first one still stays
  EXPECT_EQ(&game::meta::ServicesFactory::GetService<game::meta::IContentService>(), first.get());
  EXPECT_NO_THROW(game::meta::ServicesFactory::GetService<game::meta::IUserService>());
  // No TearDown follows, so the fake would otherwise stay registered and win over the services of
  // a later test.
  game::meta::Db::DestroyForTests();
}

}  // namespace
