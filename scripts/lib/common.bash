# The routines the scripts share, sourced by them:  . "$root/scripts/lib/common.bash"
# It sets root (the repository) and jobs (the compile jobs) unless the script set them.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
jobs=${jobs:-$(nproc 2>/dev/null || echo 2)}

# Runs a command as root: directly when this is root, else through sudo; WHAT (set by the
# caller) says in the error what needed it.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "error: ${what:-this} needs packages or source lines installed, and neither root nor sudo is available" >&2
    exit 1
  fi
}

apt_update_due=false

# Adds source-package lines (deb-src), so that apt-get source can fetch; they mirror the
# machine's own Debian binary lines and are written once, only when no source line exists yet.
add_source_lines() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  local src_list=/etc/apt/sources.list.d/mirt-deb-src.sources lines="" file legacy
  for file in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$file" ] && lines+=$(sed -e 's/^Types: deb$/Types: deb-src/' "$file")$'\n\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    legacy=$(sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list)
    [ -n "$legacy" ] && { src_list=/etc/apt/sources.list.d/mirt-deb-src.list; lines+="$legacy"$'\n'; }
  fi
  if [ -z "$lines" ]; then
    echo "error: no Debian package source found to add a deb-src line for" >&2
    exit 1
  fi
  echo "Adding Debian source-package lines: $src_list"
  printf '%s' "$lines" | as_root tee "$src_list" >/dev/null
  apt_update_due=true
}

# Installs those of the Debian packages named that are not installed yet.
install_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  export DEBIAN_FRONTEND=noninteractive
  if [ ${#missing[@]} -gt 0 ] || $apt_update_due; then
    as_root apt-get update -qq
  fi
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing missing packages: ${missing[*]}"
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Fetches Debian's source package NAME into DIR; a version the mirror no longer serves (a
# superseded security update) is skipped for the next one it lists.
fetch_source() {
  local name=$1 dir=$2 version
  mkdir -p "$dir"
  for version in "" $(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -ru); do
    if (cd "$dir" && apt-get source -qq "$name${version:+=$version}" >/dev/null 2>&1); then
      return 0
    fi
  done
  echo "error: apt-get source $name failed" >&2
  exit 1
}

# Builds the native Release tree DIR's default world (and the further targets named), first
# configuring DIR through the release preset when it is not a build tree yet. The web and
# Windows builds take their world from it: the same files, bit for bit.
build_native_world() {
  local dir=$1
  shift
  [ -f "$dir/CMakeCache.txt" ] || (cd "$root" && cmake --preset release -B "$dir" >/dev/null)
  cmake --build "$dir" -j "$jobs" --target mirt_default_world "$@" >/dev/null
}
