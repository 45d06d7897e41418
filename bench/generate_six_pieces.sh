#!/bin/sh
# Benchmark: a real six-piece generation of the global register, with every type it needs
# first (the five-, four- and three-piece types reached by captures and promotions), in the
# 2-bit layout that six pieces take. Not part of ctest: QRrb needs 2.5 GiB of memory and
# about 13 GiB of disk for itself, and its successors QRb, QRr, Qrb, Rrb take hours each.
#
#   bench/generate_six_pieces.sh [TYPE] [FOLDER] [THREADS]
#
# TYPE defaults to QRrb, FOLDER to /tmp/tavrel-precalc6, THREADS to the number of cores.
# The run prints what it needs (gen-register --count), then generates with a progress line
# and one result line per type (time, longest mate), then verifies TYPE. An interrupted
# run resumes where its last saved level ended when started again with the same FOLDER.
# Smaller checks of the same code path: `build/gen-register --two-bit -d FOLDER Qr`
# takes the 2-bit layout on a four-piece type.
set -eu
TYPE=${1:-QRrb}
FOLDER=${2:-/tmp/tavrel-precalc6}
THREADS=${3:-$(nproc)}
BUILD=$(dirname "$0")/../build
mkdir -p "$FOLDER"
"$BUILD/gen-register" --count "$TYPE"
start=$(date +%s)
"$BUILD/gen-register" -t "$THREADS" -d "$FOLDER" "$TYPE"
end=$(date +%s)
echo "$TYPE with its successors: $((end - start)) s on $THREADS threads"
"$BUILD/gen-register" -t "$THREADS" -d "$FOLDER" --verify "$TYPE"
