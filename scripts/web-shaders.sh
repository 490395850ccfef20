#!/usr/bin/env bash
# The desktop shaders as GLSL ES 3.00 for WebGL 2, translated by the Khronos tools:
#   scripts/web-shaders.sh SRC_DIR OUT_DIR
# Every *.vert and *.frag under SRC_DIR becomes the file of the same relative path under
# OUT_DIR: glslangValidator compiles it to OpenGL SPIR-V with EV_WEB defined (the few
# #ifdef EV_WEB blocks of the desktop files replace what ES 3.00 lacks), spirv-cross writes
# it back as ES 3.00, and glslangValidator checks the result as ES 3.00.
#
# What the web's code can rely on in each output:
# - line 1 is "#version 300 es" (WebGL wants it first); line 2 is always
#     // bindings: NAME=UNIT NAME=UNIT ...
#   listing, sorted by unit, every sampler that the desktop file gives a fixed texture unit
#   with layout(binding = UNIT) (ES 3.00 has no such qualifier; set each NAME to its UNIT
#   after linking). Nothing follows the colon when the file binds none. Line 3 is always
#     // locations: LOCATION=NAME LOCATION=NAME ...
#   listing, sorted by location, every uniform that the desktop file places at a fixed
#   location with layout(location = LOCATION): the desktop code sets it there, whatever
#   its name in this file (a model matrix is "model" in one file and "modelMatrix" in
#   another), so the web finds it by the location's name in the program at hand.
# - every uniform keeps the desktop name (and struct members theirs), so that look-ups by
#   name find it; layout(location = N) on uniforms is gone (see the locations line).
# - the preprocessor has run: a #define placed after the #version line changes nothing,
#   except for a specialization constant (layout(constant_id = N) const, which a desktop
#   file declares under #if defined(EV_WEB) && defined(GL_SPIRV), the latter defined only
#   when compiling to SPIR-V, never by a desktop driver compiling the source): it comes
#   out as "#ifndef NAME / #define NAME DEFAULT / #endif" under its own name, so that a
#   #define NAME placed after the #version line sets it, as the desktop's LIT_LIGHTS.
#
# Fails (exit status 1) if any file does not translate, naming each such file and what
# stopped it; OUT_DIR then receives none of them (their earlier outputs are removed).
# Exit status 2: wrong arguments.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 SRC_DIR OUT_DIR" >&2
    exit 2
fi
src_dir=${1%/}
out_dir=$2
if [ ! -d "$src_dir" ]; then
    echo "web-shaders: no directory $src_dir" >&2
    exit 2
fi
for tool in glslangValidator spirv-cross; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "web-shaders: $tool is missing (scripts/setup-deps.sh installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"

# Messages of the failed step, for the report of a file that does not translate.
failure=""

# NAME SIZE BINDING for each active uniform, from the reference front end's reflection in
# glslangValidator's output (BINDING -1 where the source fixes none).
uniforms_of() {
    awk '/^Uniform reflection:/ { on = 1; next }
         on && /^$/ { exit }
         on {
             name = $1; sub(/:$/, "", name)
             size = ""; binding = ""
             for (i = 2; i <= NF; i++) {
                 if ($i == "size") size = $(i + 1)
                 if ($i == "binding") binding = $(i + 1)
             }
             sub(/,$/, "", size); sub(/,$/, "", binding)
             print name, size, binding
         }' <<<"$1"
}

# "NAME=UNIT ..." of the samplers with a fixed unit, sorted by unit.
bindings_of() {
    awk '$3 >= 0 { print $3, $1 }' <<<"$1" | sort -n -k1,1 -k2,2 | awk '{ printf "%s%s=%s", sep, $2, $1; sep = " " }'
}

