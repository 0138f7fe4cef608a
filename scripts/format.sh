#!/usr/bin/env bash
# Formats every C++ file of the project in place with clang-format and the root .clang-format.
#   scripts/format.sh           formats the files
#   scripts/format.sh --check   changes nothing; lists the files that differ and fails if any do
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || { echo "format.sh: $clang_format not found (scripts/install-deps.sh installs it)" >&2; exit 2; }

# The project's sources, tracked or not yet, without build trees or ignored files.
mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- \
    '*.cpp' '*.h' '*.hpp' '*.cc' '*.cxx' | while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done)

if [ "${1:-}" = "--check" ]; then
    differ=0
    for f in "${files[@]}"; do
        if ! "$clang_format" --style=file "$f" | cmp -s - "$f"; then
            echo "$f"
            differ=$((differ + 1))
        fi
    done
    if [ "$differ" -gt 0 ]; then
        echo "format.sh: $differ of ${#files[@]} files differ from .clang-format (run scripts/format.sh)" >&2
        exit 1
    fi
    echo "format.sh: ${#files[@]} files formatted as .clang-format says"
    exit 0
fi
[ "$#" -eq 0 ] || { echo "usage: scripts/format.sh [--check]" >&2; exit 2; }
[ "${#files[@]}" -eq 0 ] || "$clang_format" --style=file -i "${files[@]}"
