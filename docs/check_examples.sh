#!/usr/bin/env bash
# Compiles every ```lua example of the docs with luac5.2 -p (syntax only) and names the
# file and line of each one that fails. Exit status 1 when any fails.
set -u
cd "$(dirname "$0")"
LUAC="${LUAC:-luac5.2}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=0
count=0
for doc in *.md; do
  # Split the file into one snippet per lua block, named after the block's first line.
  awk -v dir="$work" -v doc="$doc" '
    /^```lua$/ { inside = 1; start = NR + 1; out = dir "/" doc "." start ".lua"; next }
    /^```/ && inside { inside = 0; close(out); next }
    inside { print > out }
  ' "$doc"
done
for snippet in "$work"/*.lua; do
  [ -e "$snippet" ] || continue
  count=$((count + 1))
  if ! message="$("$LUAC" -p "$snippet" 2>&1)"; then
    name="$(basename "$snippet" .lua)"
    echo "${name%.*}: example at line ${name##*.}, its line ${message#*.lua:}"
    failed=1
  fi
done
echo "$count examples checked"
exit "$failed"
