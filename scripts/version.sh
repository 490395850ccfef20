#!/usr/bin/env bash
# Prints the version of this checkout, in a form Debian accepts (it begins with a digit):
#   0.<commits>+g<hash>           while no tag exists (commits: the count up to HEAD)
#   <tag>                         on a tag naming a version (a leading "v" dropped: v1.2 gives 1.2)
#   <tag>+<commits>.g<hash>       commits after a tag (sorts after <tag>, before any later tag)
# with "+dirty" added when tracked files differ from HEAD. The make rules and the build
# (the tools' --version) both take it from here.
#
# A shallow clone does not know its commit count: it gets 0.0+g<hash> and a warning, since
# a count that is wrong would pass for a real version. Without git (an exported tree) the
# version is 0.0+unknown.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1 || ! git rev-parse -q --verify HEAD > /dev/null; then
    echo "version.sh: warning: not a git checkout: version 0.0+unknown" >&2
    echo "0.0+unknown"
    exit 0
fi

hash=$(git rev-parse --short=7 HEAD)
dirty=""
# The index is refreshed first, so that a file merely touched does not count as changed.
git update-index -q --refresh > /dev/null 2>&1 || true
if ! git diff-index --quiet HEAD --; then
    dirty="+dirty"
fi

# Only tags that name a version count (1.2, v1.2); others (a party's name, say) are ignored.
if tag=$(git describe --tags --abbrev=0 --match '[0-9]*' --match 'v[0-9]*' 2> /dev/null) &&
    [[ ${tag#v} =~ ^[0-9][A-Za-z0-9.+~]*$ ]]; then
    base=${tag#v}
    commits=$(git rev-list --count "$tag..HEAD")
    if [ "$commits" -eq 0 ]; then
        echo "$base$dirty"
    else
        echo "$base+$commits.g$hash$dirty"
    fi
elif [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    echo "version.sh: warning: a shallow clone does not know its commit count (git fetch --unshallow):" \
        "version 0.0+g$hash" >&2
    echo "0.0+g$hash$dirty"
else
    echo "0.$(git rev-list --count HEAD)+g$hash$dirty"
fi
