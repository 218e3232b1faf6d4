#!/bin/sh
# scripts/bench-table renders a run of brawlmix-bench as it was measured: each median's time and rate,
# and each ratio counter in words; it refuses bad options and an output it cannot write with status 2.
table=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }

cat >"$work/run.json" <<'JSON'
{
  "context": {"date": "2027-01-01T01:00:00+00:00", "host_name": "bench-host", "executable": "brawlmix-bench"},
  "benchmarks": [
    {"name": "BM_Grant_median", "run_name": "BM_Grant", "family_index": 2, "run_type": "aggregate",
     "aggregate_name": "median", "real_time": 1.5, "cpu_time": 1.5, "time_unit": "us", "percent_of_60hz_frame": 0.009},
    {"name": "BM_Memchr/64_median", "run_name": "BM_Memchr/64", "family_index": 0, "run_type": "aggregate", "aggregate_name": "median",
     "real_time": 3.2e6, "cpu_time": 3.2e6, "time_unit": "ns", "bytes_per_second": 2.1e10},
    {"name": "BM_Memchr/64_mean", "run_name": "BM_Memchr/64", "family_index": 0, "run_type": "aggregate", "aggregate_name": "mean",
     "real_time": 9.9e6, "cpu_time": 9.9e6, "time_unit": "ns", "bytes_per_second": 1.0e10},
    {"name": "BM_ScanImage/64_median", "run_name": "BM_ScanImage/64", "family_index": 1, "run_type": "aggregate", "aggregate_name": "median",
     "real_time": 3.5e6, "cpu_time": 3.5e6, "time_unit": "ns", "bytes_per_second": 1.9e10,
     "rate_vs_BM_Memchr/64": 0.904762}
  ]
}
JSON

"$table" --from-json "$work/run.json" --out "$work/table.md" || fail "a run written earlier is not rendered"
for line in \
    '| `BM_Memchr/64` | 3.2 ms | 21.0 |  |' \
    '| `BM_ScanImage/64` | 3.5 ms | 19.0 | 0.905x the rate of `BM_Memchr/64` |' \
    '| `BM_Grant` | 1.5 µs |  | 0.009 % of a 60 Hz frame |'; do
    grep -qxF "$line" "$work/table.md" || fail "the table has no line: $line"
done
[ "$(grep -c '^| `BM_Memchr/64`' "$work/table.md")" = 1 ] || fail "a benchmark is shown by more than its median"
[ "$(grep -o '^| `BM_[A-Za-z]*' "$work/table.md" | tr '\n' ' ')" = '| `BM_Memchr | `BM_ScanImage | `BM_Grant ' ] ||
    fail "the rows are not in the program's order of benchmarks"
grep -qF "One run on bench-host, 2027-01-01T01:00:00+00:00:" "$work/table.md" || fail "the table does not say where and when"

echo '{}' >"$work/notarun.json"
status() { "$@" >/dev/null 2>&1; echo $?; }
# Each case after a valid run and output, so a case that is not refused renders and fails here.
for arguments in "--core x" "--core=-1" "--repetitions 0" "--bogus" "--out $work/missing/table.md" "--out $work" \
    "--from-json $work/none.json" "--from-json $work/notarun.json"; do
    # shellcheck disable=SC2086
    [ "$(status "$table" --from-json "$work/run.json" --out "$work/ok.md" $arguments)" = 2 ] ||
        fail "\"$arguments\" is not refused with status 2"
done
if [ -c /dev/full ]; then
    errors=$("$table" --from-json "$work/run.json" --out - 2>&1 >/dev/full)
    [ $? = 1 ] || fail "a failed write to standard output does not end with status 1"
    [ "$errors" = "scripts/bench-table: cannot write to standard output: No space left on device" ] ||
        fail "a failed write to standard output says \"$errors\""
fi
