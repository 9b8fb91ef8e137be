# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The set-up end: proves on a machine with nothing installed that scripts/run installs what it
# needs, builds the application and starts it until it shows its listed page. The machine is a
# root of this machine's Debian release with only its base system (roots.sh), and scripts/run runs
# there as root on a copy of the clone, as a new user would run it. Sourced by scripts/test after
# install-deps.sh and roots.sh.
#
# A machine that has everything installed never takes the install step's paths, so only a root that
# starts empty proves them. Proving costs a whole installation and build, so it is done exactly when
# what it proves can change: the stamp of a proven root is the hash of the release and of the
# scripts that install and build, and a root with the same stamp is not proven again.
# VELKARO_SETUP_ROOT moves the root.
# linux-only: its roots are made with roots.sh.

setup_root=${VELKARO_SETUP_ROOT:-/var/tmp/velkaro-setup-root}
# This machine's Debian release, or Debian 12 on any other system.
setup_suite=$(. /etc/os-release 2>/dev/null && [ "${ID:-}" = debian ] && echo "${VERSION_CODENAME:-}") || true
setup_suite=${setup_suite:-bookworm}

setup_root_stamp() {
  { echo "$setup_suite" && cat scripts/run scripts/lib/install-deps.sh scripts/lib/build.sh; } |
    sha256sum | cut -d' ' -f1
}

# Makes an empty root unless the set-up was proven in one with the same stamp. Prints "Proven"
# first when it was.
prepare_setup_root() {
  with_root_lock "$setup_root" prepare_setup_root_locked
}

prepare_setup_root_locked() {
  if root_has_stamp "$setup_root" "$(setup_root_stamp)"; then
    echo "Proven: the set-up of these install and build scripts was proven in $setup_root."
    return 0
  fi
  make_root "$setup_suite" "$setup_root"
}

# Runs scripts/run in the empty root under Xvfb, which stands in for the user's display (a user
# brings one; scripts/run does not install it), and expects the application to show the simulated
# tools' twelve devices. Logs to build-setup/setup.log.
prove_setup() {
  if root_has_stamp "$setup_root" "$(setup_root_stamp)"; then
    echo "The set-up was proven before for these scripts: nothing to prove."
    return 0
  fi
  with_root_lock "$setup_root" prove_setup_locked
}

prove_setup_locked() {
  local copy=/velkaro-setup/main log=build-setup/setup.log started=$SECONDS
  # What a clone would hold: the files git knows, as they are in this work tree.
  as_root mkdir -p "$setup_root$copy" &&
    git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - |
    as_root tar -xf - -C "$setup_root$copy" || return
  echo "Installing Xvfb in the root, then scripts/run there (log: $log)."
  run_in_root "$setup_root" root / bash -c \
    'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth' \
    >"$log" 2>&1 &&
    run_in_root "$setup_root" root "$copy" \
      env VELKARO_QUIT_ONCE_LISTED=1 xvfb-run -a -s '-screen 0 1024x768x24' scripts/run >>"$log" 2>&1
  local result=$?
  tail -n 5 "$log"
  if [ $result -ne 0 ] || ! grep -q '^Listed 12 devices' "$log"; then
    echo "scripts/run did not set up and start Velkaro from nothing (exit $result): see $log" >&2
    return 1
  fi
  set_root_stamp "$setup_root" "$(setup_root_stamp)"
  echo "scripts/run installed, built and started Velkaro from nothing in $((SECONDS - started)) s."
}
