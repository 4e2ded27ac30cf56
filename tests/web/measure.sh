#!/usr/bin/env bash
# Measures the built page (sizes, first picture, CPU while waiting, tap
# latency) in each browser engine; figures in docs/performance.md.
# Usage: tests/web/measure.sh [BUILT_FOLDER] (scripts/web.sh --measure);
# ZOTTEL_ENGINES chooses the engines, as for tests/web/run.sh.
exec "$(dirname "$0")/run.sh" --measure "$@"
