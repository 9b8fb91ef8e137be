# SPDX-License-Identifier: MIT
# The newest end: Debian's testing release in a root of its own, made from Debian's packages with
# mmdebstrap, with what install-deps.sh names for that release installed in it. Sourced by
# scripts/test; needs root (or sudo) for mmdebstrap, mounts and chroot.
#
# The root lives outside every clone, under /var/tmp (kept across reboots, unlike /tmp), so that
# all clones on a machine share it and no `git clean` or `rm -rf` of a clone can reach into it. It
# is made once and reused while the package list and the release stay the same; a stamp inside it
# holds their hash, and a different hash makes it anew from scratch, so that it always holds what a
# fresh machine would get. VELKARO_NEWEST_ROOT moves it.

newest_suite=testing
newest_root=${VELKARO_NEWEST_ROOT:-/var/tmp/velkaro-newest-root}

# The index of the testing release on a mirror may be past its Valid-Until date; languages are
# never needed.
newest_apt_options=('Acquire::Check-Valid-Until "false"' 'Acquire::Languages "none"')

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

newest_root_stamp() {
  { echo "$newest_suite"; printf '%s\n' "${debian_packages[@]}"; } | sha256sum | cut -d' ' -f1
}

# This machine's own Debian mirror when it has one; otherwise mmdebstrap picks Debian's default.
host_debian_mirror() {
  grep -qx 'ID=debian' /etc/os-release 2>/dev/null || return 0
  local sources=(/etc/apt/sources.list.d/*.sources)
  if [ -e "${sources[0]}" ]; then
    awk '/^URIs:/ && !/security/ { print $2; exit }' "${sources[@]}"
  elif [ -e /etc/apt/sources.list ]; then
    awk '$1 == "deb" && !/security/ { sub(/\[[^]]*\] */, ""); print $2; exit }' /etc/apt/sources.list
  fi
}

# Makes the root unless one with the same stamp exists. Several runs at once wait for each other.
prepare_newest_root() {
  local stamp lock=$newest_root.lock
  stamp=$(newest_root_stamp)
  as_root mkdir -p "$(dirname "$newest_root")"
  [ -e "$lock" ] || { as_root touch "$lock" && as_root chmod 666 "$lock"; }
  exec {lock_fd}>>"$lock"
  flock "$lock_fd"
  if [ "$(cat "$newest_root/.velkaro-stamp" 2>/dev/null)" = "$stamp" ]; then
    echo "Reusing the Debian $newest_suite root in $newest_root."
    return 0
  fi
  echo "Making the Debian $newest_suite root in $newest_root."
  local started=$SECONDS
  as_root rm -rf "$newest_root"
  local options=(--variant=minbase --mode=root) option
  for option in "${newest_apt_options[@]}"; do options+=(--aptopt="$option"); done
  local mirror
  mirror=$(host_debian_mirror)
  # Without a mirror mmdebstrap picks Debian's own; apt on a host that is not Debian knows no
  # Debian keys of its own.
  [ -n "$mirror" ] || options+=(--keyring=/usr/share/keyrings/debian-archive-keyring.gpg)
  as_root mmdebstrap "${options[@]}" "$newest_suite" "$newest_root" ${mirror:+"$mirror"}
  as_root cp -L /etc/resolv.conf "$newest_root/etc/resolv.conf"
  as_root install -D -m 644 scripts/lib/install-deps.sh "$newest_root/opt/velkaro/install-deps.sh"
  run_in_newest_root root / bash -c 'source /opt/velkaro/install-deps.sh && install_with_apt'
  echo "$stamp" | as_root tee "$newest_root/.velkaro-stamp" >/dev/null
  echo "Made the root in $((SECONDS - started)) s."
}

# What making the root takes on this machine, installed before anything else uses apt here.
install_newest_root_tools() {
  command -v mmdebstrap >/dev/null && return 0
  as_root apt-get update -qq &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      mmdebstrap debian-archive-keyring
}

# run_in_newest_root root|caller DIR COMMAND...: runs COMMAND in the root, as root or as the
# caller, in DIR (/ or a folder of the clone). The clone is there at /velkaro/<clone>/main and its
# ../shared, when there, beside it, as in CI. The mounts live in a mount namespace of their own: they
# end with the command whatever happens to it, and are never seen outside it.
run_in_newest_root() {
  local user=$1 dir=$2
  shift 2
  local clone place
  clone=$(pwd -P)
  place=/velkaro/$(echo "$clone" | sha256sum | cut -c1-12)
  [ "$user" = root ] && user=0:0 || user=$(id -u):$(id -g)
  [ "$dir" = / ] || dir=$place/main/$dir
  as_root unshare --mount --propagation private \
    bash -c "$(declare -f mount_and_chroot); mount_and_chroot \"\$@\"" _ \
    "$newest_root" "$clone" "$place" "$user" \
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
