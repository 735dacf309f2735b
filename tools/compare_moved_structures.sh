#!/usr/bin/env bash
# compare_moved_structures.sh BIN OUT DX DY DZ [REPO]
# Runs the valmira binary BIN on every structure file (.cif, .tnv) tracked in
# REPO (default: this repository) as it is and with every atom moved by the
# lattice vector (DX, DY, DZ) (tools/move_by_lattice_vector.py), each in a
# folder of its own under OUT, and lists the files whose screen, exit status,
# report or written structure file differ; the written structure files are
# compared without the coordinates of their atoms, which keep the values read.
set -u
bin=$(readlink -f "$1"); out=$(readlink -m "$2"); shift_vec="$3 $4 $5"
repo=$(readlink -f "${6:-$(dirname "$0")/..}")
python=/usr/bin/python3
rm -rf "$out"; mkdir -p "$out"
cd "$repo"
git ls-files | grep -E '\.(cif|tnv)$' | sort > "$out/.files"
run_one() {
  f=$1; b=$(basename "$f")
  for form in as_read moved; do
    d="$out/$form/$f.d"; mkdir -p "$d"
    if [ $form = moved ]; then "$python" "$repo/tools/move_by_lattice_vector.py" "$repo/$f" "$d/$b" $shift_vec
    else cp "$repo/$f" "$d/$b"; fi
    ( cd "$d" && timeout 120 "$bin" "$b" -f_stop < /dev/null > .stdout 2>&1; echo $? > .rc )
    sed -i -E 's/CPU-Time: +[0-9.]+ (seconds|minutes)/CPU-Time: X \1/' "$d/.stdout"
    rm -f "$d/$b"
    for t in "$d"/*_vlm.tnv; do
      [ -f "$t" ] && sed -i -E 's/^(Atom +[^ ]+ +[^ ]+) +[^ ]+ +[^ ]+ +[^ ]+ +/\1 X Y Z /' "$t"
    done
  done
  diff -r -q "$out/as_read/$f.d" "$out/moved/$f.d" > /dev/null || echo "$f"
}
export -f run_one; export out repo bin shift_vec python
xargs -a "$out/.files" -P "${JOBS:-4}" -I{} bash -c 'run_one "$@"' _ {} | sort > "$out/differ.txt"
echo "$(wc -l < "$out/.files") files, $(wc -l < "$out/differ.txt") differ (list: $out/differ.txt)"
