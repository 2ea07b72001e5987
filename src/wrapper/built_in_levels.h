#pragma once
/// The level identifiers of the configuration's built-in level lists. Each names a level scene
/// of the build ("a number, a hyphen and a tag"); the level content is authored against them.

#include <array>
#include <string_view>

namespace game::wrapper {

/// The built-in main level list, in play order. The 16th entry replays the 11th level.
inline constexpr std::array<std::string_view, 41> kBuiltInLevelIds = {
    "1-Intro",    "2-Bumpers",    "3-Gates",     "4-Portals",    "5-Spinners",  "6-Clones",   "7-Ramps",
    "8-Lanes",    "9-Cannons",    "10-Energy",   "11-Boss",      "12-Multiply", "13-Ice",     "14-Spawners",
    "15-Buttons", "11-Boss",      "17-Cables",   "18-Maze",      "19-Funnel",   "20-Crumble", "21-Orbit",
    "22-Zigzag",  "23-Towers",    "24-Magnets",  "25-Timer",     "26-Split",    "27-Bridges", "28-Pendulum",
    "29-Hatches", "30-Mementos",  "31-Factory",  "32-Collector", "33-Blockers", "34-Vortex",  "35-Pyramid",
    "36-Rush",    "37-Labyrinth", "38-Fortress", "39-Storm",     "40-Summit",   "41-Finale",
};

/// The built-in bonus levels, in the order of the bonus-level list.
inline constexpr std::array<std::string_view, 9> kBuiltInBonusLevelIds = {
    "101-Vault",     "102-Orchard", "103-Workshop", "104-Catnap", "105-Arena",
    "106-Snowfield", "107-Oasis",   "108-Glacier",  "109-Meadow",
};

}  // namespace game::wrapper
