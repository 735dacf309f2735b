#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded number of runs from
# a seed corpus of the project's structure files.
#
#   bash tools/fuzz.sh [runs] [target...]     (default: 1000000 runs, all targets)
#   JOBS=3 bash tools/fuzz.sh ...             (at most 3 compilers at once)
#   PARALLEL=4 bash tools/fuzz.sh ...         (4 targets fuzzed side by side)
#
# FUZZ_SECONDS=<s> also ends each target after that many seconds (libFuzzer's
# -max_total_time). Each target's final statistics (runs made, runs a second)
# are printed and appended to build/fuzz/stats.tsv; its whole output is in
# build/fuzz/logs/<target>.log.
#
# An input that fails is left under build/fuzz/artifacts/<target>/; copy it to
# tests/data/fuzz/<target>/ so that the normal tests replay it.
#
# Several runs of this script may go at once: the shared objects, seeds and
# programs are built under a lock and each file is put in place by a rename,
# so a run never rewrites a program that another run is executing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-1000000}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

CXX=${CXX:-clang++-14}
jobs=${JOBS:-3}          # compilers run at once
parallel=${PARALLEL:-1}  # targets fuzzed at once
seconds=${FUZZ_SECONDS:-0}
out=build/fuzz
flags=(-std=c++20 -O1 -g -fopenmp -ffp-contract=off -Isrc -fsanitize=address,undefined
       -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
mkdir -p "$out/obj" "$out/bin" "$out/logs"
stats=$out/stats.tsv
[ -e "$stats" ] || printf 'target\truns\texec_per_s\tseconds\tdate\tstatus\tartifacts\n' > "$stats"

# Waits while `limit` background jobs of this shell are running.
throttle() {
  while [ "$(jobs -rp | wc -l)" -ge "$1" ]; do wait -n; done
}

# Compiles or links into a name of this run and renames the result into
# place: another run that executes or links the old file keeps it whole.
build_file() {
  local dest=$1
  shift
  "$CXX" "$@" -o "$dest.tmp.$$" && mv -f "$dest.tmp.$$" "$dest"
}

# Copies a file into place by a rename, for seeds that a fuzzer may be reading.
install_file() {
  cp "$1" "$2.tmp.$$" && mv -f "$2.tmp.$$" "$2"
}

# The shared build: one run at a time builds, the others wait and then find
# the files up to date.
exec 9> "$out/.build.lock"
flock 9

# The library folders the targets use, compiled once for the fuzzer.
objects=()
for folder in math text eigen cell tables symmetry magnetic atoms geometry molecules formats; do
  for src in src/$folder/*.cpp; do
    [ -e "$src" ] || continue
    obj=$out/obj/$folder/$(basename "$src" .cpp).o
    mkdir -p "$(dirname "$obj")"
    if [ ! -e "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find src -name '*.h' -newer "$obj" -print -quit)" ]; then
      throttle "$jobs"
      build_file "$obj" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" &
    fi
    objects+=("$obj")
  done
done
while [ -n "$(jobs -rp)" ]; do wait -n; done

# Seeds: every structure file under tests/data (its subfolders too, so that
# folders of generated files are taken as they come), every form of the
# setting-forms table as the tests write it (its folder holds only samples
# of them), a binary cell record, a binary atom list, the binary form of a
# space group and the head of the magnetic database as text and as binary.
seeds=$out/seeds
mkdir -p "$seeds/text" "$seeds/binary" "$seeds/magnetic_text" "$seeds/magnetic_binary"
while IFS= read -r -d '' file; do
  # The path names the seed: files of one name in two folders stay apart.
  name=${file#tests/data/}
  install_file "$file" "$seeds/text/${name//\//_}"
done < <(find tests/data \( -path tests/data/fuzz -o -path tests/data/structures/setting_forms \) -prune -o -type f \
           \( -name '*.cif' -o -name '*.tnv' -o -name '*.res' -o -name '*.ins' -o -name '*.mrv' \
              -o -name '*.mcif' \) -print0)
forms=$out/bin/write_setting_forms
if [ ! -e "$forms" ] || [ tests/formats/setting_forms_table.h -nt "$forms" ]; then
  printf '#include "setting_forms_table.h"\nint main(int, char** argv) {\n  %s\n}\n' \
    'Setting_Forms::Write_Forms(Setting_Forms::Settings(), argv[1]);' > "$out/write_setting_forms.cpp"
  build_file "$forms" -std=c++20 -O1 -Itests/formats -DVALMIRA_TEST_DATA="\"$root/tests/data\"" \
    "$out/write_setting_forms.cpp"
fi
written=$(mktemp -d "$root/$out/forms.XXXXXX")
"$forms" "$written"
for file in "$written"/*; do
  install_file "$file" "$seeds/text/structures_setting_forms_$(basename "$file")"
done
rm -rf "$written"
cat > "$out/make_binary_seeds.cpp.tmp.$$" <<'EOF'
#include <fstream>
#include "atoms/atom_typedef.h"
#include "cell/crystal_metrics.h"
#include "magnetic/magnetic_database.h"
#include "symmetry/crystallographic_symmetry.h"
int main(int, char** argv) {
  TNVL_Crystal_Metrics::Cell_Type cell;
  TNVL_Crystal_Metrics::Set_Cell({5.6402f, 6.0f, 7.5f}, {90.0f, 101.5f, 90.0f}, cell);
  std::ofstream out(argv[1], std::ios::binary);
  TNVL_Crystal_Metrics::Write_Cell_Binary(cell, out);
  TNVL_Atom_TypeDef::Atom_List_Type list;
  TNVL_Atom_TypeDef::Allocate_Atom_List(2, list);
  list.Atoms[0].Label = "Na1";
  list.Atoms[1].Label = "Cl1";
  list.Atoms[1].Position = {0.5f, 0.5f, 0.5f};
  std::ofstream atoms(argv[2], std::ios::binary);
  TNVL_Atom_TypeDef::Write_Atom_List_Binary(list, atoms);
  // The magnetic database in binary form, in the working directory.
  TNVL_Magnetic_Database::Read_Magnetic_Database();
  TNVL_Magnetic_Database::Write_Magnetic_Binary();
  TNVL_Crystallographic_Symmetry::Space_Group_Type group;
  TNVL_Crystallographic_Symmetry::Set_SpaceGroup("P 1 21/c 1", group);
  std::ofstream sg(argv[3], std::ios::binary);
  TNVL_Crystallographic_Symmetry::Write_SpaceGroup_Binary(group, sg);
}
EOF
if cmp -s "$out/make_binary_seeds.cpp.tmp.$$" "$out/make_binary_seeds.cpp"; then
  rm "$out/make_binary_seeds.cpp.tmp.$$"
else
  mv -f "$out/make_binary_seeds.cpp.tmp.$$" "$out/make_binary_seeds.cpp"
fi
seeder=$out/bin/make_binary_seeds
if [ ! -e "$seeder" ] || [ -n "$(find "$out/make_binary_seeds.cpp" "${objects[@]}" -newer "$seeder" -print -quit)" ]; then
  build_file "$seeder" "${flags[@]}" "$out/make_binary_seeds.cpp" "${objects[@]}"
fi
# The seeder writes in a directory of this run; the seeds go into place by
# renames.
work=$(mktemp -d "$root/$out/seeding.XXXXXX")
(cd "$work" && MEROVANE="$root/data" "$root/$seeder" cell.bin atoms.bin group.bin)
head -c 8192 data/Databases/magnetic_data.txt > "$work/head.txt"
head -c 8192 "$work/magnetic_data.bin" > "$work/head.bin"
for seed in cell.bin atoms.bin group.bin; do mv -f "$work/$seed" "$seeds/binary/$seed"; done
mv -f "$work/head.txt" "$seeds/magnetic_text/head.txt"
mv -f "$work/head.bin" "$seeds/magnetic_binary/head.bin"
rm -rf "$work"

# The targets' programs, JOBS links at a time.
for target in "${targets[@]}"; do
  program=$out/bin/$target
  if [ ! -e "$program" ] || [ -n "$(find "fuzz/$target.cpp" fuzz/*.h -newer "$program" -print -quit)" ] ||
     [ -n "$(find "${objects[@]}" -newer "$program" -print -quit)" ]; then
    throttle "$jobs"
    build_file "$program" "${flags[@]}" -fsanitize=fuzzer "fuzz/$target.cpp" "${objects[@]}" &
  fi
done
while [ -n "$(jobs -rp)" ]; do wait -n; done
flock -u 9
exec 9>&-

# One target's run: its output goes to its log, its final statistics to the
# screen and to stats.tsv. Fails when the fuzzer failed or left an input.
fuzz_target() {
  local target=$1 seed corpus=$out/corpus/$1 artifacts=$out/artifacts/$1/ log=$out/logs/$1.log
  mkdir -p "$corpus" "$artifacts"
  case $target in
    fuzz_magnetic_text) seed=$seeds/magnetic_text ;;
    fuzz_magnetic_binary) seed=$seeds/magnetic_binary ;;
    *binary*) seed=$seeds/binary ;;
    *) seed=$seeds/text ;;
  esac
  # Inputs that once failed are seeds as well.
  local dirs=("$root/$corpus" "$root/$seed")
  [ -d "tests/data/fuzz/$target" ] && dirs+=("$root/tests/data/fuzz/$target")
  # Room for the longest seed (a longer one would be cut), up to 64 KiB:
  # longer inputs only slow every run.
  local max_len=8192 longest
  longest=$(find "${dirs[@]}" -type f -printf '%s\n' | sort -n | tail -n 1)
  [ -n "$longest" ] && [ "$longest" -gt "$max_len" ] && max_len=$longest
  [ "$max_len" -gt 65536 ] && max_len=65536
  local stamp start status=ok code=0
  stamp=$(mktemp "$root/$out/logs/.stamp.XXXXXX")
  start=$(date +%s)
  (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "./bin/$target" -runs="$runs" -max_total_time="$seconds" -timeout=10 \
     -max_len="$max_len" -artifact_prefix="$root/$artifacts" -print_final_stats=1 "${dirs[@]}") > "$log" 2>&1 || code=$?
  local elapsed=$(($(date +%s) - start))
  local found
  found=$(find "$artifacts" -type f -newer "$stamp" -printf '%f,' | sed 's/,$//')
  rm -f "$stamp"
  [ "$code" -ne 0 ] && status=failed
  [ -n "$found" ] && status=failed
  local made per_second
  made=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  # libFuzzer gives 0 for a run shorter than a second.
  [ "${per_second:-0}" = 0 ] && [ -n "$made" ] && per_second=$((made / (elapsed > 0 ? elapsed : 1)))
  {
    flock 8
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$target" "${made:-0}" "${per_second:-0}" "$elapsed" \
      "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$status" "${found:--}" >> "$stats"
    if [ "$status" = ok ]; then
      echo "== $target: ${made:-0} runs, ${per_second:-0} runs/s, ${elapsed} s"
    else
      tail -n 40 "$log"
      echo "!! $target: failed after ${made:-0} runs (${per_second:-0} runs/s, ${elapsed} s); inputs: ${found:-none} in $artifacts; log $log"
    fi
  } 8>> "$out/.stats.lock"
  [ "$status" = ok ]
}

echo "== fuzzing ${#targets[@]} target(s), $runs runs${FUZZ_SECONDS:+ or $seconds s} each, $parallel at once"
status=0
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  fuzz_target "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
