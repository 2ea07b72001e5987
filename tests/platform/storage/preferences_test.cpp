/*
 * Exercises the preferences store, which keeps typed values in one JSON file with the previous
 * file as its backup. Many tests write through one Preferences and read through a second one on
 * the same path, so they check what reached the disk and not only memory. The interrupted-write
 * suite stops a change at each of its file steps in turn and compares the reopened store with the
 * old and the new contents. The last tests cover the shared default store and the data directory
 * taken from the environment.
 */
#include "platform/storage/preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/log.h"

namespace platform::storage {
namespace {

namespace fs = std::filesystem;
using platform::core::LogCapture;
using platform::core::LogLevel;

// Reads in binary mode so that comparisons are exact. A file that cannot be opened gives an empty
// string, so the result alone does not tell a missing file from an empty one.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the whole content. An output stream does not create folders, so the parent folder must
// exist before the call.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

/// A fresh folder per test, removed afterwards.
class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running at the same time out of each other's folders.
    std::string name = "tablerun-prefs-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised tests have slashes in their names
    }
    folder_ = fs::temp_directory_path() / name;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The "data" folder is not created here, so the store has to make it on its first write, and
    // tests that plant raw bytes first must make it themselves.
    file_ = folder_ / "data" / "preferences.json";
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Sibling(std::string_view suffix) const {
    fs::path p = file_;
    // += appends to the file name itself, giving "preferences.json.bak"; the / operator would name
    // a child of the file instead.
    p += std::string(suffix);
    return p;
  }

  fs::path folder_;
  fs::path file_;
};

TEST_F(PreferencesTest, TypedValuesSurviveAReload) {
  {
    Preferences prefs(file_);
    prefs.SetInt("level", 12);
    prefs.SetInt("negative", std::numeric_limits<int>::min());
    // 0.1 has no exact binary form, so the exact comparison after the reload passes only if enough
    // digits were written.
    prefs.SetFloat("volume", 0.1f);
    // A whole number must still come back as a float: read back as an int, it would make GetFloat
    // return its default.
    prefs.SetFloat("whole", 2.0f);
    prefs.SetString("name", "Zoë \"the\" flipper");
    prefs.SetString("empty", "");
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
  }
  const Preferences reloaded(file_);
  EXPECT_EQ(reloaded.GetInt("level"), 12);
  EXPECT_EQ(reloaded.GetInt("negative"), std::numeric_limits<int>::min());
  EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
  EXPECT_EQ(reloaded.GetFloat("whole"), 2.0f);
  EXPECT_EQ(reloaded.GetString("name"), "Zoë \"the\" flipper");
  EXPECT_TRUE(reloaded.HasKey("empty"));
  EXPECT_FALSE(reloaded.HasKey("gone"));
  // Keys come back in the order they were first set, and the deleted one leaves no trace.
  EXPECT_EQ(reloaded.Keys(), (std::vector<std::string>{"level", "negative", "volume", "whole", "name", "empty"}));
}

TEST_F(PreferencesTest, ReadingAsAnotherTypeGivesTheDefault) {
  Preferences prefs(file_);
  prefs.SetInt("i", 3);
  prefs.SetFloat("f", 3.0f);
  prefs.SetString("s", "3");
  EXPECT_EQ(prefs.GetString("i", "none"), "none");
  EXPECT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetInt("f", -1), -1);
  EXPECT_EQ(prefs.GetInt("s", -1), -1);
  EXPECT_EQ(prefs.GetInt("missing", 7), 7);
  prefs.SetString("i", "now a string");  // a set replaces the type as well
  // The first store is still open and Save was not called, so this also shows that a set reaches
  // the file at once.
  EXPECT_EQ(Preferences(file_).GetInt("i", -1), -1);
  EXPECT_EQ(Preferences(file_).GetString("i"), "now a string");
}

TEST_F(PreferencesTest, DeleteAllIsSavedToo) {
  Preferences prefs(file_);
  prefs.SetInt("a", 1);
  prefs.DeleteAll();
  EXPECT_TRUE(Preferences(file_).Keys().empty());
}

TEST_F(PreferencesTest, EveryWriteKeepsThePreviousFileAsBackup) {
  Preferences prefs(file_);
  prefs.SetInt("a", 1);
  prefs.SetInt("a", 2);
  // The backup has the same format as the main file and can be opened as a store. It is one write
  // behind: 1 while the main file holds 2.
  EXPECT_EQ(Preferences(Sibling(".bak")).GetInt("a"), 1);
  EXPECT_EQ(Preferences(file_).GetInt("a"), 2);
}

