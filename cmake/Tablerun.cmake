# Shared build rules: warnings, sanitizers and the helpers every folder uses.

set(TABLERUN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Woverloaded-virtual -Wno-missing-field-initializers -Werror)

# GCC 12 reports false errors inside libstdc++ once optimising: -Wrestrict in its string code
# (GCC bug 105329), -Wmaybe-uninitialized in std::regex and std::function (GCC bug 105562), and at
# -O3 -Wstringop-overflow in vector::insert after reserve (a GCC 12 false positive in its memmove).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TABLERUN_WARNINGS -Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow)
endif()

# In a unity build the sources of a batch are included into one file, so GCC reads a type of one
# source's anonymous namespace inside another's class as if it came from a header.
if(TABLERUN_UNITY)
  list(APPEND TABLERUN_WARNINGS -Wno-subobject-linkage)
endif()

add_library(tablerun_options INTERFACE)
target_compile_options(tablerun_options INTERFACE ${TABLERUN_WARNINGS})
if(TABLERUN_SANITIZE)
  target_compile_options(tablerun_options INTERFACE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tablerun_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds every sub-folder that has a CMakeLists.txt, so a new module needs no edit here.
function(tablerun_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tablerun_library(NAME SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A library whose public headers are included as "platform/<folder>/x.h" (the engine) or
# "<folder>/x.h" under src (the game). Engine libraries export the repository root only and game
# libraries add src/, so an engine file cannot include a game header: game -> platform, never back.
# Static by default; with TABLERUN_SHARED_LIBS every library is shared, so the many test programs
# share one copy of the code instead of each carrying all of it (the sanitizer build is large).
# Every library is recorded: its component and asset types register from static initialisers, and
# `tablerun_link_components` links all recorded libraries whole into a program.
function(tablerun_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(TABLERUN_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(name MATCHES "^platform_")
    set_property(GLOBAL APPEND PROPERTY TABLERUN_PLATFORM_LIBRARIES ${name})
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  endif()
  set_property(GLOBAL APPEND PROPERTY TABLERUN_LIBRARIES ${name})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE tablerun_options ${ARG_PRIVATE_DEPS})
  if(TABLERUN_SANITIZE)
    target_link_libraries(${name} PUBLIC tablerun_sanitize_link)
  endif()
endfunction()

if(TABLERUN_SANITIZE)
  add_library(tablerun_sanitize_link INTERFACE)
  target_link_options(tablerun_sanitize_link INTERFACE -fsanitize=address,undefined)
endif()

# Links libraries whole, so components that register themselves from static
# initialisers are present even when no code names them.
# (The archive may also come in again through ordinary dependencies: once its members are all
# in, a second mention adds nothing.) Each library gets its own SHELL: group, because CMake drops
# repeated identical link options, which would leave every library after the first outside
# --whole-archive.
function(tablerun_link_whole target)
  if(TABLERUN_SHARED_LIBS)
    # A shared library runs its static initialisers when it loads; it only has to stay listed.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE ${ARGN})
    return()
  endif()
  foreach(lib ${ARGN})
    add_dependencies(${target} ${lib})
    target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# Links every library of the build whole (PLATFORM: the engine's only), so no program can miss a
# component type that a scene names. Call it after the libraries are defined (app/, tests/, bench/
# come after platform/ and src/).
function(tablerun_link_components target)
  cmake_parse_arguments(ARG "PLATFORM" "" "" ${ARGN})
  if(ARG_PLATFORM)
    get_property(libs GLOBAL PROPERTY TABLERUN_PLATFORM_LIBRARIES)
  else()
    get_property(libs GLOBAL PROPERTY TABLERUN_LIBRARIES)
  endif()
  tablerun_link_whole(${target} ${libs})
endfunction()

# tablerun_test(NAME SOURCES ... [DEPS ...])
# A GoogleTest program. It links every library of the build (a test under tests/platform the
# engine's only), so scenes and templates find every component type.
find_package(GTest REQUIRED)
function(tablerun_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Test files keep file-local fixtures and case tables under the same names, so each compiles alone.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE tablerun_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/tests/platform/" engine_test)
  if(engine_test EQUAL 0)
    tablerun_link_components(${name} PLATFORM)
  else()
    tablerun_link_components(${name})
  endif()
  include(GoogleTest)
  # One variable only: the discovered tests' properties take a single value each (a list would be
  # split into further property names). The engine finds the game's assets on its own, and the
  # sanitizer options come from the test script.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "TABLERUN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# tablerun_bench(NAME SOURCES ... DEPS ...)
find_package(benchmark QUIET)
function(tablerun_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tablerun_options ${ARG_DEPS} benchmark::benchmark)
  tablerun_link_components(${name})
endfunction()
