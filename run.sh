#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
# Until the window exists: solve the bundled sample problems headless.
exec build/tavrel-solve --mode all resources/sample_problems.cp
