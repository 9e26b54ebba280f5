# What the scripts that try the project on a fresh, minimal Debian 12 share; sourced by them.
# It makes the system with debootstrap in a throwaway folder, gives it the mounts a program
# needs, runs commands in it, and starts a virtual X server outside that its programs reach.
# All of it lives in a private mount namespace and goes when the script ends.
#
# Needs root (debootstrap, chroot, mount) and Debian's archive: the one this machine's apt is set
# up with, or DDS_DEBIAN_MIRROR. Where either is missing, or no mount namespace can be had, or
# DDS_FRESH_DEBIAN=0, the script exits with 77 and says why.
#
# A system once made is kept, as a tarball in a cache folder ($fresh_cache below), and unpacked
# in place of making it again while nothing it was made from has changed: the archive's signed
# index of each suite, debootstrap's version, the way it is made and what is installed in it.
# A kept system whose tarball does not match its checksum, or that does not unpack or run, is
# made anew. DDS_FRESH_DEBIAN_CACHE names another folder, DDS_FRESH_DEBIAN_CACHE=off keeps
# nothing; removing the folder clears it.

fresh_script=$(basename "$0")

fresh_skip() { echo "$fresh_script: skipped: $*" >&2; exit 77; }
fresh_fail() { echo "$fresh_script: $*" >&2; exit 1; }

fresh_started=$SECONDS
fresh_step() { echo "[$((SECONDS - fresh_started)) s] $*" >&2; }

# The first Debian archive among this machine's apt sources (not its security archive).
fresh_host_mirror() {
  {
    grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{print $2}'
  } | grep -v -- '-security' | head -n 1 || true
}
fresh_mirror=${DDS_DEBIAN_MIRROR:-$(fresh_host_mirror)}

# Says why the script cannot run here, if it cannot; then runs it again, with its arguments, in
# a private mount namespace of its own, so that every mount it makes goes when it ends, and
# there makes the throwaway folder, $fresh_work, that is removed when it ends.
fresh_enter_namespace() {
  [[ ${DDS_FRESH_DEBIAN:-1} != 0 ]] || fresh_skip "DDS_FRESH_DEBIAN=0 leaves it out"
  [[ $(id -u) -eq 0 ]] || fresh_skip "needs root for debootstrap, chroot and mount"
  command -v debootstrap >/dev/null || fresh_skip "debootstrap is not installed (package debootstrap)"
  [[ -n $fresh_mirror ]] || fresh_skip "no Debian archive in this machine's apt sources; set DDS_DEBIAN_MIRROR"
  if [[ -z ${DDS_FRESH_DEBIAN_NAMESPACE:-} ]]; then
    # A chroot whose root is not a mount point, as in many containers, cannot make mounts private.
    local refusal
    if ! refusal=$(unshare --mount --propagation private true 2>&1); then
      fresh_skip "no mount namespace of its own can be had here ($refusal)"
    fi
    DDS_FRESH_DEBIAN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
  fi
  fresh_work=$(mktemp -d)
  fresh_system=$fresh_work/system
  fresh_chroot=(chroot "$fresh_system" /usr/bin/env -i
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root)
  fresh_pids=()
  trap fresh_finish EXIT
}

fresh_finish() {
  local pid
  for pid in "${fresh_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  umount --recursive "$fresh_system" 2>/dev/null || true
  if [[ -n ${DDS_FRESH_DEBIAN_KEEP:-} ]]; then
    echo "$fresh_script: the fresh system is kept in $fresh_system" >&2
  else
    rm -rf --one-file-system "$fresh_work"
  fi
}

# Debian's archive out of reach says nothing about the project: the script is skipped then, loudly.
fresh_unreachable='Failed to fetch|Temporary failure resolving|Could not resolve|Could not connect|Couldn.t download|Failed getting release file'
fresh_failed() { # LOG WHAT
  tail -n 30 "$1" >&2
  if grep -Eq "$fresh_unreachable" "$1"; then fresh_skip "Debian's archive could not be reached ($2)"; fi
  fresh_fail "$2"
}

# --- The kept systems. ---

fresh_cache=${DDS_FRESH_DEBIAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dds/fresh-debian}
fresh_cache_format=1  # made anew when what a kept system holds or how it is kept changes

