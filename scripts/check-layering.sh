#!/usr/bin/env bash
# The modules above the platform layer get time, randomness, files and the
# end of the program from the machine only, and never see the host.
set -uo pipefail
cd "$(dirname "$0")/../src"
pattern='#include *[<"](SDL|chrono|random|thread|fstream|cstdio|stdio\.h|ctime|time\.h)|\b(rand|srand|fopen|exit|abort|system|getenv)\('
hits=$(grep -nE "$pattern" -r archive graphics devices games shell 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Host access above the platform layer:"
  echo "$hits"
  exit 1
fi
echo "layering: 1 passed, 0 failed"
