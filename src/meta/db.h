#pragma once
/// The content database: the current player record and the loaded content, published to the
/// whole game through two reactive properties.

#include <cstdint>
#include <memory>

#include "meta/content.h"
#include "meta/read_only_user.h"
#include "platform/rx/reactive_property.h"
#include "platform/tasks/task.h"

namespace game::meta {

/// The process-wide content database. Main thread only.
class Db {
 public:
  /// The database, made on first use; making it registers the content service and the player
  /// service in ServicesFactory.
  static Db& Instance();

  /// The current player record; null until the first SyncUser completes.
  const platform::rx::ReadOnlyReactiveProperty<UserPtr>& User() const { return userView_; }
  /// The loaded content; null until the first SyncContent completes.
  const platform::rx::ReadOnlyReactiveProperty<ContentPtr>& Content() const { return contentView_; }
  /// The loaded content; throws InvalidOperationError while none is loaded.
  const meta::Content& RequireContent() const;

  /// Publishes the player record, then builds and publishes the content.
  platform::tasks::Task<void> Initialize();
  /// Re-reads the stored record through the player service and publishes it. When syncs
  /// overlap, a record read by an older sync is never published after a newer sync's.
  platform::tasks::Task<void> SyncUser();
  /// Loads every part of the content, strictly one after another, and publishes it whole.
  /// Fails with a clear error, publishing nothing, when there are no levels to play.
  platform::tasks::Task<void> SyncContent();

  /// Drops the database and the registered services. For tests; the game never calls it.
  static void DestroyForTests();

  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

 private:
  Db();

  platform::rx::ReactiveProperty<UserPtr> user_;
  platform::rx::ReactiveProperty<ContentPtr> content_;
  platform::rx::ReadOnlyReactiveProperty<UserPtr> userView_;
  platform::rx::ReadOnlyReactiveProperty<ContentPtr> contentView_;
  std::uint64_t syncsStarted_ = 0;
  std::uint64_t newestPublished_ = 0;
};

}  // namespace game::meta
