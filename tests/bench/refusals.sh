#!/bin/sh
# The benchmark program refuses what it cannot do before it runs anything: a flag it does not know, a
# value a flag does not take, a filter that matches nothing and an output file it cannot write with
# status 2 and a message naming them, standard output it cannot write with status 1. -h is --help.
#   refusals.sh [EMULATOR ...] BENCH   (a cross build's program runs under its emulator: Wine)
status() { "$@" >/dev/null 2>&1; echo $?; }
fail() { echo "$1" >&2; exit 1; }

# Each refused command line (its one argument) and the message it gives, one pair a line.
while IFS='|' read -r argument message; do
    [ -n "$argument" ] || continue
    errors=$("$@" "$argument" 2>&1 >/dev/null)
    [ $? = 2 ] || fail "$argument is not refused with status 2"
    case $errors in
    *"$message"*) ;;
    *) fail "$argument: the message is \"$errors\", not one with \"$message\"" ;;
    esac
    case $errors in
    *Run\ on*|*Running*) fail "$argument: something ran before the refusal: $errors" ;;
    esac
done <<'TABLE'
--benchmark_filtr=x|unrecognized command-line flag: --benchmark_filtr=x
--benchmark_repetitions=-3|--benchmark_repetitions=-3: the flag takes a whole number from 1 to 2147483647
--benchmark_repetitions=abc|--benchmark_repetitions=abc: the flag takes a whole number
--benchmark_repetitions=0|--benchmark_repetitions=0: the flag takes a whole number
--benchmark_repetitions|--benchmark_repetitions needs a value
--benchmark_format=xml|--benchmark_format=xml: the flag takes console, json or csv
--benchmark_out_format=yaml|--benchmark_out_format=yaml: the flag takes json, console or csv
--benchmark_time_unit=h|--benchmark_time_unit=h: the flag takes ns, us, ms or s
--benchmark_min_time=soon|--benchmark_min_time=soon: the flag takes a number of seconds from 0 up
--benchmark_min_time=-1|--benchmark_min_time=-1: the flag takes a number of seconds
--benchmark_enable_random_interleaving=maybe|--benchmark_enable_random_interleaving=maybe: the flag takes true or false
--benchmark_color=blue|--benchmark_color=blue: the flag takes auto, true or false
--benchmark_context=nopair|--benchmark_context=nopair: the flag takes key=value pairs
--benchmark_out=|--benchmark_out=: the flag takes a file name
--v=loud|--v=loud: the flag takes a whole number from 0
--benchmark_filter=NoSuchBenchmark|Failed to match any benchmarks against regex: NoSuchBenchmark
--benchmark_filter=[|Could not compile benchmark re
TABLE

for help in -h --help; do
    usage=$("$@" "$help" 2>&1)
    [ $? = 0 ] || fail "$help does not end with status 0"
    case $usage in
    *"--benchmark_filter="*) ;;
    *) fail "$help does not print the usage: $usage" ;;
    esac
done
[ "$(status "$@" --benchmark_filter=BM_LaterLookupMissing --benchmark_out=/nonexistent/out.json)" = 2 ] ||
    fail "an output file in a missing directory is not refused with status 2"
[ ! -e /nonexistent/out.json ] || fail "the refused output file was written"
out=no-match-$$.json  # relative: the same file for a program under Wine
[ "$(status "$@" --benchmark_filter=NoSuchBenchmark "--benchmark_out=$out")" = 2 ] ||
    fail "a filter that matches nothing is not refused with status 2"
[ ! -e "$out" ] || { rm -f "$out"; fail "a filter that matches nothing leaves an output file"; }
if [ -c /dev/full ]; then
    "$@" --benchmark_filter=BM_LaterLookupMissing --benchmark_min_time=0.001 >/dev/full 2>/dev/null
    [ $? = 1 ] || fail "a failed write to standard output does not end with status 1"
fi
# --flag value is --flag=value, as in the project's other programs.
listed=$("$@" --benchmark_list_tests --benchmark_filter BM_LaterLookupMissing 2>&1 | tr -d '\r')
[ "$listed" = BM_LaterLookupMissing ] || fail "--benchmark_filter VALUE does not filter: $listed"
