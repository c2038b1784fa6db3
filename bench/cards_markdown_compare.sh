#!/usr/bin/env bash
# Runs cards_markdown_bench's answer-card renderer and cmark-gfm's own HTML renderer on the same
# corpus, alternating in random order over many repetitions, and compares their medians: the
# card renderer must stay within 1.3 times cmark-gfm's time. Usage (from an optimised build):
#   bench/cards_markdown_compare.sh [build/bench/cards_markdown_bench]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$root/build/bench/cards_markdown_bench}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_filter='BM_AnswerMarkdownRender$|BM_CmarkGfmRender$' --benchmark_repetitions=15 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
ours, theirs = median["BM_AnswerMarkdownRender"], median["BM_CmarkGfmRender"]
ratio = ours / theirs
print(f"answer cards {ours:.1f} ms, cmark-gfm HTML {theirs:.1f} ms (medians): {ratio:.2f} times")
sys.exit(0 if ratio <= 1.3 else 1)
PY
