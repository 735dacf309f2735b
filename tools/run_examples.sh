#!/usr/bin/env bash
# Runs the example commands of the README with a built valmira and checks the
# key lines of what they write: the charges (and the energy line of LiCoO2's
# report that the README shows), the non-integer warning of magnetite and the
# record file of list mode.
#
#   bash tools/run_examples.sh VALMIRA WORK_DIR
#
# WORK_DIR takes the place of the README's build/example (it is emptied
# first) and VALMIRA that of ../release/valmira. Standard input is closed
# off, so that list mode does not wait for Enter when run from a terminal.
set -euo pipefail
valmira=$(realpath "$1")
example=$(realpath -m "$2")
cd "$(dirname "$0")/.."
rm -rf "$example"
mkdir -p "$example"
export valmira example
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Every line of the arguments after the file stands in the file as it is.
expect_lines() {
  local file=$example/$1
  shift
  [ -f "$file" ] || { fail "$file was not written"; return; }
  for line in "$@"; do
    grep -qxF -- "$line" "$file" || fail "$file lacks the line \"$line\""
  done
}

# The exit status of the command after the expected one.
expect_status() {
  local want=$1
  shift
  local got=0
  "$@" </dev/null >>"$example/stdout" || got=$?
  [ "$got" = "$want" ] || fail "exit status $got instead of $want: $*"
}

check_charges() {
  expect_lines licoo2.vlm "    Li1 :  1.00" "    Co1 :  3.00" "    O1  : -2.00"
  # The energy line of the report's end that the README shows.
  expect_lines licoo2.vlm "     1.00     3.00    -2.00          -27.933        0"
  expect_lines licoo2_vlm.tnv "BVEL    28   28  141 Li+1     10.00    3.00" "PERCOLATION   3.5"
  expect_lines rutile.vlm "    Ti1 :  4.00" "    O1  : -2.00"
  expect_lines magnetite.vlm " => WARNING: Non-integer valences found" \
    "    Fe1 :  2.67" "    Fe2 :  2.67" "    O1  : -2.00"
}

# The commands of the README, one a structure, then list mode.
expect_status 0 bash -c 'mkdir -p "$example" && cp examples/licoo2.cif "$example"/ && (cd "$example" && "$valmira" licoo2 -f_stop)'
expect_status 0 bash -c 'mkdir -p "$example" && cp examples/rutile.tnv "$example"/ && (cd "$example" && "$valmira" rutile -f_stop)'
expect_status 0 bash -c 'mkdir -p "$example" && cp examples/magnetite.cif "$example"/ && (cd "$example" && "$valmira" magnetite -f_stop)'
check_charges
# A structure written with its site occupancies gives no occupancy warning.
if grep -q "Warning" "$example/stdout"; then fail "a warning on the screen"; fi

rm -f "$example"/*.vlm "$example"/*_vlm.tnv
expect_status 0 bash -c 'mkdir -p "$example" && cp examples/* "$example"/ && (cd "$example" && "$valmira" examples.buf < /dev/null)'
check_charges
expect_lines stdout "  => Treating the file: #     3  magnetite.cif" \
  "  Total number of treated files:     3"
[ "$(cat "$example/tnv_buffer.buf")" = "$(printf 'licoo2_vlm.tnv\nrutile_vlm.tnv\nmagnetite_vlm.tnv')" ] ||
  fail "tnv_buffer.buf: $(cat "$example/tnv_buffer.buf")"

if [ "$failures" -gt 0 ]; then
  echo "Standard output of the runs:"
  cat "$example/stdout"
  exit 1
fi
echo "examples: all commands gave the expected lines"
