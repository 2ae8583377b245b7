#!/bin/sh
# The install tree and the Debian package, checked as a desktop would see them.
#   install_test.sh BUILD_DIR CPACK
# Exit status 77 means skipped: a validator is not installed.
set -u
build="$1"
cpack="$2"
for tool in desktop-file-validate appstreamcli dpkg-deb; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/ilvaron-install.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.ilvaron.Ilvaron

# A prefix that exists nowhere, staged under DESTDIR: every file must land inside both.
prefix=/opt/ilvaron-install-test
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install failed"; }
[ -e "$prefix" ] && fail "the install wrote to $prefix outside DESTDIR"
outside=$(find "$work/root" -mindepth 1 ! -type d ! -path "$work/root$prefix/*")
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
p="$work/root$prefix"

for f in bin/ilvaron bin/ilvaron-script; do
    [ -x "$p/$f" ] || fail "no executable $f"
done
for f in share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
         share/man/man1/ilvaron.1.gz share/man/man1/ilvaron-script.1.gz; do
    [ -s "$p/$f" ] || fail "missing $f"
done

# Icons of the named sizes: the PNG header holds width and height as big-endian words.
for size in 48 128 256; do
    icon="$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$icon" ] || fail "missing icon $size"
    got=$(od -An -tu1 -j 16 -N 8 "$icon" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [ "$got" = "${size}x${size}" ] || fail "icon $size is $got"
done

desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Education;Science;Math;' "$p/share/applications/$id.desktop" || fail "categories"
grep -qx "Icon=$id" "$p/share/applications/$id.desktop" || fail "icon name"
# A double click on a document opens it: the entry takes a file, the type names the extension.
grep -qx 'Exec=ilvaron %f' "$p/share/applications/$id.desktop" || fail "the entry takes no file"
grep -qx 'MimeType=application/x-ilvaron;' "$p/share/applications/$id.desktop" || fail "the entry names no document type"
grep -q 'glob pattern="\*\.ilvaron"' "$p/share/mime/packages/$id.xml" || fail "the document type has no .ilvaron glob"
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$p/share/mime/packages/$id.xml" || fail "the document type is not well-formed XML"
fi
# --help and --version need no display.
env -u DISPLAY -u WAYLAND_DISPLAY "$p/bin/ilvaron" --version | grep -qx 'ilvaron [0-9.]*' || fail "ilvaron --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$p/bin/ilvaron" --help | grep -q 'FILE.ilvaron' || fail "ilvaron --help"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

if command -v man >/dev/null 2>&1; then
    for page in ilvaron ilvaron-script; do
        MANWIDTH=80 man --warnings -l "$p/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" ||
            fail "man $page"
        [ -s "$work/$page.err" ] && { cat "$work/$page.err"; fail "man $page warns"; }
        grep -q "ilvaron" "$work/$page.txt" || fail "man $page is empty"
    done
fi

# The installed driver works on its own, away from the build tree, with a script and
# with a document alone.
printf 'choose 132 2\nsave plot %s\nsave document %s\n' "$work/plot.png" "$work/plot.ilvaron" |
    (cd "$work" && LIBGL_ALWAYS_SOFTWARE=1 "$p/bin/ilvaron-script") >"$work/script.out" 2>&1
[ "$(tail -n 1 "$work/script.out")" = "exit: 0" ] || { cat "$work/script.out"; fail "installed ilvaron-script"; }
[ -s "$work/plot.png" ] || fail "installed ilvaron-script wrote no picture"
(cd "$work" && LIBGL_ALWAYS_SOFTWARE=1 "$p/bin/ilvaron-script" --open plot.ilvaron --save-plot again.png) ||
    fail "installed ilvaron-script --open"
cmp -s "$work/plot.png" "$work/again.png" || fail "the document's figure differs from the script's"

# The package: the same files under /usr, and the packages it needs declared.
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb made"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2-2.0-0 libegl1 libegl-mesa0 libgl1-mesa-dri libfreetype6 libfontconfig1 libpng16-16 \
            fonts-dejavu-core; do
    echo "$depends" | grep -q "$need" || fail "the package does not depend on $need: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for f in ./usr/bin/ilvaron ./usr/bin/ilvaron-script ./usr/share/applications/$id.desktop \
         ./usr/share/mime/packages/$id.xml \
         ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/man/man1/ilvaron.1.gz; do
    grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
grep -v '^\./usr/' "$work/contents" | grep -vx '\./' && fail "the package has files outside /usr"
echo "ok: install tree and package"
exit 0
