#!/bin/sh
# Renders the demo scene with the real OpenGL renderer under a virtual X server and checks the
# picture. Exit 77 (skipped) when xvfb-run is not installed.
# usage: smoke.sh XVFB_RUN TABLERUN CHECK OUT
set -u
XVFB_RUN=$1 TABLERUN=$2 CHECK=$3 OUT=$4
if [ -z "$XVFB_RUN" ] || [ ! -x "$XVFB_RUN" ]; then
  echo "xvfb-run not found: skipping the window smoke test"
  exit 77
fi
rm -f "$OUT"
"$XVFB_RUN" -a -s "-screen 0 1080x1920x24" "$TABLERUN" --scene RenderDemo --screenshot "$OUT" --frames 30 || exit 1
# The demo button (#E04040) is centred 10% of the height up from the bottom, 46% of the width
# across; the spot checked is in its left part, clear of the label.
exec "$CHECK" "$OUT" --color E04040 --at 0.33 0.9
