#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded number of runs from
# a seed corpus of the project's example files.
#
#   bash tools/fuzz.sh [runs] [target...]     (default: 1000000 runs, all targets)
#   JOBS=3 bash tools/fuzz.sh ...             (at most 3 compilers at once)
#
# FUZZ_SECONDS=<s> also ends each target after that many seconds (libFuzzer's
# -max_total_time); the final statistics give the runs made.
#
# An input that fails is left under build/fuzz/artifacts/<target>/; copy it to
# tests/data/fuzz/<target>/ so that the normal tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-1000000}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=()
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

CXX=${CXX:-clang++-14}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}  # compilers run at once
out=build/fuzz
flags=(-std=c++20 -O1 -g -fopenmp -ffp-contract=off -Isrc -fsanitize=address,undefined
       -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
mkdir -p "$out/obj"

# The library folders the targets use, compiled once for the fuzzer.
objects=()
for folder in math text eigen cell tables symmetry magnetic atoms formats; do
  for src in src/$folder/*.cpp; do
    [ -e "$src" ] || continue
    obj=$out/obj/$folder/$(basename "$src" .cpp).o
    mkdir -p "$(dirname "$obj")"
    if [ ! -e "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find src -name '*.h' -newer "$obj" -print -quit)" ]; then
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
      "$CXX" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
    fi
    objects+=("$obj")
  done
done
wait

# Seeds: the example structures, a binary cell record, a binary atom list and
# the head of the magnetic database and the binary form of a space group.
seeds=$out/seeds
mkdir -p "$seeds/text" "$seeds/binary"
cp tests/data/structures/*.cif tests/data/structures/*.tnv tests/data/structures/*.mcif "$seeds/text/"
cat > "$out/make_binary_seeds.cpp" <<'EOF'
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
"$CXX" "${flags[@]}" "$out/make_binary_seeds.cpp" "${objects[@]}" -o "$out/make_binary_seeds"
# The magnetic database's point operators and first groups, as text and as
# binary.
mkdir -p "$seeds/magnetic_text" "$seeds/magnetic_binary"
head -c 8192 data/Databases/magnetic_data.txt > "$seeds/magnetic_text/head.txt"
(cd "$out" && MEROVANE="$root/data" "./make_binary_seeds" seeds/binary/cell.bin seeds/binary/atoms.bin \
   seeds/binary/group.bin &&
 head -c 8192 magnetic_data.bin > seeds/magnetic_binary/head.bin && rm magnetic_data.bin)

status=0
for target in "${targets[@]}"; do
  "$CXX" "${flags[@]}" -fsanitize=fuzzer "fuzz/$target.cpp" "${objects[@]}" -o "$out/$target"
  corpus=$out/corpus/$target
  artifacts=$out/artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  case $target in
    fuzz_magnetic_text) seed=$seeds/magnetic_text ;;
    fuzz_magnetic_binary) seed=$seeds/magnetic_binary ;;
    *binary*) seed=$seeds/binary ;;
    *) seed=$seeds/text ;;
  esac
  # Inputs that once failed are seeds as well.
  dirs=("$root/$corpus" "$root/$seed")
  [ -d "tests/data/fuzz/$target" ] && dirs+=("$root/tests/data/fuzz/$target")
  echo "== $target: $runs runs"
  if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "./$target" -runs="$runs" -max_total_time="${FUZZ_SECONDS:-0}" -timeout=10 -max_len=8192 \
        -artifact_prefix="$root/$artifacts" -print_final_stats=1 "${dirs[@]}" 2>&1 | tail -n 25); then
    status=1
  fi
  if [ -n "$(ls -A "$artifacts")" ]; then
    echo "!! $target: failing inputs in $artifacts"
    status=1
  fi
done
exit $status
