/*
 * Covers the small tools: runtime state, debug logs, enum lists, files and attributes. Tests that
 * need a running engine or scene objects use the engine fixture; the others are plain, which is
 * also how the state without an engine is checked. The pooled logs share state across calls, and
 * the file tests work in a temporary folder of their own that is removed before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../extensions/engine_fixture.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "corlune/extensions/string_extensions.h"
#include "corlune/tools/attributes.h"
#include "corlune/tools/debug_tools.h"
#include "corlune/tools/enum_tools.h"
#include "corlune/tools/file_tools.h"
#include "corlune/tools/runtime_tools.h"

namespace {

namespace DT = corlune::tools::DebugTools;
namespace FT = corlune::tools::FileTools;
using platform::core::LogCapture;
using platform::core::LogLevel;
using platform::engine::SceneObject;

class ToolsWithEngine : public ::testing::Test, public utils_test::EngineFixture {};

TEST(RuntimeTools, NeverTheEditor) {
  // Checked at compile time, so IsEditor must remain usable in constant expressions.
  static_assert(!corlune::tools::RuntimeTools::IsEditor());
  EXPECT_TRUE(corlune::tools::RuntimeTools::IsCloudBuild);
  EXPECT_FALSE(corlune::tools::RuntimeTools::IsPlayMode());  // no engine runs here
}

// The fixture's engine is what turns the answer to true; the same call is false in the plain test
// above.
TEST_F(ToolsWithEngine, PlayModeWhileAnEngineRuns) { EXPECT_TRUE(corlune::tools::RuntimeTools::IsPlayMode()); }

TEST_F(ToolsWithEngine, ObjectPathFromTheRootDown) {
  SceneObject* a = SceneObject::Create("A");
  SceneObject* b = SceneObject::Create("B", &a->transform());
  SceneObject* c = SceneObject::Create("C", &b->transform());
  // Names are joined from the root to the object with slashes; a root alone has none.
  EXPECT_EQ(DT::ObjectPath(*c), "A/B/C");
  EXPECT_EQ(DT::ObjectPath(*a), "A");
  LogCapture log;
  DT::LogObjectPath(*c, "is here");
  EXPECT_TRUE(log.Contains("A/B/C is here"));
}

TEST(DebugTools, LogObjectTypeNamesTheStaticType) {
  LogCapture log;
  const std::vector<int> numbers;
  DT::LogObjectType(numbers, "hello");
  DT::LogObjectType(corlune::attributes::LayerAttribute{}, "marked");
  // Checks just the end of the bracketed name, since how a vector type is spelled is left open.
  // The attribute below must appear without its namespace.
  EXPECT_TRUE(log.Contains("] hello"));
  EXPECT_TRUE(log.Contains("[LayerAttribute] marked"));
}

TEST(DebugTools, PooledLogsWriteEachTextOnceWhateverTheLevel) {
  // The pool is keyed by text alone, so the warning and error with the first text are dropped and
  // return false. It outlives a single call, so a text pooled earlier in the same process would
  // fail the first expectation; keep these texts unique.
  LogCapture log;
  EXPECT_TRUE(DT::LogPool("pooled text one"));
  EXPECT_FALSE(DT::LogWarningPool("pooled text one"));
  EXPECT_FALSE(DT::LogErrorPool("pooled text one", nullptr));
  EXPECT_TRUE(DT::LogErrorPool("pooled text two"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(DT::Pool().contains("pooled text one"));
}

// Declared out of numeric order, so that sorting can be told from declaration order.
enum class Shape { Circle = 4, Square = 1, Triangle = 2 };

}  // namespace

// A specialisation has to stand in an enclosing namespace of its template, so the unnamed
// namespace is closed before it and reopened after. It must also come before the first use of
// ToList with Shape.
template <>
struct corlune::extensions::EnumEntries<Shape> {
  static constexpr std::array<std::pair<Shape, std::string_view>, 3> values{
      {{Shape::Circle, "Circle"}, {Shape::Square, "Square"}, {Shape::Triangle, "Triangle"}}};
};

namespace {

TEST(EnumTools, ValuesAscending) {
  // The entries are listed as 4, 1, 2 and must come back as 1, 2, 4.
  EXPECT_EQ(corlune::tools::EnumTools::ToList<Shape>(), (std::vector<Shape>{Shape::Square, Shape::Triangle, Shape::Circle}));
  EXPECT_EQ(corlune::tools::EnumTools::ToList<corlune::extensions::Colors>().size(), 21u);
}

class FileToolsTest : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart, and removing first clears what an aborted run left.
  // The folder is not created here: the tests do that themselves, as some need it missing.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tablerun-file-tools-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(FileToolsTest, CreateOrRewriteEmptiesAnExistingFile) {
  FT::CreateDirectory(dir_.string());
  EXPECT_TRUE(FT::DirectoryExists(dir_.string()));
  const std::string file = FT::CombinePath(dir_.string(), "ten.bin");
  { std::ofstream(file) << "0123456789"; }
  // The temporary stream closes at the end of its statement, so all ten bytes are on disk by now.
  ASSERT_EQ(std::filesystem::file_size(file), 10u);
  {
    // The old content goes when the file is opened, before anything is written. The block closes
    // the stream, so the new text is flushed before it is read back.
    std::ofstream out = FT::CreateOrRewriteFile(file);
    EXPECT_TRUE(out.is_open());
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    out << "new";
  }
  std::ifstream in = FT::OpenTextFile(file);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  EXPECT_TRUE(FT::FileExists(file));
  EXPECT_GT(FT::GetLastFileWriteTimeUtc(file).time_since_epoch().count(), 0);
  FT::DeleteFile(file);
  EXPECT_FALSE(FT::FileExists(file));
  EXPECT_NO_THROW(FT::DeleteFile(file));  // already gone: no error
}

TEST_F(FileToolsTest, FileSystemErrorsReachTheCaller) {
  // The folder itself does not exist yet, so these paths can't be opened.
  EXPECT_THROW(FT::OpenFile(Path("missing.txt")), std::filesystem::filesystem_error);
  EXPECT_THROW(FT::OpenTextFile(Path("missing.txt")), std::filesystem::filesystem_error);
  EXPECT_THROW(FT::GetLastFileWriteTimeUtc(Path("missing.txt")), std::filesystem::filesystem_error);
  // The parent folder is not created on the way; that stays the caller's task.
  EXPECT_THROW(FT::CreateOrRewriteFile(Path("no-folder/file.txt")), std::filesystem::filesystem_error);
  FT::CreateDirectory(dir_.string());
  // A folder is not a file: opening it throws and FileExists answers false, although the path
  // exists.
  EXPECT_THROW(FT::OpenTextFile(dir_.string()), std::filesystem::filesystem_error);
  EXPECT_FALSE(FT::FileExists(dir_.string()));
  EXPECT_EQ(FT::CombinePath("a", "b"), "a/b");
  // An absolute second part replaces the first, the same as joining std::filesystem paths.
  EXPECT_EQ(FT::CombinePath("a", "/b"), "/b");
}

TEST(Attributes, CarryTheirData) {
  using namespace corlune::attributes;
  // The second argument is the inverse flag, and the values to compare follow it. They are stored
  // as upper-case text, so true becomes TRUE.
  const ConditionalFieldAttribute shake("useShakePosition", false, true);
  EXPECT_EQ(shake.FieldToCheck, "useShakePosition");
  EXPECT_EQ(shake.CompareValues, (std::vector<std::string>{"TRUE"}));
  EXPECT_FALSE(shake.Inverse);
  // Values of mixed types are accepted: enums go in by name, numbers as their text, and letters
  // are raised throughout.
  const ConditionalFieldAttribute several("mode", true, corlune::extensions::Colors::red, 3, "fast", 1.5f,
                                          ButtonMethodDrawOrder::BeforeInspector);
  EXPECT_EQ(several.CompareValues, (std::vector<std::string>{"RED", "3", "FAST", "1.5", "BEFOREINSPECTOR"}));
  EXPECT_TRUE(several.Inverse);
  const MinMaxRangeAttribute pitch(-3, 3);
  EXPECT_EQ(pitch.Min, -3);
  EXPECT_EQ(pitch.Max, 3);
  EXPECT_EQ(ButtonMethodAttribute().DrawOrder, ButtonMethodDrawOrder::AfterInspector);
  EXPECT_EQ(SeparatorAttribute().Title, "");
  EXPECT_TRUE(SeparatorAttribute("Sounds", true).WithOffset);
  // The braces hold an int and a string side by side, so the array keeps values of different
  // types.
  EXPECT_EQ(DefinedValuesAttribute({1, std::string("two")}).ValuesArray.size(), 2u);
  EXPECT_EQ(ConstantsSelectionAttribute(typeid(int)).SelectFromType, std::type_index(typeid(int)));
}

}  // namespace
