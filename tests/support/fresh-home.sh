#!/bin/sh
# fresh-home.sh <program> [arguments...]: empties the test's own HOME (set by CTest), its XDG folders and its
# temporary folder (TMPDIR, beside the home), then runs the program in them.
set -eu
case "${HOME:-}" in
*/test-homes/*) ;;
*) echo "fresh-home.sh: HOME is not a test home: ${HOME:-<unset>}" >&2; exit 2 ;;
esac
case "${TMPDIR:-}" in
*/test-homes/*) ;;
*) echo "fresh-home.sh: TMPDIR is not a test's temporary folder: ${TMPDIR:-<unset>}" >&2; exit 2 ;;
esac
rm -rf "$HOME" "$TMPDIR"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
exec "$@"
