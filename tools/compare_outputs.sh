#!/usr/bin/env bash
# Runs two builds of valmira over every structure file the repository
# tracks (.cif and .tnv, the fuzz inputs left out) and says where their
# outputs differ: the screen (its CPU-time lines left out), the report and
# the output structure of each file treated alone, then the same of list
# mode over all of them in one run (the structures one after the other, as a
# run meets them), and of list mode over the output structures the first
# build wrote (their read-back). Each is run with one thread and with all.
#
#   bash tools/compare_outputs.sh OLD_VALMIRA NEW_VALMIRA [WORK_DIR]
#
# Prints one line per output that differs and ends with the count; exits 1
# when any differs. WORK_DIR (default: a new temporary folder) keeps the
# outputs for a closer look.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=${3:-$(mktemp -d)}
mkdir -p "$work"
cd "$root"
git ls-files '*.cif' '*.tnv' | grep -v '^tests/data/fuzz/' >"$work/files"

# One run of a build over the files: each alone in a folder of its own
# (the outputs land beside it), then list mode over those of each file name
# met first, then list mode over the output structures written.
run() {
  local valmira=$1 out=$2 threads=$3
  rm -rf "$out"
  mkdir -p "$out/alone" "$out/list" "$out/back"
  # Each file alone, a few at once.
  awk '{ print NR, $0 }' "$work/files" | VALMIRA=$valmira OUT=$out THREADS=$threads ROOT=$root \
    xargs -P "${JOBS:-4}" -L 1 bash -c '
      dir=$OUT/alone/$0 base=$(basename "$1")
      mkdir -p "$dir" && cp "$ROOT/$1" "$dir/$base"
      cd "$dir" && { OMP_NUM_THREADS=$THREADS timeout 60 "$VALMIRA" "$base" -f_stop </dev/null >screen 2>&1 ||
        echo "exit $?" >>screen; }
      rm -f "$dir/$base"'
  awk -F/ '!seen[$NF]++' "$work/files" >"$out/list/all.buf"
  for top in tests examples bench data docs; do [ -e "$root/$top" ] && ln -s "$root/$top" "$out/list/$top"; done
  (cd "$out/list" && OMP_NUM_THREADS=$threads timeout 600 "$valmira" all.buf -f_stop \
    </dev/null >screen 2>&1 || echo "exit $?" >>screen)
  find "$out/list" -maxdepth 1 -name '*_vlm.tnv' -printf '%f\n' | sort >"$out/back/back.buf"
  while read -r base; do cp "$out/list/$base" "$out/back/$base"; done <"$out/back/back.buf"
  (cd "$out/back" && OMP_NUM_THREADS=$threads timeout 600 "$valmira" back.buf -f_stop \
    </dev/null >screen 2>&1 || echo "exit $?" >>screen)
}

differ=0
for threads in 1 "$(nproc)"; do
  run "$old" "$work/old-$threads" "$threads"
  run "$new" "$work/new-$threads" "$threads"
  while read -r file; do
    a=$work/old-$threads/$file b=$work/new-$threads/$file
    if [ "$(basename "$file")" = screen ]; then
      cmp -s <(grep -v 'CPU-Time' "$a") <(grep -v 'CPU-Time' "$b" 2>/dev/null) && continue
    elif cmp -s "$a" "$b"; then
      continue
    fi
    echo "differs ($threads threads): $file"
    differ=$((differ + 1))
  done < <(cd "$work/old-$threads" && find . -type f ! -name all.buf ! -name back.buf | sed 's|^\./||' | sort)
  # An output the new build writes and the old does not.
  while read -r file; do
    [ -e "$work/old-$threads/$file" ] || { echo "only new ($threads threads): $file"; differ=$((differ + 1)); }
  done < <(cd "$work/new-$threads" && find . -type f ! -name all.buf ! -name back.buf | sed 's|^\./||' | sort)
done
echo "$differ outputs differ ($(wc -l <"$work/files") files, outputs in $work)"
[ "$differ" -eq 0 ]
