# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The newest end: Debian's testing release in a root of its own (roots.sh), with what
# install-deps.sh names for that release installed in it. Sourced by scripts/test after
# install-deps.sh and roots.sh.
# linux-only: its roots are made with roots.sh.
#
# The root is made once and reused while the package list and the release stay the same: its stamp
# holds their hash, so that it always holds what a fresh machine would get. VELKARO_NEWEST_ROOT
# moves it.

newest_suite=testing
newest_root=${VELKARO_NEWEST_ROOT:-/var/tmp/velkaro-newest-root}

newest_root_stamp() {
  # shellcheck disable=SC2154 # install-deps.sh, sourced first, names the packages
  { echo "$newest_suite"; printf '%s\n' "${debian_packages[@]}"; } | sha256sum | cut -d' ' -f1
}

# Makes the root unless one with the same stamp exists.
prepare_newest_root() {
  with_root_lock "$newest_root" prepare_newest_root_locked
}

prepare_newest_root_locked() {
  local stamp
  stamp=$(newest_root_stamp)
  if root_has_stamp "$newest_root" "$stamp"; then
    echo "Reusing the Debian $newest_suite root in $newest_root."
    return 0
  fi
  make_root "$newest_suite" "$newest_root" &&
    as_root install -D -m 644 scripts/lib/install-deps.sh "$newest_root/opt/velkaro/install-deps.sh" &&
    run_in_root "$newest_root" root / bash -c 'source /opt/velkaro/install-deps.sh && install_with_apt' &&
    set_root_stamp "$newest_root" "$stamp"
}

run_in_newest_root() { # root|caller DIR COMMAND...
  run_in_root "$newest_root" "$@"
}
