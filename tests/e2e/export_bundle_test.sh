#!/usr/bin/env bash
# The demo exported as a player gets it: the tarball unpacked into a root that holds only
# the bundle and the base system libraries (the C library, OpenGL, X11, ALSA), with none of
# the build machine's Allegro, PhysFS, Lua or SDL2. There the launcher loads every library
# it needs and the game plays the demo's recording headless to the same log and the same
# screenshots, pixel for pixel, as the game of the build tree.
# The root is made with bwrap (bubblewrap), or, where bwrap cannot make namespaces and the
# test runs as root, with chroot into a folder of copies; with neither the test says
# SKIPPED. EXPORT_TEST_ROOT=chroot uses chroot even where bwrap works.
source "${E2E_DIR}/lib.sh"
unset DISPLAY

DEMO_DIR="${DEMO_DIR:-${BUILD_DIR}/demo}"
INPUT="${SOURCE_DIR}/demo/playthrough.input"
EXPORT="${BUILD_DIR}/tools/export"
SHOTS=(title study garden tower gallery ending title_again)
[ -f "$DEMO_DIR/drune.dat" ] || { echo "FAIL: $DEMO_DIR/drune.dat is missing (build the demo)" >&2; exit 1; }
[ -x "$EXPORT" ] || { echo "FAIL: export is missing at $EXPORT" >&2; exit 1; }
if ldd "$GAME_BIN" | grep -q libasan; then
  echo "SKIPPED: a sanitizer build's programs are not for shipping"
  exit 0
fi
e2e_setup

# The log without the measurements that differ from run to run (as headless_demo_test.sh).
timeless_log() {
  grep -vE '^ *Timer .* took |^Game ran at the cost|^Lua memory record|^  Function .* calls, ' "$1"
}

# --- The export
"$EXPORT" "$DEMO_DIR/data" "$SCRATCH/out" >"$SCRATCH/.stdout" 2>&1 || e2e_fail "export failed"
grep -qE "^export: wrote $SCRATCH/out/demo \([0-9.]+ MB\) and $SCRATCH/out/demo.tar.gz \([0-9.]+ MB\)$" \
  "$SCRATCH/.stdout" || e2e_fail "export did not say what it wrote"
# The C library the bundle needs is at most this machine's.
glibc="$(sed -n 's/^export: the player needs the C library glibc \([0-9.]*\) or newer$/\1/p' "$SCRATCH/.stdout")"
here="$(ldd --version | head -n1 | grep -oE '[0-9]+\.[0-9]+$')"
[ -n "$glibc" ] || e2e_fail "export did not say which C library the player needs"
[ "$(printf '%s\n%s\n' "$glibc" "$here" | sort -V | tail -n1)" = "$here" ] ||
  e2e_fail "the bundle needs glibc $glibc, newer than this machine's $here"
# The player unpacks it at home.
mkdir "$SCRATCH/home"
tar -xzf "$SCRATCH/out/demo.tar.gz" -C "$SCRATCH/home" || e2e_fail "the tarball does not unpack"
BUNDLE="$SCRATCH/home/demo"
diff -r "$SCRATCH/out/demo" "$BUNDLE" >&2 || e2e_fail "the tarball differs from the folder"
[ "$(ls -A "$SCRATCH/home")" = demo ] || e2e_fail "the tarball holds more than the folder demo/"
for file in game launcher drune.dat launcher.cfg README.txt lib/liballegro.so.5.2 \
            lib/liblua5.2.so.0 lib/libphysfs.so.1 lib/libSDL2-2.0.so.0 lib/libstdc++.so.6; do
  [ -f "$BUNDLE/$file" ] || e2e_fail "the bundle has no $file"
done
cmp -s "$BUNDLE/drune.dat" "$DEMO_DIR/drune.dat" || e2e_fail "drune.dat differs from pack_data's"
grep -qE $'^exe: \./game\r?$' "$BUNDLE/launcher.cfg" || e2e_fail "launcher.cfg does not start ./game"
for program in game launcher; do
  [ -x "$BUNDLE/$program" ] || e2e_fail "$program is not executable"
  readelf -d "$BUNDLE/$program" | grep -qF 'Library runpath: [$ORIGIN/lib]' ||
    e2e_fail "$program does not look for its libraries in lib/"
  readelf -S "$BUNDLE/$program" | grep -qF .symtab && e2e_fail "$program is not stripped"