TEST_F(PreferencesTest, RefusedValuesChangeNothing) {
  Preferences prefs(file_);
  prefs.SetString("s", "kept");
  prefs.SetFloat("f", 1.5f);
  const std::string before = ReadBytes(file_);
  // The byte 0xFF never occurs in UTF-8, and JSON has no number for NaN or infinity. Such values
  // are refused by an exception, and both the value in memory and the bytes on disk stay as they
  // were.
  EXPECT_THROW(prefs.SetString("s", "bad \xff byte"), std::invalid_argument);
  EXPECT_THROW(prefs.SetFloat("f", std::nanf("")), std::invalid_argument);
  EXPECT_THROW(prefs.SetFloat("f", std::numeric_limits<float>::infinity()), std::invalid_argument);
  EXPECT_EQ(prefs.GetString("s"), "kept");
  EXPECT_EQ(prefs.GetFloat("f"), 1.5f);
  EXPECT_EQ(ReadBytes(file_), before);
}

TEST_F(PreferencesTest, CorruptFileIsMovedAsideAndTheBackupRead) {
  {
    Preferences prefs(file_);
    prefs.SetInt("coins", 10);
    prefs.SetInt("coins", 20);  // the backup now holds 10
  }
  // The text stops in the middle of a key, like a file that was only partly written.
  const std::string garbage = "{\"coins\": 20, \"lev";
  WriteBytes(file_, garbage);

  LogCapture log;
  Preferences prefs(file_);
  EXPECT_EQ(prefs.GetInt("coins"), 10);
  EXPECT_EQ(ReadBytes(Sibling(".corrupt-1")), garbage);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("corrupt-1"));

  // A second bad file gets its own name; the first one stays as it was.
  prefs.SetInt("coins", 30);
  const std::string secondGarbage = "[\"not\", \"an object\"]";
  WriteBytes(file_, secondGarbage);
  // The value 30 was only in the main file that was just overwritten, so the backup still gives
  // 10.
  EXPECT_EQ(Preferences(file_).GetInt("coins"), 10);
  EXPECT_EQ(ReadBytes(Sibling(".corrupt-1")), garbage);
  EXPECT_EQ(ReadBytes(Sibling(".corrupt-2")), secondGarbage);
}

TEST_F(PreferencesTest, WrongShapesAreMovedAsideLikeBadText) {
  // Most of these parse as JSON but are not an object of strings and numbers. 4294967296 is 2^32,
  // too large for a 32-bit int, and the last entry is an empty file.
  const std::vector<std::string> shapes = {"[1, 2]", "{\"a\": [1]}", "{\"a\": null}", "{\"a\": true}",
                                           "{\"a\": 4294967296}", "7", ""};
  fs::create_directories(file_.parent_path());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    WriteBytes(file_, shapes[i]);
    LogCapture log;
    Preferences prefs(file_);
    EXPECT_TRUE(prefs.Keys().empty()) << shapes[i];
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << shapes[i];
    // The files moved aside pile up in the same folder, so shape i gets the number i + 1.
    EXPECT_EQ(ReadBytes(Sibling(".corrupt-" + std::to_string(i + 1))), shapes[i]);
  }
}

TEST_F(PreferencesTest, BadBackupIsMovedAsideAndTheStoreStartsEmpty) {
  fs::create_directories(file_.parent_path());
  WriteBytes(file_, "{oops");
  WriteBytes(Sibling(".bak"), "also bad");
  LogCapture log;
  Preferences prefs(file_);
  EXPECT_TRUE(prefs.Keys().empty());
  // One error for each of the two unreadable files.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_EQ(ReadBytes(Sibling(".corrupt-1")), "{oops");
  // The backup is numbered under its own name, so both files are number 1 without colliding.
  EXPECT_EQ(ReadBytes(Sibling(".bak.corrupt-1")), "also bad");
  prefs.SetInt("fresh", 1);
  EXPECT_EQ(Preferences(file_).GetInt("fresh"), 1);
  EXPECT_EQ(ReadBytes(Sibling(".corrupt-1")), "{oops");
}

TEST_F(PreferencesTest, MissingMainFileWithBackupReadsTheBackup) {
  {
    Preferences prefs(file_);
    prefs.SetInt("a", 5);
  }
  fs::rename(file_, Sibling(".bak"));
  EXPECT_EQ(Preferences(file_).GetInt("a"), 5);
}

