#!/bin/sh
# Rebuilds the level content in order: the level scenes (tools/make_level_scenes.py), the table
# themes (tools/make_table_themes.py, which start from the scenes' ball) and the cables of the
# energy tables, which the level tool draws into the scenes after the generator wrote them.
#
# Run from anywhere:  tools/make_levels.sh [TOOL]
#   TOOL  the level tool binary; default $TABLERUN_LEVEL_TOOL, else the first
#         build/*/app/tablerun-level-tool found (build it with
#         `cmake --build build/<dir> --target tablerun-level-tool`).
# The tool runs as `TOOL cables SCENE.json...` on every scene that has a cable factory
# ("SplineCableFactory"); without a tool those scenes keep no cables and the script fails.
# The generator writes such a scene without its cables and the tool puts them back, so both
# report the scene on every run while a second run leaves the bytes as they were.
set -e
cd "$(dirname "$0")/.."
python3 tools/make_level_scenes.py
python3 tools/make_table_themes.py
tool=${1:-${TABLERUN_LEVEL_TOOL:-}}
if [ -z "$tool" ]; then
  for candidate in build/*/app/tablerun-level-tool; do
    if [ -x "$candidate" ]; then
      tool=$candidate
      break
    fi
  done
fi
scenes=$(grep -l '"SplineCableFactory"' assets/Scenes/*.json || true)
if [ -z "$scenes" ]; then
  exit 0
fi
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
  echo "make_levels.sh: no tablerun-level-tool; the cables of these scenes are not drawn:" $scenes >&2
  exit 1
fi
# shellcheck disable=SC2086  # one argument per scene file
"$tool" cables $scenes
