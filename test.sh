#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzzer briefly over its corpus.
set -euo pipefail
cd "$(dirname "$0")"
cmake --workflow --preset test
cmake --workflow --preset test-sanitize
cmake --workflow --preset fuzz-smoke
