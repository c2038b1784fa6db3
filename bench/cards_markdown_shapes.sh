#!/usr/bin/env bash
# Counts with callgrind the instructions of one render of each hostile shape of
# cards_markdown_bench at two sizes, the larger ten times the smaller, and fails when a shape's
# larger size costs more than twenty times the smaller (a quadratic path costs about a hundred
# times). Instructions, unlike time, do not change on a busy machine or under a sanitizer's load.
# Usage (from an optimised build): bench/cards_markdown_shapes.sh [build/bench/cards_markdown_bench] [filter]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$root/build/bench/cards_markdown_bench}"
filter="${2:-}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
names="$("$bench" --benchmark_list_tests --benchmark_filter="BM_HostileShape/.*${filter}")"
status=0
while read -r small && read -r large; do
    counts=()
    for name in "$small" "$large"; do
        rm -f "$out"/callgrind.out*
        valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --collect-atstart=no \
            --toggle-collect='qorHostileShapeRender*' "$bench" --benchmark_filter="^${name}\$" \
            >/dev/null 2>"$out/valgrind.log"
        counts+=("$(sed -n 's/^summary: *//p; s/^totals: *//p' "$out/callgrind.out" | head -1)")
    done
    shape="${small#BM_HostileShape/}"
    shape="${shape%%/*}"
    ratio="$(python3 -c "print(f'{${counts[1]} / max(1, ${counts[0]}):.1f}')")"
    verdict=ok
    if python3 -c "import sys; sys.exit(0 if ${counts[1]} <= 20 * ${counts[0]} else 1)"; then :; else verdict=FAIL; status=1; fi
    printf '%-50s %14s %14s %6sx %s\n' "$shape" "${counts[0]}" "${counts[1]}" "$ratio" "$verdict"
done <<<"$names"
exit "$status"
