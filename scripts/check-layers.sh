#!/usr/bin/env bash
# Fails on any #include that points to a higher layer. Each folder is one layer;
# a file may include its own layer and the layers below it.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform board registers problems online search solving app)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
status=0
for dir in "${layers[@]}"; do
  [ -d "$dir" ] || continue
  own=$(rank "$dir")
  while IFS= read -r -d '' file; do
    while IFS=: read -r line target; do
      top=${target%%/*}
      other=$(rank "$top")
      if [ "$other" -gt "$own" ]; then
        echo "$file:$line: includes $target from a higher layer ($top above $dir)"
        status=1
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
  done < <(find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0)
done
if [ "$status" -ne 0 ]; then
  echo "check-layers: upward includes found" >&2
else
  echo "check-layers: every include points to its own layer or below"
fi
exit "$status"
