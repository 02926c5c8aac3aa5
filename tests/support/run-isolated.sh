#!/bin/sh
# Runs one test with a private HOME and XDG folders, so no test touches the user's session.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/brenza-test.XXXXXX")
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state"
export XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Tesseract's OpenMP teams spin while they wait; beside other tests that spinning takes the
# cores the tests need (a text-recognition test ran past its time limit under load).
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-PASSIVE}
"$@"
status=$?
rm -rf "$root"
exit $status
