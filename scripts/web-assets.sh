#!/usr/bin/env bash
# The web's copy of the assets, packed into the page's preloaded data:
#   shader/   every desktop shader translated to GLSL ES 3.00 (scripts/web-shaders.sh)
#   audio/    the soundtrack as Opus in Ogg (the browser decodes it), not the 10x larger WAV
#   the rest  as it is (models, textures, settings.ini)
#
#   scripts/web-assets.sh ASSETS_DIR STAGE_DIR
set -euo pipefail

assets=$1
stage=$2
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$stage"
mkdir -p "$stage/shader" "$stage/audio"
for entry in "$assets"/*; do
    case $(basename "$entry") in
    shader | audio) ;;
    *) cp -r "$entry" "$stage/" ;;
    esac
done
"$here/web-shaders.sh" "$assets/shader" "$stage/shader"

wav=$assets/audio/ember_vale.wav
if [ ! -f "$wav" ]; then
    echo "error: $wav is missing (make assets renders it)" >&2
    exit 1
fi
ffmpeg -nostdin -loglevel error -y -i "$wav" -c:a libopus -b:a 128k "$stage/audio/ember_vale.ogg"
