# Waiting for conditions in the end-to-end tests (sourced by lib.sh and launcher_common.sh).

# Polls a condition every tenth of a second until it holds; false once `seconds` of
# wall-clock time have passed. Limits are generous: the two cores may be busy with builds
# and other tests, and a condition that holds ends the wait at once anyway.
E2E_PATIENCE=${E2E_PATIENCE:-120}  # seconds for anything that should take a second or two
e2e_wait_until() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
