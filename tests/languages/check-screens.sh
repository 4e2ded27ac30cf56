#!/usr/bin/env bash
# Every language's options screen and menu, drawn by the game itself (headless
# with --lang), against the pictures stored in tests/languages/screens/, and
# the title as the German one (ImageMagick's compare).
# With --update it stores the new pictures instead (look at them first).
# Then, under LANG=fr_FR.UTF-8 without --lang, the desktop (SDL's dummy
# driver) shows French and a headless run German.
#
# Usage: check-screens.sh ZOTTEL [--update]
set -uo pipefail
zottel=$1
here=$(cd "$(dirname "$0")" && pwd)
stored=$here/screens
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
languages=(de $(sed 's/#.*//' "$here/../../po/LINGUAS"))
passed=0 failed=0
for lang in "${languages[@]}"; do
  mkdir -p "$out/$lang"
  if ! "$zottel" --headless --lang "$lang" --script "$here/screens.script" \
       --shots "$out/$lang" >"$out/$lang.log" 2>&1; then
    echo "FAIL $lang: the run failed:"; cat "$out/$lang.log"; failed=$((failed + 1)); continue
  fi
  # The title's letters (rows 50 to 129) are the same in every language.
  if [ "${2:-}" != --update ] && [ "$lang" != de ]; then
    if [ "$(compare -metric AE "$out/$lang/options.png[320x80+0+50]" \
             "$out/de/options.png[320x80+0+50]" null: 2>&1)" = 0 ]; then
      passed=$((passed + 1))
    else
      echo "FAIL $lang: the title differs from the German one"; failed=$((failed + 1))
    fi
  fi
  for screen in options menu; do
    shot=$out/$lang/$screen.png want=$stored/$lang-$screen.png
    if [ "${2:-}" = --update ]; then
      cp "$shot" "$want"
    elif cmp -s "$shot" "$want"; then
      passed=$((passed + 1))
    else
      keep=${TMPDIR:-/tmp}/zottel-$lang-$screen.png
      cp "$shot" "$keep"
      echo "FAIL $lang $screen: differs from tests/languages/screens/$lang-$screen.png (new: $keep)"
      failed=$((failed + 1))
    fi
  done
done
# Without --lang: the desktop speaks its locale's language, headless German.
[ "${2:-}" = --update ] || {
  printf 'wait\nshot options\nquit\n' >"$out/options.script"
  for run in desktop:fr headless:de; do
    mkdir -p "$out/${run%%:*}"
    flags=(); [ "${run%%:*}" = headless ] && flags=(--headless)
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=fr_FR.UTF-8 SDL_VIDEODRIVER=dummy \
      SDL_AUDIODRIVER=dummy "$zottel" "${flags[@]}" --script "$out/options.script" \
      --shots "$out/${run%%:*}" >"$out/run.log" 2>&1
    if cmp -s "$out/${run%%:*}/options.png" "$stored/${run#*:}-options.png"; then
      passed=$((passed + 1))
    else
      echo "FAIL ${run%%:*} under LANG=fr_FR.UTF-8 does not show ${run#*:}:"; cat "$out/run.log"
      failed=$((failed + 1))
    fi
  done
}
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
