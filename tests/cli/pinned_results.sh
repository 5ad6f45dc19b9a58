# The pinned results: scripted runs on the default world give the checked-in state and frame
# hashes (tests/pinned/runs.txt; scripts/pin-results --renew rewrites them for a meant change).
exec bash "$(dirname "$0")/../../scripts/pin-results" "$1"
