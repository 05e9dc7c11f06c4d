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

# Wine turns Windows' UTF-16 file names into bytes in the character set of the
# locale, so under an ASCII one (no LANG at all, or a locale that is not
# installed) it cannot name a file outside ASCII. C.UTF-8 is always there.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi

# The prefix of the static libraries cross-built for an architecture (i686, x86_64).
deps_link() { echo "$STAMPORA_CACHE/deps-$1-current"; }

# The architecture whose Windows build the tests run: the product's own (i686)
# where this machine can execute 32-bit code, x86_64 where its kernel cannot.
# STAMPORA_WINDOWS_ARCH=x86_64 picks the 64-bit build on a machine that could
# run both, to measure it beside the product; give it a cache of its own
# (STAMPORA_CACHE), since the cache's prefix is that of one architecture.
windows_test_arch() {
  if [ -n "${STAMPORA_WINDOWS_ARCH:-}" ]; then
    echo "$STAMPORA_WINDOWS_ARCH"
  elif /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo i686
  else
    echo x86_64
  fi
}

# Wine's loader for programs of an architecture.
wine_loader() {
  if [ "$1" = i686 ]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

# Starts the Wine server of $WINEPREFIX and its services unless they run
# already, with their output on /dev/null: Wine's helper processes inherit the
# output of whoever starts them, and a pipe reading it (ctest's, a test's)
# would stay open as long as they live. The server stays up between programs
# and ends a while after the last one. ensure_wine_server ARCH
ensure_wine_server() {
  if wineserver -p30 </dev/null >/dev/null 2>&1; then
    "$(wine_loader "$1")" wineboot </dev/null >/dev/null 2>&1
  fi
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

# The prefix of programs shown on a display: a copy of the test prefix, which
# keeps the null display driver, with Wine's X11 driver. Named after the test
# prefix, so that a new test prefix gets a new copy. Prints its path; the
# caller holds "$STAMPORA_CACHE/display-prefix.lock" (one Wine server at a
# time uses it). display_prefix ARCH
display_prefix() {
  local test_prefix prefix loader
  test_prefix=$(readlink -f "$STAMPORA_WINEPREFIX_LINK")
  prefix=$STAMPORA_CACHE/screenshot-$(basename "$test_prefix")
  loader=$(wine_loader "$1")
  if [ ! -f "$prefix/.complete" ]; then
    log "creating the display prefix $prefix"
    rm -rf "$prefix" "$prefix.partial"
    cp -a "$test_prefix" "$prefix.partial"
    rm -f "$prefix.partial/.complete"
    WINEPREFIX=$prefix.partial "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f \
      </dev/null >/dev/null 2>&1 9>&-
    # The registry reaches its files only when the server ends.
    WINEPREFIX=$prefix.partial wineserver -w
    mv "$prefix.partial" "$prefix"
    touch "$prefix/.complete"
  fi
  echo "$prefix"
}

# Starts Xvfb on a free display of SIZE (WxH) and sets DISPLAY and
# XVFB_PID; its log goes to WORK/xvfb.log. start_virtual_screen SIZE WORK
start_virtual_screen() {
  local tries
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$2/display" </dev/null >"$2/xvfb.log" 2>&1 9>&- &
  XVFB_PID=$!
  # Xvfb writes the display's number once it accepts clients.
  for ((tries = 0; tries < 100; tries++)); do
    [ -s "$2/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$2/display" ]; then
    cat "$2/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=:$(head -n1 "$2/display")
  export DISPLAY XVFB_PID
}
