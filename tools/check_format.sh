#!/usr/bin/env bash
# Fails when a C++ file of the tree strays from .clang-format; `clang-format -i FILE` mends it.
# Code of others (third_party/) keeps its own form.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
git ls-files '*.cpp' '*.h' ':!:third_party/*' | xargs clang-format --dry-run --Werror
echo "every C++ file follows .clang-format"
