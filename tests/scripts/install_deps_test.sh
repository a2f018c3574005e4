#!/usr/bin/env bash
# scripts/install-deps against a stand-in apt-get that finds its lock taken:
# it waits and tries again while another package manager runs, gives up
# after five minutes of tries, and fails at once for any other fault.
#   install_deps_test.sh INSTALL-DEPS
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Every package is missing; sudo runs the command; sleep only counts.
cat >"$work/bin/dpkg-query" <<'END'
#!/bin/sh
echo "unknown ok not-installed"
END
cat >"$work/bin/sudo" <<'END'
#!/bin/sh
exec "$@"
END
cat >"$work/bin/sleep" <<'END'
#!/bin/sh
echo sleep >>"$WORK/calls"
END
# apt-get update finds the lists lock taken LOCKED times (always when
# LOCKED is "always"); FAULT makes install fail for another reason.
cat >"$work/bin/apt-get" <<'END'
#!/bin/bash
verb=$(printf '%s\n' "$@" | grep -E '^(update|install)$')
echo "$verb" >>"$WORK/calls"
if [ "$verb" = update ]; then
  tries=$(grep -c '^update$' "$WORK/calls")
  if [ "$LOCKED" = always ] || [ "$tries" -le "$LOCKED" ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"
    exit 100
  fi
fi
if [ "$verb" = install ] && [ -n "$FAULT" ]; then
  echo "E: Unable to locate package $FAULT"
  exit 100
fi
echo "$verb done"
END
chmod +x "$work/bin/"*

failed=0
# Runs install-deps; checks its status and the calls it made, in order.
expect() {
  local name=$1 locked=$2 fault=$3 want_status=$4 want_calls=$5
  rm -f "$work/calls"
  local status=0
  WORK=$work LOCKED=$locked FAULT=$fault PATH="$work/bin:$PATH" bash "$script" >"$work/out" 2>&1 || status=$?
  local calls
  calls=$(uniq -c <"$work/calls" | awk '{print $2 "x" $1}' | paste -sd ' ')
  if [ "$status" -ne "$want_status" ] || [ "$calls" != "$want_calls" ]; then
    echo "FAILED: $name: status $status, calls '$calls'; expected $want_status, '$want_calls'"
    sed 's/^/  | /' "$work/out"
    failed=$((failed + 1))
  fi
}

expect "lock free" 0 "" 0 "updatex1 installx1"
expect "lock taken twice" 2 "" 0 "updatex1 sleepx1 updatex1 sleepx1 updatex1 installx1"
expect "lock never free" always "" 100 "$(for _ in $(seq 59); do printf 'updatex1 sleepx1 '; done)updatex1"
expect "another fault" 0 no-such-package 100 "updatex1 installx1"
grep -q "waited five minutes" "$work/out" 2>/dev/null && echo "FAILED: a fault that is not the lock was waited for" && failed=$((failed + 1))

[ "$failed" -eq 0 ] && echo "install-deps: every case passed"
exit "$failed"
