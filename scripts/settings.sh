# Sourced by the scripts: the environment variables they take, checked before any work starts, and
# refused with status 2 and a message naming them, and the build they share. Each script sets
# `script` to its own name and `root` to the tree's folder first.

refuse() {
    echo "$script: $1" >&2
    exit 2
}

# BRAWLMIX_JOBS bounds the build jobs and the tests run at once; without it CMAKE_BUILD_PARALLEL_LEVEL,
# CMake's own variable, bounds both; without either, every core is used. Exported for CMake's builds.
check_jobs() {
    local from=BRAWLMIX_JOBS
    if [ -z "${BRAWLMIX_JOBS+set}" ]; then
        from=CMAKE_BUILD_PARALLEL_LEVEL
    fi
    jobs=${!from-$(nproc)}
    [[ $jobs =~ ^0*[1-9][0-9]{0,3}$ ]] ||
        refuse "$from must be a whole number of jobs from 1 to 9999, not \"$jobs\""
    jobs=$((10#$jobs))
    export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
}

# Seconds for each fuzz target, 60 without the variable; libFuzzer takes 0, and anything it cannot read
# as a number, as "no limit": an endless run.
check_fuzz_seconds() {
    fuzz_seconds=${BRAWLMIX_FUZZ_SECONDS-60}
    [[ $fuzz_seconds =~ ^0*[1-9][0-9]{0,8}$ ]] ||
        refuse "BRAWLMIX_FUZZ_SECONDS must be a whole number of seconds from 1 to 999999999, not \"$fuzz_seconds\""
    fuzz_seconds=$((10#$fuzz_seconds))
}

# build_default WHAT TARGET...: builds the targets of the default preset, saying first on standard
# error that it builds WHAT: quiet when the build succeeds, its whole output when it fails, and on a
# terminal the build's own progress there.
build_default() {
    echo "$script: building $1 (a first build takes about a minute, later ones seconds)" >&2
    shift
    local log status=0
    log=$(mktemp)
    (cd "$root" && cmake --preset default) >"$log" 2>&1 || status=$?
    if [ $status -eq 0 ] && [ -t 2 ]; then
        (cd "$root" && cmake --build --preset default --target "$@") >&2 || status=$?
    elif [ $status -eq 0 ]; then
        (cd "$root" && cmake --build --preset default --target "$@") >>"$log" 2>&1 || status=$?
    fi
    if [ $status -ne 0 ]; then
        cat "$log" >&2
        echo "$script: the build failed (its output is above)" >&2
    fi
    rm -f "$log"
    [ $status -eq 0 ] || exit 1
}
