# Sourced by the scripts: the environment variables they take, checked before any work starts, and
# refused with status 2 and a message naming them. Each script sets `script` to its own name first.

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