/// One change made to a store that already holds `kOld`, and what it holds afterwards.
struct WriteCase {
  // Also used as the test's name, so it must be unique and made of letters, digits or underscores.
  const char* name;
  bool fileExistsBefore;
  std::function<void(Preferences&)> change;
  // Values in the tagged form that Read produces, such as "i:7" for the int 7.
  std::map<std::string, std::string> expectedNew;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the struct's raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

using Snapshot = std::map<std::string, std::string>;

// Must match what Fill stores, in the tagged form of Read.
const Snapshot kOld = {{"coins", "i:100"}, {"name", "s:old"}, {"volume", "f:0.5"}};

void Fill(Preferences& prefs) {
  prefs.SetInt("coins", 100);
  prefs.SetString("name", "old");
  prefs.SetFloat("volume", 0.5f);
}

// Finds each value's type by probing, since a getter returns its default for a value of another
// type. For coins = 100 GetString gives back "\x01" and GetInt gives 100, so the entry is "i:100";
// 0.5 fails both probes and becomes "f:0.5". The probe values must not be stored in a test: an int
// of -999 would be taken for a float.
Snapshot Read(const Preferences& prefs) {
  Snapshot out;
  for (const auto& key : prefs.Keys()) {
    if (prefs.GetString(key, "\x01") != "\x01") {
      out[key] = "s:" + prefs.GetString(key);
    } else if (prefs.GetInt(key, -999) != -999) {
      out[key] = "i:" + std::to_string(prefs.GetInt(key));
    } else {
      std::ostringstream text;
      text << prefs.GetFloat(key);
      out[key] = "f:" + text.str();
    }
  }
  return out;
}

class InterruptedWrite : public PreferencesTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(InterruptedWrite, LeavesTheOldOrTheNewValuesWhole) {
  const WriteCase& c = GetParam();
  const Snapshot before = c.fileExistsBefore ? kOld : Snapshot{};
  RealFileSystem real;
  auto faulty = std::make_shared<FaultInjectingFileSystem>(real);

  // A first, uninterrupted run tells how many steps the change takes.
  std::size_t steps = 0;
  {
    fs::remove_all(file_.parent_path());
    if (c.fileExistsBefore) {
      Preferences seed(file_);
      Fill(seed);
    }
    Preferences prefs(file_, faulty);
    // With no step given nothing is interrupted, and StepsDone then tells how many steps the
    // change took.
    faulty->InterruptAtStep(std::nullopt);
    c.change(prefs);
    steps = faulty->StepsDone();
    ASSERT_EQ(Read(Preferences(file_)), c.expectedNew);
  }
  // Guards the loop below: if the store bypassed the wrapper, no steps would be counted and
  // nothing would be interrupted.
  ASSERT_GE(steps, 3u);

