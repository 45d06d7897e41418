#!/usr/bin/env bash
# Installs what is missing, builds in Release and opens the program's window.
# The program works in build/run/ (its options.ini, Tavrel.log and default
# problem file myChessProblems.cp, which starts as a copy of the sample problems).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ ! -x build/tavrel ]; then
  echo "run.sh: build/tavrel was not built (is libwxgtk3.2-dev installed?)" >&2
  exit 1
fi
mkdir -p build/run
[ -f build/run/myChessProblems.cp ] || cp resources/sample_problems.cp build/run/myChessProblems.cp
cd build/run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; solving headless instead (see README: build/tavrel-solve)" >&2
  exec ../tavrel-solve --mode all myChessProblems.cp
fi
exec ../tavrel
