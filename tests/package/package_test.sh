#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/package, checked by
# lintian, unpacked with dpkg-deb into a temporary root and started from
# there, through its desktop entry's command, with a temporary home.
# Uses the X server in DISPLAY, or starts an Xvfb of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
deb="$("$root/scripts/package" | tail -n1)"
echo "package: $deb"

scratch="$(mktemp -d)"
program_pid=
xvfb_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "-- lintian"
# No error or warning passes. Informational tags left as they are:
#   package-contains-documentation-outside-usr-share-doc  ini-en.html is the
#     start page the program opens, not documentation;
#   spelling-error-in-binary  on-screen texts kept exactly as the program
#     has always shown them;
#   binary-has-unneeded-section  the .comment section (compiler version) that
#     strip leaves in.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"

echo "-- contents"
unpacked="$scratch/root"
dpkg-deb -x "$deb" "$unpacked"
for f in usr/bin/tetrapane usr/share/tetrapane/ini-en.html \
  usr/share/applications/tetrapane.desktop usr/share/man/man1/tetrapane.1.gz \
  usr/share/doc/tetrapane/copyright; do
  [ -f "$unpacked/$f" ] || fail "$f is not in the package"
done
for s in 16 22 24 32 48 64 128 256; do
  [ -f "$unpacked/usr/share/icons/hicolor/${s}x${s}/apps/tetrapane.png" ] || fail "no ${s}px icon"
done
[ -z "$(find "$unpacked" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside /usr"
desktop-file-validate "$unpacked/usr/share/applications/tetrapane.desktop"
[ -z "$(man --warnings -l "$unpacked/usr/share/man/man1/tetrapane.1.gz" 2>&1 >/dev/null)" ] ||
  fail "the manual page has mistakes"
depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in *libwebkit2gtk-4.1-0*) ;; *) fail "Depends lacks WebKitGTK: $depends" ;; esac

exe="$unpacked/usr/bin/tetrapane"
echo "-- command line, without a display"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --version)"
[ "$version" = "tetrapane $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --help >"$scratch/out" 2>"$scratch/err" ||
  fail "--help failed"
grep -q '^Usage: tetrapane \[OPTION\]\.\.\. \[ADDRESS\]\.\.\.$' "$scratch/out" ||
  fail "--help shows no usage"
[ ! -s "$scratch/err" ] || fail "--help wrote to standard error"
status=0
"$exe" --no-such-option >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 2 ] || fail "an unknown option ended with $status, not 2"
grep -q "unrecognized option '--no-such-option'" "$scratch/err" ||
  fail "an unknown option gave no message"
[ ! -s "$scratch/out" ] || fail "an unknown option wrote to standard output"

echo "-- start from the desktop entry's command"
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$scratch/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$scratch/display")"
  export DISPLAY
fi
home="$scratch/home"
mkdir -p "$home/.config/tetrapane" "$scratch/runtime" && chmod 700 "$scratch/runtime"
# Read from there too: without the first start's help window the main window
# shows at once.
printf '[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n' \
  >"$home/.config/tetrapane/tetrapane.ini"
command="$(sed -n 's/^Exec=//p' "$unpacked/usr/share/applications/tetrapane.desktop")"
[ "$command" = "tetrapane %U" ] || fail "the desktop entry runs '$command'"
# The command as the desktop runs it with no file given: %U stands for nothing.
read -r -a words <<<"${command% %U}"
find "$unpacked" | sort >"$scratch/before"
# The settings go to HOME's .config: no XDG_CONFIG_HOME says otherwise. The
# program is started on the search path, as the desktop starts it.
(cd "$home" && exec env -u XDG_CONFIG_HOME -u DBUS_SESSION_BUS_ADDRESS HOME="$home" \
  XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  XDG_RUNTIME_DIR="$scratch/runtime" PATH="$unpacked/usr/bin:$PATH" \
  "${words[@]}") >"$scratch/log" 2>&1 &
program_pid=$!
# Our program's main window on the screen (the X server may be shared).
main_window_shown() {
  local id
  for id in $(xwininfo -root -tree | awk '/"Zeredezu Tetrapane": \(/ { print $1 }'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $program_pid\$" &&
      xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
  done
  return 1
}
shown=
for _ in $(seq 300); do
  if main_window_shown; then
    shown=1
    break
  fi
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$shown" ] || { cat "$scratch/log" >&2; fail "the main window did not show"; }
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || { cat "$scratch/log" >&2; fail "SIGTERM ended the program with $status"; }
# Keys only the program writes, at its closing.
grep -q '^URLinicio1=' "$home/.config/tetrapane/tetrapane.ini" ||
  fail "SIGTERM wrote no settings to $home/.config/tetrapane/tetrapane.ini"
[ -d "$home/.config/tetrapane/favoritos TX" ] || fail "no favorites folder in .config/tetrapane"
find "$unpacked" | sort | diff "$scratch/before" - || fail "the program wrote into its own folders"
echo "package test passed"
