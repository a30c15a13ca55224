#!/bin/bash
# SPDX-License-Identifier: MIT
# The format check fails on a file that clang-format would change and on a
# source file without its licence line, and passes once both are mended.
set -euo pipefail
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
check=$here/../../scripts/check-format.sh
tree=$(mktemp -d)
trap 'rm -rf -- "$tree"' EXIT
cp "$here/../../.clang-format" "$tree/"
mkdir -p "$tree/base" "$tree/scripts"
printf '// SPDX-License-Identifier: MIT\nint twice(int value)\n{\n    return value * 2;\n}\n' > "$tree/base/Twice.cpp"
printf '#!/bin/bash\n# SPDX-License-Identifier: MIT\necho hello\n' > "$tree/scripts/hello.sh"

expect() {
    local want=$1 text=$2 rc=0 out
    out=$(bash "$check" "$tree" 2>&1) || rc=$?
    if [ "$want" = fail ] && [ "$rc" -eq 0 ]; then echo "passed, should fail: $text"; exit 1; fi
    if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then echo "failed, should pass: $text"; echo "$out"; exit 1; fi
    if [ -n "${3:-}" ] && ! grep -qF -- "$3" <<<"$out"; then echo "no \"$3\" in: $out"; exit 1; fi
}

expect pass "a formatted tree with its licence lines"
printf '// SPDX-License-Identifier: MIT\nint  twice(int value) { return value*2; }\n' > "$tree/base/Twice.cpp"
expect fail "a badly laid out function" "Formatting differs"
printf '// SPDX-License-Identifier: MIT\nint twice(int value)\n{\n    return value * 2;\n}\n' > "$tree/base/Twice.cpp"
printf '#!/bin/bash\necho hello\n' > "$tree/scripts/hello.sh"
expect fail "a script without its licence line" "scripts/hello.sh: no SPDX"
printf 'int twice(int value)\n{\n    return value * 2;\n}\n' > "$tree/base/Twice.cpp"
printf '#!/bin/bash\n# SPDX-License-Identifier: MIT\necho hello\n' > "$tree/scripts/hello.sh"
expect fail "a source file without its licence line" "base/Twice.cpp: no SPDX"
echo "format check: passes a clean tree, fails on layout and on a missing licence line"