# The URI and suite of each archive the fresh system's apt sources name, one pair a line.
fresh_archive_suites() {
  if [[ -n ${DDS_DEBIAN_MIRROR:-} ]]; then
    printf '%s bookworm\n%s bookworm-updates\n' "$fresh_mirror" "$fresh_mirror"
    return
  fi
  local sources=(/etc/apt/sources.list.d/*.sources)
  if [[ -e ${sources[0]} ]]; then
    awk '
      function flush(  u, s, nu, ns, us, ss) {
        nu = split(uris, us, " "); ns = split(suites, ss, " ")
        for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print us[u], ss[s]
        uris = suites = ""
      }
      FNR == 1 { flush() }
      /^[ \t]*$/ { flush(); next }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      END { flush() }' "${sources[@]}"
  fi
  grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
    sed -E 's/^deb[ \t]+(\[[^]]*\][ \t]+)?//' | awk '{print $1, $2}' || true
}

# What a kept system is made from, but for what is installed in it: the archive's signed index
# of each suite (so that a point release or an update makes it anew), debootstrap's version and
# the mirror. Fails when an index cannot be fetched: then nothing kept can be trusted.
fresh_archive_state() {
  local uri suite
  echo "format $fresh_cache_format"
  echo "debootstrap $(debootstrap --version) --variant=minbase bookworm $fresh_mirror"
  while read -r uri suite; do
    echo "$uri $suite"
    wget -q -O - "${uri%/}/dists/$suite/InRelease" || return 1
  done < <(fresh_archive_suites | sort -u)
}

# Whether systems are kept: a cache folder that can be made, and zstd to pack them.
fresh_cache_usable() {
  [[ $fresh_cache != off ]] && command -v zstd >/dev/null && mkdir -p "$fresh_cache" 2>/dev/null
}

# The system kept under KEY unpacked into $fresh_system, if there is one that holds: its tarball
# matches its checksum, unpacks whole and the system runs a program. One that does not is removed.
fresh_unpack_kept() { # KEY
  local entry=$fresh_cache/$1
  [[ -f $entry.tar.zst && -f $entry.sha256 ]] || return 1
  mkdir -p "$fresh_system"
  if (cd "$fresh_cache" && sha256sum --quiet --check "$entry.sha256" >/dev/null 2>&1) &&
    tar --zstd -x -f "$entry.tar.zst" -C "$fresh_system" --numeric-owner 2>/dev/null &&
    chroot "$fresh_system" /usr/bin/true 2>/dev/null; then
    touch "$entry.tar.zst" "$entry.sha256"
    return 0
  fi
  echo "$fresh_script: the kept system $entry does not hold; making it anew" >&2
  rm -f "$entry.tar.zst" "$entry.sha256"
  rm -rf --one-file-system "$fresh_system"
  return 1
}

# $fresh_system, but for the file systems mounted in it, kept under KEY; systems kept but unused
# for two weeks go.
fresh_keep() { # KEY
  local entry=$fresh_cache/$1
  tar --zstd -c -f "$entry.tar.zst.part" -C "$fresh_system" --one-file-system --numeric-owner . &&
    (cd "$fresh_cache" && sha256sum "$1.tar.zst.part" | sed 's/\.part$//' >"$1.sha256.part") &&
    mv "$entry.tar.zst.part" "$entry.tar.zst" && mv "$entry.sha256.part" "$entry.sha256" ||
    { rm -f "$entry".*.part; echo "$fresh_script: the system could not be kept in $fresh_cache" >&2; }
  find "$fresh_cache" -maxdepth 1 -name '*.tar.zst' -mtime +14 -print | while read -r old; do
    rm -f "$old" "${old%.tar.zst}.sha256"
  done
}

# Runs STEP, which makes $fresh_system, unless the system it made under the same WHAT is kept:
# then that is unpacked in its place. WHAT tells what the step makes, and goes into the key with
# the archive's state. One run at a time makes or unpacks a key; others wait for it.
fresh_kept_or_made() { # NAME WHAT STEP...
  local name=$1 what=$2 state key lock
  shift 2
  if ! fresh_cache_usable || ! state=$(fresh_archive_state); then
    "$@"
    return
  fi
  key=$name-$(printf '%s\n%s\n' "$state" "$what" | sha256sum | cut -c1-16)
  exec {lock}>"$fresh_cache/$key.lock"
  flock "$lock"
  if fresh_unpack_kept "$key"; then
    fresh_step "$name: the system kept in $fresh_cache/$key.tar.zst"
  else
    "$@"
    fresh_step "$name: keeping the system in $fresh_cache/$key.tar.zst"
    fresh_keep "$key"
  fi
  exec {lock}>&-
}

# --- The system. ---

# A minimal Debian 12 in $fresh_system with this machine's apt sources, its own /proc, /dev/pts
# and /dev/shm. Its root is a mount point, as a container's is, so that the system can make
# mount namespaces of its own. With a STEP, the system that STEP makes of it, told by WHAT, is
# kept as well: `fresh_make_system dependencies "$depends" install_them`.
fresh_make_system() { # [NAME WHAT STEP...]
  if (($# > 0)); then
    local name=$1 what=$2
    shift 2
    fresh_kept_or_made "$name" "$what" fresh_made_then "$@"
  else
    fresh_kept_or_made debootstrap "" fresh_debootstrap
  fi
  fresh_mount_system
}

# The minimal system, then STEP in it with the mounts it needs, which go again before it is kept.
fresh_made_then() { # STEP...
  fresh_kept_or_made debootstrap "" fresh_debootstrap
  fresh_mount_system
  "$@"
  umount --recursive "$fresh_system"
}

fresh_mount_system() {
  mkdir -p "$fresh_system/proc" "$fresh_system/dev/pts" "$fresh_system/dev/shm"
  mount --bind "$fresh_system" "$fresh_system"
  mount -t proc proc "$fresh_system/proc"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$fresh_system/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$fresh_system/dev/shm"
}

fresh_debootstrap() {
  fresh_step "debootstrap: a minimal Debian 12 from $fresh_mirror"
  debootstrap --variant=minbase bookworm "$fresh_system" "$fresh_mirror" >"$fresh_work/debootstrap.log" 2>&1 ||
    fresh_failed "$fresh_work/debootstrap.log" "debootstrap failed"
  # As this machine has them: the release, its updates and its security updates; with a mirror
  # of one's own, the release and its updates from it.
  if [[ -n ${DDS_DEBIAN_MIRROR:-} ]]; then
    printf 'deb %s bookworm main\ndeb %s bookworm-updates main\n' "$fresh_mirror" "$fresh_mirror" \
      >"$fresh_system/etc/apt/sources.list"
  else
    rm -f "$fresh_system/etc/apt/sources.list"
    local sources
    for sources in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
      if [[ -f $sources ]]; then cp "$sources" "$fresh_system$sources"; fi
    done
  fi
}

# Runs a command in the fresh system as root, with nothing of this machine's environment but the
# NAME=VALUE settings given before the command. The command line itself is fresh_chroot, for a
# command started in the background, whose process id is then the command's own.
fresh_in_system() { "${fresh_chroot[@]}" "$@"; }

# A virtual X server, outside the fresh system; the programs inside reach it by its abstract
# socket. Sets fresh_display. It never resets (-noreset), which would close a program still
# setting up its connection when the last of the window searches left.
fresh_start_x_server() {
  Xvfb -displayfd 3 -noreset -screen 0 640x400x24 -nolisten tcp 3>"$fresh_work/display" 2>"$fresh_work/xvfb.log" &
  fresh_pids+=($!)
  local _
  for _ in $(seq 100); do [[ -s $fresh_work/display ]] && break; sleep 0.1; done
  [[ -s $fresh_work/display ]] || { cat "$fresh_work/xvfb.log" >&2; fresh_fail "the X server did not start"; }
  fresh_display=:$(cat "$fresh_work/display")
}

# The id of the first visible window titled TITLE (an extended regular expression) on the X
# server, waited for up to SECONDS while the process PID lives; empty if none comes.
fresh_wait_for_window() { # TITLE SECONDS PID
  local deadline=$((SECONDS + $2)) window
  while ((SECONDS < deadline)) && kill -0 "$3" 2>/dev/null; do
    window=$(DISPLAY=$fresh_display xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [[ -n $window ]]; then
      echo "$window"
      return
    fi
    sleep 0.5
  done
}
