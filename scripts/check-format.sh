#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted as .clang-format says; lists the files.
# To format them: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find Source tests tools benchmarks -name '*.cpp' -o -name '*.h')
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$report"; then
    grep -o '^[^:]*\.\(cpp\|h\):' "$report" | sort -u | sed 's/:$/: not formatted/' >&2
    exit 1
fi
echo "format: ${#files[@]} files formatted"
