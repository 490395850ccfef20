#!/usr/bin/env bash
# Builds the Debian package of the demo from a built tree:
#   scripts/build-deb.sh BUILD_DIR VERSION ICON.png OUT.deb
# The programs go to /usr/lib/games/ember-vale/, the assets to /usr/share/games/ember-vale/,
# and /usr/games/ holds the commands: ember-vale runs the demo from its data (it reads
# assets/ under the working directory), ember-vale-studio and ember-vale-capture pass the
# installed assets as their default folder. Dependencies come from dpkg-shlibdeps, the
# control file from dpkg-gencontrol, the package from dpkg-deb (owned by root, no fakeroot).
set -euo pipefail
if [ $# -ne 4 ]; then
    echo "usage: $0 BUILD_DIR VERSION ICON.png OUT.deb" >&2
    exit 2
fi
checkout=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$2
icon=$(realpath "$3")
out=$(realpath -m "$4")
packaging=$checkout/packaging/deb

name=ember-vale
libdir=/usr/lib/games/$name
datadir=/usr/share/games/$name
docdir=/usr/share/doc/$name
# Libraries compiled into the programs (a static archive, headers), which dpkg-shlibdeps
# cannot see; named in the copyright file beside the shared ones it finds.
embedded_packages=(libimgui-dev libglm-dev)

work=$(mktemp -d "${TMPDIR:-/tmp}/ember-vale-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Where dpkg-shlibdeps expects a package's files: debian/<package>.
stage=$work/debian/$name
mkdir -p "$work/debian" "$stage/DEBIAN"

# Reproducible: every date in the package is the commit's.
commit=$(git -C "$checkout" rev-parse HEAD)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$checkout" log -1 --format=%ct)}
maintainer=${EV_DEB_MAINTAINER:-$(git -C "$checkout" log -1 --format='%an <%ae>')}

# The programs, stripped as Debian's helpers strip them.
install -d -m 755 "$stage$libdir" "$stage/usr/games"
for program in ember_vale ember_vale_capture ember_vale_studio; do
    strip --remove-section=.comment --remove-section=.note -o "$stage$libdir/$program" "$build/$program"
    chmod 755 "$stage$libdir/$program"
done
sed -e "s|@DATADIR@|$datadir|g" -e "s|@LIBDIR@|$libdir|g" "$packaging/ember-vale.sh" > "$stage/usr/games/$name"
for tool in studio capture; do
    sed -e "s|@DATADIR@|$datadir|g" -e "s|@LIBDIR@|$libdir|g" -e "s|@PROGRAM@|ember_vale_$tool|g" \
        "$packaging/tool.sh" > "$stage/usr/games/$name-$tool"
done
chmod 755 "$stage/usr/games/"*

# The data: the checkout's assets, generated ones included.
install -d -m 755 "$stage$datadir"
cp -r --no-preserve=mode,ownership "$checkout/assets" "$stage$datadir/"
find "$stage$datadir" -type d -exec chmod 755 {} +
find "$stage$datadir" -type f -exec chmod 644 {} +

install -D -m 644 "$packaging/$name.desktop" "$stage/usr/share/applications/$name.desktop"
size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=x:p=0 "$icon")
install -D -m 644 "$icon" "$stage/usr/share/icons/hicolor/$size/apps/$name.png"

# Manual pages: the demo's own, and the tools' from their --help and --version.
install -d -m 755 "$stage/usr/share/man/man6"
sed -e "s|@DATADIR@|$datadir|g" -e "s|@VERSION@|$version|g" "$packaging/ember-vale.6" |
    gzip -9n > "$stage/usr/share/man/man6/$name.6.gz"
for tool in studio capture; do
    help2man --no-info --section=6 --source="Ember Vale" --version-string="$version" \
        --name="$(sed -n "s/^$tool: //p" "$packaging/tool-summaries")" \
        --include=<(printf '[FILES]\n%s\n' "The installed assets: $datadir/assets (the default of --assets).") \
        "$build/ember_vale_$tool" |
        sed "s/ember_vale_$tool/$name-$tool/g; s/EMBER_VALE_${tool^^}/${name^^}-${tool^^}/g" |
        gzip -9n > "$stage/usr/share/man/man6/$name-$tool.6.gz"
done

# The changelog of a native package: one entry for this build.
cat > "$work/debian/changelog" << CHANGELOG
$name ($version) unstable; urgency=medium

  * Built from git commit $commit.

 -- $maintainer  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
CHANGELOG
install -d -m 755 "$stage$docdir"
gzip -9n < "$work/debian/changelog" > "$stage$docdir/changelog.gz"
chmod 644 "$stage$docdir/changelog.gz"

# Dependencies from the programs' shared libraries.
sed "s|@MAINTAINER@|$maintainer|" "$packaging/control" > "$work/debian/control"
(cd "$work" && dpkg-shlibdeps -Tdebian/substvars -e "debian/$name$libdir/"*)

# The copyright file names what is linked (the packages dpkg-shlibdeps found the programs'
# libraries in) and what is compiled in, with the licences each package's copyright file states.
licences() {
    local file=/usr/share/doc/$1/copyright
    if head -n 1 "$file" 2> /dev/null | grep -q '^Format:'; then
        sed -n 's/^License:[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*$/\1/p' "$file" | sort -u | paste -sd ';' | sed 's/;/; /g'
    else
        echo "see /usr/share/doc/$1/copyright"
    fi
}
describe() {
    local package
    for package in "$@"; do
        printf '  %s %s: %s\n' "$package" "$(dpkg-query -W -f='${Version}' "$package")" "$(licences "$package")"
    done
}
linked=$(sed -n 's/^shlibs:Depends=//p' "$work/debian/substvars" | tr ',|' '\n\n' |
    sed 's/^ *\([^ (]*\).*/\1/' | sed '/^$/d' | sort -u)
# shellcheck disable=SC2086 # one package name per word
{
    while IFS= read -r line; do
        case $line in
            @LINKED@) describe $linked ;;
            @EMBEDDED@) describe "${embedded_packages[@]}" ;;
            *) printf '%s\n' "$line" ;;
        esac
    done < "$packaging/copyright.in"
} | sed -e "s|@COMMIT@|$commit|" -e "s|@YEAR@|$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y)|" \
    > "$stage$docdir/copyright"
chmod 644 "$stage$docdir/copyright"

(cd "$work" && dpkg-gencontrol -P"$stage" -Tdebian/substvars -v"$version")
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 755 {} +

mkdir -p "$(dirname "$out")"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$out.partial" > /dev/null
mv "$out.partial" "$out"
echo "$out"