  // The last pass, where step equals steps, is a control: the change finishes and must give the
  // new values without an error.
  for (std::size_t step = 0; step <= steps; ++step) {
    SCOPED_TRACE("interrupted at step " + std::to_string(step) + " of " + std::to_string(steps));
    fs::remove_all(file_.parent_path());
    if (c.fileExistsBefore) {
      Preferences seed(file_);
      Fill(seed);
      // Make the backup differ from the main file, so reading a stale backup would show.
      seed.SetInt("coins", 1);
      // The main file now equals kOld again while the backup holds coins = 1, which matches
      // neither accepted result.
      seed.SetInt("coins", 100);
    }
    // Clears the interruption of the previous pass, so the store opens normally and only the
    // change itself is cut short.
    faulty->Heal();
    {
      LogCapture log;
      Preferences prefs(file_, faulty);
      faulty->InterruptAtStep(step);
      c.change(prefs);
      EXPECT_EQ(faulty->Interrupted(), step < steps);
      // A setter whose write fails logs one error and does not throw.
      EXPECT_EQ(log.Count(LogLevel::Error), step < steps ? 1u : 0u);
    }
    // Reopened without the faulty wrapper, as a new start of the program would find the files.
    const Snapshot after = Read(Preferences(file_));
    if (step == steps) {
      EXPECT_EQ(after, c.expectedNew);
    } else {
      EXPECT_TRUE(after == before || after == c.expectedNew) << "neither old nor new: " << after.size() << " keys";
    }
    // Whatever was left behind, the next write goes through and reads back.
    Preferences next(file_);
    next.SetString("later", "x");
    EXPECT_EQ(Preferences(file_).GetString("later"), "x");
  }
}

// Returns a copy of base with one entry set, or removed when value is nullopt.
Snapshot With(Snapshot base, const std::string& key, std::optional<std::string> value) {
  if (value) {
    base[key] = *value;
  } else {
    base.erase(key);
  }
  return base;
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, InterruptedWrite,
    testing::Values(
        WriteCase{"FirstWriteOfANewFile", false, [](Preferences& p) { p.SetInt("coins", 7); }, {{"coins", "i:7"}}},
        WriteCase{"NewKey", true, [](Preferences& p) { p.SetInt("stars", 3); }, With(kOld, "stars", "i:3")},
        WriteCase{"ChangedString", true, [](Preferences& p) { p.SetString("name", "new"); },
                  With(kOld, "name", "s:new")},
        WriteCase{"ChangedFloat", true, [](Preferences& p) { p.SetFloat("volume", 0.25f); },
                  With(kOld, "volume", "f:0.25")},
        WriteCase{"DeletedKey", true, [](Preferences& p) { p.DeleteKey("coins"); }, With(kOld, "coins", std::nullopt)},
        WriteCase{"DeletedAll", true, [](Preferences& p) { p.DeleteAll(); }, Snapshot{}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PreferencesTest, FailedWriteKeepsTheValueUntilSaveSucceeds) {
  RealFileSystem real;
  auto faulty = std::make_shared<FaultInjectingFileSystem>(real);
  Preferences prefs(file_, faulty);
  prefs.SetInt("a", 1);
  // Step 0 makes the next write fail at its very first step.
  faulty->InterruptAtStep(0);
  {
    LogCapture log;
    prefs.SetInt("a", 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  // The value in memory moves on although the write failed. An explicit Save throws where the
  // setter only logged, and once the file system works again it writes the pending 2.
  EXPECT_EQ(prefs.GetInt("a"), 2);
  EXPECT_THROW(prefs.Save(), StorageError);
  faulty->Heal();
  prefs.Save();
  EXPECT_EQ(Preferences(file_).GetInt("a"), 2);
}

TEST(PreferencesDefault, ThrowsUntilOneIsSet) {
  // The default store is shared by the whole process, so it is cleared first, and again at the end
  // so that no later test sees this one.
  Preferences::SetDefault(nullptr);
  EXPECT_THROW(Preferences::Default(), std::logic_error);
  const auto folder = fs::temp_directory_path() / ("tablerun-prefs-default-" + std::to_string(::getpid()));
  auto store = std::make_shared<Preferences>(folder / "p.json");
  Preferences::SetDefault(store);
  EXPECT_EQ(&Preferences::Default(), store.get());
  Preferences::SetDefault(nullptr);
  EXPECT_THROW(Preferences::Default(), std::logic_error);
  fs::remove_all(folder);
}

/// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because a later setenv or unsetenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value removes the variable, which differs from "", which leaves it set but empty.
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

struct DataDirCase {
  const char* name;
  const char* xdg;
  const char* home;
  const char* expected;  ///< nullptr: an error
};

void PrintTo(const DataDirCase& c, std::ostream* os) { *os << c.name; }

class DataDirectory : public testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirectory, FollowsTheXdgRules) {
  const auto& c = GetParam();
  // Both variables are replaced in each case, so the result does not depend on the environment the
  // tests run in.
  const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
  const ScopedEnv home("HOME", c.home);
  if (c.expected) {
    EXPECT_EQ(DefaultDataDirectory(), fs::path(c.expected));
  } else {
    EXPECT_THROW(DefaultDataDirectory(), StorageError);
  }
}

// XDG_DATA_HOME counts only when it is set, not empty and absolute; otherwise ".local/share" under
// HOME is used. "tablerun" is appended either way, and with neither variable set the call throws.
INSTANTIATE_TEST_SUITE_P(
    Preferences, DataDirectory,
    testing::Values(DataDirCase{"XdgWins", "/x/data", "/home/p", "/x/data/tablerun"},
                    DataDirCase{"EmptyXdgFallsBackToHome", "", "/home/p", "/home/p/.local/share/tablerun"},
                    DataDirCase{"UnsetXdg", nullptr, "/home/p", "/home/p/.local/share/tablerun"},
                    DataDirCase{"RelativeXdgIgnored", "rel/data", "/home/p", "/home/p/.local/share/tablerun"},
                    DataDirCase{"Neither", nullptr, nullptr, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace platform::storage
