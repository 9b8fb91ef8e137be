# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Roots of Debian's packages, made with mmdebstrap, in which scripts/test builds and runs Velkaro
# as on another machine. Sourced after install-deps.sh; Linux only; needs root (or sudo) for
# mmdebstrap, mounts and chroot.
# linux-only: mmdebstrap, mount namespaces and chroot are Linux's.
#
# A root lives outside every clone, under /var/tmp (kept across reboots, unlike /tmp), so that all
# clones on a machine share it and no `git clean` or `rm -rf` of a clone can reach into it. A stamp
# inside it says what it was made for; a root without the stamp that its user expects is made anew
# from scratch.

# The index of the testing release on a mirror may be past its Valid-Until date; languages are
# never needed.
root_apt_options=('Acquire::Check-Valid-Until "false"' 'Acquire::Languages "none"')

# What making roots takes on this machine, installed before anything else uses apt here.
install_root_tools() {
  command -v mmdebstrap >/dev/null && return 0
  as_root apt-get update -qq &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      mmdebstrap debian-archive-keyring
}

# This machine's own Debian mirror when it has one; otherwise mmdebstrap picks Debian's default.
host_debian_mirror() {
  local os_release
  os_release=$(cat /etc/os-release 2>/dev/null) || return 0
  [[ $'\n'$os_release$'\n' == *$'\nID=debian\n'* ]] || return 0
  local sources=(/etc/apt/sources.list.d/*.sources)
  if [ -e "${sources[0]}" ]; then
    awk '/^URIs:/ && !/security/ { print $2; exit }' "${sources[@]}"
  elif [ -e /etc/apt/sources.list ]; then
    awk '$1 == "deb" && !/security/ { sub(/\[[^]]*\] */, ""); print $2; exit }' /etc/apt/sources.list
  fi
}

root_has_stamp() { # ROOT STAMP: whether ROOT holds STAMP
  [ "$(cat "$1/.velkaro-stamp" 2>/dev/null)" = "$2" ]
}

set_root_stamp() { # ROOT STAMP
  echo "$2" | as_root tee "$1/.velkaro-stamp" >/dev/null
}

# Runs COMMAND... while holding ROOT's lock, so that runs from several clones wait for each other.
with_root_lock() { # ROOT COMMAND...
  local lock=$1.lock
  shift
  as_root mkdir -p "$(dirname "$lock")"
  [ -e "$lock" ] || { as_root touch "$lock" && as_root chmod 666 "$lock"; }
  (
    flock 9
    "$@"
  ) 9>>"$lock"
}

# Makes ROOT anew: a minimal Debian SUITE with nothing installed beyond apt's own base. Says so,
# and how long it took.
make_root() { # SUITE ROOT
  local suite=$1 root=$2 started=$SECONDS
  echo "Making the Debian $suite root in $root."
  make_bare_root "$suite" "$root" || return
  echo "Made the root in $((SECONDS - started)) s."
}

make_bare_root() { # SUITE ROOT
  local suite=$1 root=$2
  as_root rm -rf "$root"
  local options=(--variant=minbase --mode=root) option
  for option in "${root_apt_options[@]}"; do options+=(--aptopt="$option"); done
  local mirror
  mirror=$(host_debian_mirror)
  # Without a mirror mmdebstrap picks Debian's own; apt on a host that is not Debian knows no
  # Debian keys of its own.
  [ -n "$mirror" ] || options+=(--keyring=/usr/share/keyrings/debian-archive-keyring.gpg)
  as_root mmdebstrap "${options[@]}" "$suite" "$root" ${mirror:+"$mirror"} &&
    as_root cp -L /etc/resolv.conf "$root/etc/resolv.conf"
}

# run_in_root ROOT root|caller DIR COMMAND...: runs COMMAND in ROOT, as root or as the caller, in
# DIR: an absolute folder of the root, or a folder of the clone, which is there at
# /velkaro/<clone>/main with its ../shared, when there, beside it, as in CI. The mounts live in a
# mount namespace of their own: they end with the command whatever happens to it, and are never
# seen outside it.
run_in_root() {
  local root=$1 user=$2 dir=$3
  shift 3
  local clone place
  clone=$(pwd -P)
  place=/velkaro/$(echo "$clone" | sha256sum | cut -c1-12)
  [ "$user" = root ] && user=0:0 || user=$(id -u):$(id -g)
  [ "${dir#/}" != "$dir" ] || dir=$place/main/$dir
  # shellcheck disable=SC2016 # expanded by the shells inside the root
  as_root unshare --mount --propagation private \
    bash -c "$(declare -f mount_and_chroot); mount_and_chroot \"\$@\"" _ \
    "$root" "$clone" "$place" "$user" \
    env -i HOME=/tmp LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin CI="${CI:-}" \
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    bash -c 'cd "$0" && exec "$@"' "$dir" "$@"
}

mount_and_chroot() {
  set -e
  local root=$1 clone=$2 place=$3 user=$4
  shift 4
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount --bind /dev/shm "$root/dev/shm"
  mkdir -p "$root$place/main" "$root$place/shared"
  mount --bind "$clone" "$root$place/main"
  [ ! -d "$clone/../shared" ] || mount --bind "$clone/../shared" "$root$place/shared"
  exec chroot --userspec="$user" "$root" "$@"
}
