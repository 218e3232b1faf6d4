#!/bin/sh
# The benchmark program refuses what it cannot do before it runs anything: a flag it does not know and
# an output file it cannot write with status 2, standard output it cannot write with status 1.
#   refusals.sh [EMULATOR ...] BENCH   (a cross build's program runs under its emulator: Wine)
status() { "$@" >/dev/null 2>&1; echo $?; }
fail() { echo "$1" >&2; exit 1; }

[ "$(status "$@" --benchmark_filtr=x)" = 2 ] || fail "a misspelt flag is not refused with status 2"
[ "$(status "$@" --benchmark_filter=BM_LaterLookupMissing --benchmark_out=/nonexistent/out.json)" = 2 ] ||
    fail "an output file in a missing directory is not refused with status 2"
[ ! -e /nonexistent/out.json ] || fail "the refused output file was written"
if [ -c /dev/full ]; then
    "$@" --benchmark_filter=BM_LaterLookupMissing --benchmark_min_time=0.001 >/dev/full 2>/dev/null
    [ $? = 1 ] || fail "a failed write to standard output does not end with status 1"
fi
