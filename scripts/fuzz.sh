#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and libFuzzer in a build folder of its
# own, then runs each for a bounded time from its committed seeds:
# quillmark-print's text handling for SECONDS (default 60), and the settings
# file's reader and writer (a round trip: what is written reads back, the
# other bytes stay) for SETTINGS_SECONDS (default a third of SECONDS), and
# the files printed as they are (the recogniser by content, the PDF's check,
# page count and fronts and backs with libqpdf, the PostScript count) for
# DOCUMENT_SECONDS (default a third of SECONDS). A
# crash, a sanitizer report, a failed check or an input that takes too long
# fails the run; libFuzzer leaves the input that did it as crash-*, leak-* or
# timeout-* in the folder it ran in.
#
#   fuzz.sh [SECONDS [SETTINGS_SECONDS [DOCUMENT_SECONDS]]]
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")
seconds=${1:-60}
settings_seconds=${2:-$(((seconds + 2) / 3))}
document_seconds=${3:-$(((seconds + 2) / 3))}
build=${QUILLMARK_FUZZ_BUILD_DIR:-$root/build/fuzz}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMARK_FUZZ=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_text_printer fuzz_settings_file fuzz_documents
# New inputs go to a corpus in the build folder; the committed seeds stay as
# they are.
mkdir -p "$build/corpus" "$build/settings-corpus" "$build/document-corpus" "$build/findings"
cd "$build/findings"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp
"$build/tests/fuzz/fuzz_text_printer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 "$build/corpus" "$root/tests/fuzz/seeds"
"$build/tests/fuzz/fuzz_settings_file" -max_total_time="$settings_seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 "$build/settings-corpus" "$root/tests/fuzz/settings-seeds"
"$build/tests/fuzz/fuzz_documents" -max_total_time="$document_seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 "$build/document-corpus" "$root/tests/fuzz/document-seeds"