# spirv-cross gives a uniform whose name it reserves (such as "noise") a leading "_"; the
# web's look-ups by name need the desktop's. Every identifier of every uniform (struct
# members too) must then appear in the output. (One perl, not a grep per name: process
# starts are most of this script's time.)
restore_names() {
    failure=$(UNIFORMS=$1 perl -0777 -i -pe '
        for my $id (sort keys %{{ map { $_ => 1 } grep { /^[A-Za-z]/ }
                                 map { (split /[.\[\]\s]+/, (split " ", $_)[0]) } split /\n/, $ENV{UNIFORMS} }}) {
            s/\b_\Q$id\E\b/$id/g if !/\b\Q$id\E\b/;
            print STDERR "the uniform name $id is not in the translation\n" if !/\b\Q$id\E\b/;
        }' "$2" 2>&1) && [ -z "$failure" ]
}

# spirv-cross writes a specialization constant as "const TYPE NAME = SPIRV_CROSS_CONSTANT_ID_N;"
# with that macro's default above it: the macro takes the constant's own name instead.
name_constants() {
    failure=$(perl -0777 -i -pe '
        while (/^const \w+ (\w+) = SPIRV_CROSS_CONSTANT_ID_(\d+);\n/m) {
            my ($name, $id) = ($1, $2);
            s/^const \w+ \Q$name\E = SPIRV_CROSS_CONSTANT_ID_$id;\n//m;
            s/^#ifndef SPIRV_CROSS_CONSTANT_ID_$id\n#define SPIRV_CROSS_CONSTANT_ID_$id /#ifndef $name\n#define $name /m;
        }
        print STDERR "a specialization constant in a form this script does not know\n" if /SPIRV_CROSS_CONSTANT_ID/;
        ' "$1" 2>&1) && [ -z "$failure" ]
}

# spirv-cross flattens an interface block into one variable per member, named after the
# block's instance ("vs_normal" in the vertex stage, "fs_normal" in the fragment stage), but
# GLSL ES 3.00 links the stages' variables by name: name them after the block ("VertexData_normal"),
# which the stages share, as desktop GLSL matches blocks by their block name.
name_blocks() {
    failure=$(SOURCE=$1 perl -0777 -i -pe '
        BEGIN { local $/; open(my $f, "<", $ENV{SOURCE}) or die; $src = <$f>; close $f }
        my %blocks;
        while ($src =~ /^\s*(?:in|out)\s+(\w+)\s*\{[^}]*\}\s*(\w+)\s*;/mg) { $blocks{$2} = $1 }
        for my $instance (keys %blocks) { s/\b\Q$instance\E_(?=\w)/$blocks{$instance}_/g }
        ' "$2" 2>&1) && [ -z "$failure" ]
}

# "LOCATION=NAME ..." of the uniforms the source (comments left out) places at a fixed
# location, sorted by location.
locations_of() {
    perl -0777 -ne 's{//[^\n]*|/\*.*?\*/}{ }gs;
        my %at; $at{$1} = $2 while /layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*uniform\s+\w+\s+(\w+)/g;
        print join(" ", map { "$_=$at{$_}" } sort { $a <=> $b } keys %at)' "$1"
}

# translate SRC REL: writes WORK/es/REL, or sets failure and returns 1.
# One run of glslangValidator both compiles to SPIR-V and reflects the uniforms. Without
# --amb (automatic bindings) the reflection shows only the units the source fixes, which is
# what the bindings line needs; the ones --amb would invent vanish in ES 3.00 anyway.
translate() {
    local src=$1 rel=$2 stage=${1##*.} text uniforms bindings locations spv=$work/shader.spv es=$work/es/$2
    if ! text=$(glslangValidator -G --aml -l -q -DEV_WEB -S "$stage" -o "$spv" "$src" 2>&1); then
        failure=$(grep -E 'ERROR|[Ee]rror' <<<"$text" || echo "$text") # without the empty reflection
        return 1
    fi
    uniforms=$(uniforms_of "$text")
    if awk '$3 >= 0 && $2 != 1 { found = 1 } END { exit !found }' <<<"$uniforms"; then
        failure="an array of samplers with a layout(binding) has no form in the bindings line"
        return 1
    fi
    bindings=$(bindings_of "$uniforms")
    locations=$(locations_of "$src")
    mkdir -p "$(dirname "$es")"
    if ! failure=$(spirv-cross --es --version 300 "$spv" --output "$work/cross" 2>&1); then
        return 1
    fi
    restore_names "$uniforms" "$work/cross" || return 1
    name_constants "$work/cross" || return 1
    name_blocks "$src" "$work/cross" || return 1
    if [ "$(head -n 1 "$work/cross")" != "#version 300 es" ]; then
        failure="spirv-cross did not write #version 300 es first"
        return 1
    fi
    {
        echo "#version 300 es"
        echo "// bindings:${bindings:+ $bindings}"
        echo "// locations:${locations:+ $locations}"
        tail -n +2 "$work/cross"
    } >"$es"
}

# Whether the reference front end takes the outputs REL... as GLSL ES 3.00 (their #version
# line), each on its own; sets failure to its messages when not.
valid_es() {
    failure=$(cd "$work/es" && glslangValidator "$@" 2>&1)
}

report() {
    echo "web-shaders: $1 does not translate to GLSL ES 3.00:" >&2
    printf '    %s\n' "${failure//$'\n'/$'\n'    }" >&2
}

sources=()
while IFS= read -r -d '' src; do
    sources+=("$src")
done < <(find "$src_dir" -type f \( -name '*.vert' -o -name '*.frag' \) -print0 | LC_ALL=C sort -z)
if [ ${#sources[@]} -eq 0 ]; then
    echo "web-shaders: no *.vert or *.frag under $src_dir" >&2
    exit 1
fi

failed=0
translated=()
for src in "${sources[@]}"; do
    rel=${src#"$src_dir"/}
    failure=""
    rm -f "$out_dir/$rel"
    if translate "$src" "$rel"; then
        translated+=("$rel")
    else
        failed=$((failed + 1))
        report "$src"
    fi
done

# The outputs are checked in one run (the front end's start-up is most of its time); only
# when that fails, one by one to name the culprits.
if [ ${#translated[@]} -ne 0 ] && ! valid_es "${translated[@]}"; then
    for rel in "${translated[@]}"; do
        if ! valid_es "$rel"; then
            failed=$((failed + 1))
            report "$src_dir/$rel"
            rm -f "$work/es/$rel"
        fi
    done
fi

if [ "$failed" -ne 0 ]; then
    echo "web-shaders: $failed of ${#sources[@]} shaders do not translate" >&2
    exit 1
fi
for rel in "${translated[@]}"; do
    mkdir -p "$(dirname "$out_dir/$rel")"
    mv "$work/es/$rel" "$out_dir/$rel"
done
echo "web-shaders: ${#sources[@]} shaders translated to GLSL ES 3.00 in $out_dir"
