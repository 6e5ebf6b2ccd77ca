#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzzer briefly over its corpus;
# with mingw-w64 and wine, first quiven.exe and its suite under wine, which the release build's
# comparisons with quiven.exe then use.
set -euo pipefail
cd "$(dirname "$0")"
if command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
   { command -v wine64 || command -v wine || [ -x /usr/lib/wine/wine64 ]; } >/dev/null; then
  cmake --workflow --preset test-windows
fi
cmake --workflow --preset test
cmake --workflow --preset test-sanitize
cmake --workflow --preset fuzz-smoke
