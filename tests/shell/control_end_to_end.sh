#!/bin/sh
# Starts the workbench offscreen, asks it to show itself and then to quit through the
# control socket, and expects it to end with status 0 without asking anything.
set -u
tessaline=$1
dir=$(mktemp -d) && chmod 700 "$dir"
trap 'rm -rf "$dir"' EXIT
printf 'begin end.\n' > "$dir/a.pass"
XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir QT_QPA_PLATFORM=offscreen "$tessaline" "$dir/a.pass" 2>"$dir/err" &
pid=$!
i=0
while [ ! -S "$dir/tessaline-control" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -S "$dir/tessaline-control" ] || { echo "no control socket"; cat "$dir/err"; kill $pid; exit 1; }
XDG_RUNTIME_DIR=$dir "$tessaline" --show || { echo "--show failed"; kill $pid; exit 1; }
XDG_RUNTIME_DIR=$dir "$tessaline" --quit || { echo "--quit failed"; kill $pid; exit 1; }
wait $pid
status=$?
[ $status -eq 0 ] || { echo "workbench ended with $status"; cat "$dir/err"; exit 1; }