done
base_pattern='^(ld-linux.*|lib(c|m|dl|pthread|rt|resolv|util)|lib(GL|GLX|GLdispatch|EGL|OpenGL|gbm|drm)'
base_pattern+='|libX(11|11-xcb|au|dmcp|ext|render|fixes|cursor|i|inerama|randr|xf86vm)|libxcb.*|libasound)\.so.*$'
for library in "$BUNDLE"/lib/*; do
  name="$(basename "$library")"
  [[ "$name" =~ $base_pattern ]] && e2e_fail "the bundle carries the base library $name"
done

# --- The build tree's game plays the recording
mkdir "$SCRATCH/tree"
cp "$SCRATCH/game" "$DEMO_DIR/drune.dat" "$SCRATCH/tree/"
cp "$INPUT" "$SCRATCH/tree/playthrough.input"
(cd "$SCRATCH/tree" && exec ./game headless input=playthrough.input) >"$SCRATCH/.stdout" 2>&1
GAME_STATUS=$?
cp "$SCRATCH/tree/log.txt" "$SCRATCH/log.txt"
assert_status_zero
assert_log_line "demo: quit"

# --- The root: the bundle and the files of the libraries it does not carry, each file at
# the path the loader asks for, through the same symbolic links as here.
ROOT_ARGS=()
declare -A ROOT_SEEN
root_file() {  # a path as a program or a link asks for it
  local dir name file target
  dir="$(readlink -f "$(dirname "$1")")"
  name="$(basename "$1")"
  file="$dir/$name"
  [ -z "${ROOT_SEEN[$file]:-}" ] || return 0
  ROOT_SEEN[$file]=1
  if [ -L "$file" ]; then
    target="$(readlink "$file")"
    ROOT_ARGS+=(--symlink "$target" "$file")
    case "$target" in /*) root_file "$target" ;; *) root_file "$dir/$target" ;; esac
  else
    ROOT_ARGS+=(--ro-bind "$file" "$file")
  fi
}
for top in /lib /lib64 /lib32 /libx32; do
  [ -L "$top" ] && ROOT_ARGS+=(--symlink "$(readlink "$top")" "$top")
done
BASE_FILES=()
for program in game launcher; do
  while read -r line; do
    case "$line" in
      *" => "*) path="${line#* => }" ;;
      /*) path="$line" ;;  # the loader
      *) continue ;;       # the vDSO
    esac
    path="${path%% (*}"
    [ -e "$path" ] || e2e_fail "ldd found no file for: $line"
    case "$path" in "$BUNDLE"/lib/*) continue ;; esac
    case "$(basename "$path")" in
      liballegro* | libphysfs* | liblua* | libSDL2*)
        e2e_fail "$program loads $(basename "$path") from the system" ;;
    esac
    BASE_FILES+=("$path")
    root_file "$path"
  done < <(ldd "$BUNDLE/$program")
done
cp "$INPUT" "$BUNDLE/playthrough.input"
PLAYER_DIR=/home/player/demo

# Runs a command in the root from the bundle's folder, with a bare environment;
# LD_BIND_NOW makes the loader resolve every symbol at the start, not only those used.
run_bwrap() {
  bwrap --unshare-all --die-with-parent --clearenv --setenv HOME /home/player \
    --setenv LD_BIND_NOW 1 --proc /proc --dev /dev --tmpfs /tmp "${ROOT_ARGS[@]}" \
    --bind "$SCRATCH/home" /home/player --chdir "$PLAYER_DIR" "$@"
}

# The same root as a folder of copies, without /proc: mounting it takes the rights bwrap
# lacked. The loader then cannot learn the program's folder for "$ORIGIN/lib" from
# /proc/self/exe and takes it from LD_ORIGIN_PATH. coreutils' env enters the game's
# folder; it needs the C library alone.
CHROOT_DIR="$SCRATCH/root"
make_chroot() {
  local i kind from to
  root_file "$(command -v env)"
  ENV_PROGRAM="$(readlink -f "$(command -v env)")"
  for ((i = 0; i < ${#ROOT_ARGS[@]}; i += 3)); do
    kind="${ROOT_ARGS[$i]}" from="${ROOT_ARGS[$((i + 1))]}" to="${ROOT_ARGS[$((i + 2))]}"
    mkdir -p "$CHROOT_DIR$(dirname "$to")"
    case "$kind" in
      --symlink) ln -sfn "$from" "$CHROOT_DIR$to" ;;
      --ro-bind) cp "$from" "$CHROOT_DIR$to" ;;
    esac
  done
  mkdir -p "$CHROOT_DIR/dev" "$CHROOT_DIR/home"
  cp -a /dev/null "$CHROOT_DIR/dev/"
  cp -r "$SCRATCH/home" "$CHROOT_DIR/home/player"
  BUNDLE="$CHROOT_DIR$PLAYER_DIR"
}
run_chroot() {
  chroot "$CHROOT_DIR" "$ENV_PROGRAM" -i -C "$PLAYER_DIR" HOME=/home/player LD_BIND_NOW=1 \
    LD_ORIGIN_PATH="$PLAYER_DIR" "$@"
}

ROOT=""
if [ "${EXPORT_TEST_ROOT:-}" != chroot ] && command -v bwrap >/dev/null &&
   bwrap --ro-bind / / --proc /proc --dev /dev true 2>/dev/null; then
  ROOT=bwrap
elif [ "$(id -u)" = 0 ] && command -v chroot >/dev/null && chroot / true 2>/dev/null; then
  ROOT=chroot
  make_chroot
else
  echo "SKIPPED: bwrap cannot make namespaces here ($(bwrap --ro-bind / / true 2>&1 | head -n1))" \
    "and the test is not root, so it cannot chroot"
  exit 0
fi

in_root() { "run_$ROOT" "$@"; }

# The launcher: with no display it ends at once, but only once every library is loaded.
in_root ./launcher >"$SCRATCH/.stdout" 2>&1
status=$?
[ $status = 0 ] || e2e_fail "the launcher did not start in the $ROOT root (status $status)"

# The game plays the recording.
in_root ./game headless input=playthrough.input >"$SCRATCH/.stdout" 2>&1
GAME_STATUS=$?
cp "$BUNDLE/log.txt" "$SCRATCH/log.txt"
assert_status_zero
assert_log_line "demo: quit"
assert_no_log_match '^### BUG ### '
assert_report
diff <(timeless_log "$SCRATCH/tree/log.txt") <(timeless_log "$BUNDLE/log.txt") >&2 ||
  e2e_fail "the bundle's game wrote another log than the build tree's"
for shot in "${SHOTS[@]}"; do
  [ -f "$BUNDLE/$shot.png" ] || e2e_fail "the bundle's game wrote no $shot.png"
  differing="$(compare -metric AE "$SCRATCH/tree/$shot.png" "$BUNDLE/$shot.png" null: 2>&1)"
  [ "$differing" = 0 ] || e2e_fail "$shot.png: $differing pixels differ from the build tree's"
done
echo "PASS ($ROOT root: the bundle and $(printf '%s\n' "${BASE_FILES[@]}" | sort -u | wc -l) base library files)"
