#!/usr/bin/env bash
# Runs cards_markdown_bench's answer-card renderer and cmark-gfm's own HTML renderer on the same
# inputs, alternating in random order over many repetitions, and compares the medians of their
# CPU times pair by pair: the generated corpus of small answers, the corpus of 200 answers of
# 1 to 64 KB, and one answer each of 1, 3 and 4 MB. The card renderer must stay within 1.3
# times cmark-gfm's time on each. The large answers are also rendered in pairs (BM_PairedLarge:
# both renderers one right after the other in every iteration), whose median ratio does not move
# with what the rest of the machine does between two benchmarks; the goal is judged on it for
# them. Usage (from an optimised build, best pinned to one core):
#   taskset -c 2 bench/cards_markdown_compare.sh [build/bench/cards_markdown_bench]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$root/build/bench/cards_markdown_bench}"
out="$(mktemp)"
paired="$(mktemp)"
trap 'rm -f "$out" "$paired"' EXIT
"$bench" --benchmark_filter='BM_AnswerMarkdownRender(Sized|Large/.*)?$|BM_CmarkGfmRender(Sized|Large/.*)?$' \
    --benchmark_repetitions="${QOR_BENCH_REPETITIONS:-15}" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$out"
"$bench" --benchmark_filter='BM_PairedLarge' --benchmark_format=json >"$paired"
python3 - "$out" "$paired" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
pairs = {r["run_name"].split("/")[1]: r for r in json.load(open(sys.argv[2]))["benchmarks"]}
median = {r["run_name"]: r["cpu_time"] for r in runs if r.get("aggregate_name") == "median"}
failed = False
for label, suffix in [("small answers", ""), ("200 answers of 1-64 KB", "Sized"),
                      ("one answer of 1 MB", "Large/1048576"), ("one answer of 3 MB", "Large/3145728"),
                      ("one answer of 4 MB", "Large/4194304")]:
    ours, theirs = median["BM_AnswerMarkdownRender" + suffix], median["BM_CmarkGfmRender" + suffix]
    ratio = ours / theirs
    size = suffix.split("/")[1] if "/" in suffix else None
    line = f"{label}: answer cards {ours:.1f} ms, cmark-gfm HTML {theirs:.1f} ms (median CPU): {ratio:.2f} times"
    if size in pairs:
        pair = pairs[size]
        ratio = pair["ratio"]
        line += (f"; in pairs {pair['ours_ms']:.1f} against {pair['cmark_ms']:.1f} ms, "
                 f"median pair {ratio:.2f} times (largest pair {pair['worst_pair']:.2f})")
    failed |= ratio > 1.3
    print(line)
sys.exit(1 if failed else 0)
PY
