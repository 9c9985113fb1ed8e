#!/usr/bin/env bash
# package_test.sh SOURCE BUILD VERSION: builds the package and checks it (tests/package).
set -uo pipefail
source_dir=$1
build=$2
version=$3

missing=()
for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli help2man man file; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the packaging tools are missing (${missing[*]}); scripts/setup-deps.sh installs them"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

scratch=$(mktemp -d)
sim_pid=
zeplink_pid=
cleanup() {
    [ -n "$zeplink_pid" ] && kill "$zeplink_pid" 2>/dev/null
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# ---- the package ----
deb=$(ZEPLINK_BUILD_DIR=$build "$source_dir/scripts/package.sh" | tail -n 1) || {
    echo "FAIL: scripts/package.sh"
    exit 1
}
arch=$(dpkg --print-architecture)
[ "$deb" = "$build/zeplink_${version}_${arch}.deb" ] || fail "package named $deb"
[ -f "$deb" ] || { echo "FAIL: no package"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = zeplink ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6core6 libmosquitto1 libc6; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib (computed from the binaries)"
done

# lintian: no errors. The warnings kept are listed in docs/packaging.md.
lintian --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1
lintian_rc=$?
cat "$scratch/lintian.txt"
[ $lintian_rc -eq 0 ] || fail "lintian reports errors"

# ---- the files, unpacked ----
root=$scratch/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
for f in bin/zeplink bin/zepctl lib/zeplink/zepctl-full bin/zep60-sim bin/zeplink-exponent-calculator \
    share/zeplink/ZEP60.ddb share/zeplink/ZEPLink.ini share/zeplink/Presets.zep \
    share/zeplink/GraphSchemes.zep "share/zeplink/Version history.txt" \
    share/zeplink/help/index.html share/applications/zeplink.desktop \
    share/mime/packages/zeplink.xml \
    share/icons/hicolor/48x48/apps/zeplink.png share/icons/hicolor/256x256/apps/zeplink.png \
    share/bash-completion/completions/zepctl share/doc/zeplink/changelog.gz \
    share/doc/zeplink/copyright share/man/man1/zeplink.1.gz share/man/man1/zepctl.1.gz; do
    [ -e "$usr/$f" ] || fail "missing /usr/$f"
done
if ! zcat "$usr/share/doc/zeplink/changelog.gz" | head -n 1 | grep -qx "zeplink ($version) stable; urgency=medium"; then
    fail "changelog does not start with version $version"
fi

for entry in "$usr"/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate $(basename "$entry")"
done
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "not one metainfo file"
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "${metainfo[@]}" || fail "metainfo lacks release $version"
grep -q 'type="application/x-zeplink-plot"' "$usr/share/mime/packages/zeplink.xml" ||
    fail "MIME package lacks application/x-zeplink-plot"

for page in "$usr"/share/man/man1/*.1.gz; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man $(basename "$page"): $out"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep '^NAME' >/dev/null ||
        fail "man $(basename "$page") renders no NAME section"
done
[ "$(ls "$usr"/share/man/man1/*.1.gz | wc -l)" -eq 4 ] || fail "not four man pages"

# Tab after "zepctl mon", "zepctl plot " and "zepctl monitor --device X w".
completion() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zepctl
             printf "%s\n" "${COMPREPLY[@]}"' _ "$usr/share/bash-completion/completions/zepctl" "$@"
}
[ "$(completion zepctl mon)" = monitor ] || fail "completion of 'zepctl mon'"
# grep reads all of the list (with -q it may stop early, and the writer's broken pipe would
# fail the pipeline under pipefail).
completion zepctl plot '' | grep -x export >/dev/null || fail "completion of 'zepctl plot '"
[ "$(completion zepctl monitor --device /dev/x w)" = watch ] ||
    fail "completion of 'zepctl monitor --device /dev/x w'"

# ---- the programs, run from the unpacked folder ----
for program in zeplink zepctl zep60-sim zeplink-exponent-calculator; do
    answer=$("$usr/bin/$program" --version)
    [ "$answer" = "$program $version" ] || fail "$program --version said '$answer'"
    "$usr/bin/$program" --help | grep -i '^usage:' >/dev/null || fail "$program --help"
done

# ZEPLink offscreen on the simulator with a scratch home: the configuration goes to the XDG
# folder, made from the delivered one, and nothing is written into the unpacked folder.
home=$scratch/home
mkdir -p "$home"
find "$root" -printf '%P %s %T@\n' | sort >"$scratch/before.txt"
"$usr/bin/zep60-sim" --link "$scratch/zep60" --log "$scratch/sim.log" >/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -e "$scratch/zep60" ] && break; sleep 0.1; done
[ -e "$scratch/zep60" ] || fail "zep60-sim did not start"
mkdir -p "$home/.config/ZEPLink"
sed -e "s|^Communication port=.*|Communication port=1|" -e "s|^COM1 device=.*|COM1 device=$scratch/zep60|" \
    "$usr/share/zeplink/ZEPLink.ini" >"$home/.config/ZEPLink/ZEPLink.ini"
grep -q "^COM1 device=$scratch/zep60" "$home/.config/ZEPLink/ZEPLink.ini" ||
    echo "COM1 device=$scratch/zep60" >>"$home/.config/ZEPLink/ZEPLink.ini"
mkdir -m 700 "$scratch/run"
env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/run" \
    ZEPLINK_SCREENSHOT="$scratch/shot.png" ZEPLINK_SCREENSHOT_DELAY=3000 \
    "$usr/bin/zeplink" >"$scratch/zeplink.log" 2>&1 &
zeplink_pid=$!
for _ in $(seq 300); do kill -0 "$zeplink_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$zeplink_pid" 2>/dev/null; then
    fail "ZEPLink did not end after its screenshot"
    kill "$zeplink_pid"
fi
wait "$zeplink_pid"
rc=$?
zeplink_pid=
[ $rc -eq 0 ] || fail "ZEPLink ended with $rc: $(cat "$scratch/zeplink.log")"
[ -s "$scratch/shot.png" ] || fail "ZEPLink took no screenshot"
grep -q '^Window position=' "$home/.config/ZEPLink/ZEPLink.ini" ||
    fail "ZEPLink did not write its configuration under ~/.config/ZEPLink"
# ZEPLink opened the simulated monitor and asked it something (the firmware version).
grep -q '"peer":"opened"' "$scratch/sim.log" || fail "ZEPLink did not open the simulated monitor"
grep -q '"received"' "$scratch/sim.log" || fail "the simulated monitor received nothing from ZEPLink"
registry=$home/.config/Kestrel\ Electronics/registry/HKEY_LOCAL_MACHINE.ini
if [ -f "$registry" ] && grep -q 'ZEPLink\\Path\]' "$registry"; then
    fail "the package's ZEPLink registered a program folder (the Setup installation's key)"
fi
find "$root" -printf '%P %s %T@\n' | sort >"$scratch/after.txt"
diff "$scratch/before.txt" "$scratch/after.txt" || fail "ZEPLink wrote into the program folder"

# The person's copies are made from the delivered ones on first use.
HOME=$home "$usr/bin/zepctl" presets list >"$scratch/presets.txt" 2>&1 ||
    fail "zepctl presets list: $(cat "$scratch/presets.txt")"
cmp -s "$home/.local/share/ZEPLink/Presets.zep" "$usr/share/zeplink/Presets.zep" ||
    fail "Presets.zep was not seeded into ~/.local/share/ZEPLink"

# zepctl hands `plot print` to its companion in lib/zeplink, which reads the person's schemes
# as zepctl does (seeded from the delivered ones).
HOME=$home "$usr/bin/zepctl" plot print "$scratch/none.zpf" --pdf "$scratch/none.pdf" \
    >"$scratch/print.txt" 2>&1
grep -q "none.zpf" "$scratch/print.txt" && ! grep -q "cannot be started" "$scratch/print.txt" ||
    fail "zepctl plot print did not reach its companion: $(cat "$scratch/print.txt")"

[ $failures -eq 0 ] && echo "package: all checks passed"
exit $((failures > 0))
