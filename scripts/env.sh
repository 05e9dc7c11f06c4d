# Paths shared by the project's scripts; sourced, not run.
# Everything built outside the tree lives in one cache so that a clean clone
# reuses it and a second set-up costs nothing.
STAMPORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
STAMPORA_CACHE=${STAMPORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stampora}
STAMPORA_BUILD=${STAMPORA_BUILD:-$STAMPORA_ROOT/build}
# Filled in by setup: the Wine prefix of the Windows tests.
STAMPORA_WINEPREFIX_LINK=$STAMPORA_CACHE/wineprefix-current
STAMPORA_TESTDATA=$STAMPORA_CACHE/testdata
export STAMPORA_ROOT STAMPORA_CACHE STAMPORA_BUILD STAMPORA_WINEPREFIX_LINK STAMPORA_TESTDATA

# The prefix of the static libraries cross-built for an architecture (i686, x86_64).
deps_link() { echo "$STAMPORA_CACHE/deps-$1-current"; }

# The architecture whose Windows build the tests run: the product's own (i686)
# where this machine can execute 32-bit code, x86_64 where its kernel cannot.
windows_test_arch() {
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo i686; else echo x86_64; fi
}

# Wine's loader for programs of an architecture.
wine_loader() {
  if [ "$1" = i686 ]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

# Runs a command as root, through sudo when we are not root already.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

log() { printf '== %s\n' "$*" >&2; }

# Extracts a Debian source package into the cache once and prints its
# directory: fetch_source NAME[=VERSION]. Without a version, the versions that
# the index lists are tried in turn, since the newest one listed is not always
# served by the pool.
fetch_source() {
  local name=${1%%=*} dir=$STAMPORA_CACHE/sources versions version
  if [[ $1 == *=* ]]; then versions=${1#*=}; else
    versions=$(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p')
  fi
  mkdir -p "$dir"
  for version in $versions; do
    local marker=$dir/$name=$version.done
    if [ ! -f "$marker" ]; then
      local work
      work=$(mktemp -d "$dir/fetch.XXXXXX")
      if (cd "$work" && apt-get source --download-only -qq "$name=$version" >/dev/null 2>&1 \
            && dpkg-source -x ./*.dsc extracted >/dev/null 2>&1); then
        rm -rf "${dir:?}/$name=$version"
        mv "$work/extracted" "$dir/$name=$version"
        touch "$marker"
      fi
      rm -rf "$work"
    fi
    if [ -f "$marker" ]; then
      echo "$dir/$name=$version"
      return 0
    fi
  done
  echo "fetch_source: could not fetch the source of $1" >&2
  return 1
}
