# Helpers shared by the scripts that build libraries from Debian's own source packages
# (setup-windows-deps.sh, setup-web-deps.sh). Sourced; the caller defines `log`, `cache`,
# `prefix`, and for build_stale_steps its recipes and `recipe_key`.

# The directory of the first file of an installed Debian package with this name.
package_dir() {
    local file
    file=$(dpkg -L "$1" | grep -m 1 "/$2\$") || {
        echo "error: $1 has no $2 (is the package installed?)" >&2
        return 1
    }
    dirname "$file"
}

# Debian's source packages come through a deb-src entry derived from the machine's own.

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# deb-src stanzas for every enabled Debian "deb" entry in the machine's apt sources.
derive_deb_src() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
        {
            types = ""; uris = ""; suites = ""; comps = ""; signed = ""; enabled = "yes"
            for (i = 1; i <= NF; i++) {
                line = $i
                if (line ~ /^#/) continue
                key = tolower(line); sub(/:.*/, "", key)
                val = line; sub(/^[^:]*:[ \t]*/, "", val)
                if (key == "types") types = val
                else if (key == "uris") uris = val
                else if (key == "suites") suites = val
                else if (key == "components") comps = val
                else if (key == "signed-by") signed = val
                else if (key == "enabled") enabled = tolower(val)
            }
            if (enabled == "no" || (" " types " ") !~ / deb /) next
            if (signed !~ /debian-archive-keyring/ && uris !~ /\/debian(-security)?\/?( |$)/) next
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, comps
            if (signed != "") printf "Signed-By: %s\n", signed
            printf "\n"
        }' "$f"
    done
    local list
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        awk '$1 == "deb" {
            i = 2; opts = ""
            if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
            uri = $i; suite = $(i + 1); comps = ""
            for (j = i + 2; j <= NF && $j !~ /^#/; j++) comps = comps (comps == "" ? "" : " ") $j
            if (uri !~ /\/debian(-security)?\/?$/) next
            signed = ""
            if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
            if (signed != "") printf "Signed-By: %s\n", signed
            printf "\n"
        }' "$list"
    done
}

# Adds the derived deb-src entry (once) and refreshes the source index of that entry alone.
enable_sources() {
    local entry=/etc/apt/sources.list.d/ember-vale-deb-src.sources
    local wanted
    wanted=$(derive_deb_src)
    if [ -z "$wanted" ]; then
        echo "error: no Debian entry in the apt sources to derive a deb-src entry from" >&2
        exit 1
    fi
    if [ ! -f "$entry" ] || [ "$(cat "$entry")" != "$wanted" ]; then
        log "adding $entry"
        printf '%s\n' "$wanted" | as_root tee "$entry" > /dev/null
    fi
    as_root apt-get update -qq -o DPkg::Lock::Timeout=600 \
        -o Dir::Etc::SourceList="$entry" -o Dir::Etc::SourceParts=- -o APT::Get::List-Cleanup=0
}

# Unpacks the newest version of a source package that can be fetched (a mirror may lack the
# newest one, e.g. a security update) and prints its directory.
fetch_source() {
    local package=$1 version dir=$cache/src/$1
    rm -rf "$dir" && mkdir -p "$dir"
    for version in $(apt-cache showsrc "$package" | awk -v p="$package" \
        '/^Package: / { ok = ($2 == p) } ok && /^Version: / { print $2 }' | sort -u -r -V); do
        if (cd "$dir" && apt-get source -qq -o APT::Sandbox::User=root "$package=$version" \
            > fetch.log 2>&1); then
            find "$dir" -mindepth 1 -maxdepth 1 -type d
            return 0
        fi
        log "$package $version could not be fetched; trying an older version"
    done
    echo "error: no source of $package could be fetched (see $dir/fetch.log)" >&2
    exit 1
}

# Builds each step (a library, or "headers") whose recipe has changed since it was last built:
# the key the caller's recipe_key STEP gives is kept in $prefix/.built/STEP. "headers" runs
# build_headers; any other step runs build_STEP inside its freshly unpacked source package.
# With every step current it only checks, and prints nothing.
build_stale_steps() {
    local step start src todo=()
    for step in "$@"; do
        if [ ! -f "$prefix/.built/$step" ] || [ "$(cat "$prefix/.built/$step")" != "$(recipe_key "$step")" ]; then
            todo+=("$step")
        fi
    done
    if [ ${#todo[@]} -eq 0 ]; then
        return 0
    fi

    log "building ${todo[*]} into $prefix"
    mkdir -p "$prefix/.built" "$cache/src"
    if [ "${todo[*]}" != headers ]; then
        enable_sources
    fi
    for step in "${todo[@]}"; do
        start=$SECONDS
        if [ "$step" = headers ]; then
            build_headers
        else
            src=$(fetch_source "$step")
            trap 'echo "error: building $step failed; see $src/_build.log" >&2' ERR
            (cd "$src" && "build_$step")
            trap - ERR
            rm -rf "$cache/src/$step"
        fi
        recipe_key "$step" > "$prefix/.built/$step"
        log "$step: $((SECONDS - start)) s"
    done
}
