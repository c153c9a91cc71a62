#!/usr/bin/env bash
# Builds everything into ./build-bench, optimised as the program is built
# (Release; the tests' ./build is left alone), runs every benchmark program
# (bench/bench_*)
# and prints each ratio it reports beside its goal from bench/goals.txt.
# Arguments name the benchmarks to run (for example "bench_store"); with none,
# all of them run. Each program's whole output is kept in
# <build>/bench-output/<program>.txt. Not a gate: the figures move from run to
# run on a busy machine, so a ratio above its goal does not fail the script;
# only a benchmark that fails to build or run does.
#
# With TESSALINE_BENCH_XVFB=1 each program runs on an X server of its own
# (Xvfb through xvfb-run, Qt's xcb platform, no window manager) rather than on
# Qt's offscreen platform, so that what the X server costs a start-up (the
# window's frame, its icon) is counted; the outputs are kept as
# <program>-xvfb.txt. The server's number is the first free one from
# TESSALINE_XVFB_SERVER on (99 unless set).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir=${TESSALINE_BUILD_DIR:-$root/build-bench}

run_on=()    # what each benchmark program is run through
output_tag=  # added to the name of each program's kept output
xvfb_packages=()
if [ -n "${TESSALINE_BENCH_XVFB:-}" ]; then
  xvfb_packages=(xvfb xauth)
  run_on=(xvfb-run -a -n "${TESSALINE_XVFB_SERVER:-99}" -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb)
  output_tag=-xvfb
fi

install_missing "${program_packages[@]}" "${test_packages[@]}" "${xvfb_packages[@]}"

# The figures are of the code as users run it: the program's own build type.
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTESSALINE_BENCH=ON >/dev/null
cmake --build "$build_dir" -j "$jobs"

programs=()
if (($#)); then
  for name in "$@"; do
    programs+=("$build_dir/bench/$(basename "$name")")
  done
else
  for program in "$build_dir"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] && programs+=("$program")
  done
fi
((${#programs[@]})) || { echo "no benchmark programs in $build_dir/bench" >&2; exit 1; }

output_dir=$build_dir/bench-output
mkdir -p "$output_dir"
outputs=()
for program in "${programs[@]}"; do
  name=$(basename "$program")$output_tag
  echo "== $name" >&2
  "${run_on[@]}" "$program" | tee "$output_dir/$name.txt"
  outputs+=("$output_dir/$name.txt")
done

# Every "Ratios" block of every program's output, each ratio beside its goal.
python3 - "$root/bench/goals.txt" "${outputs[@]}" <<'EOF'
import fnmatch, re, sys

goals = []
for line in open(sys.argv[1], encoding="utf-8"):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    m = re.match(r"(<=\s*(\S+)|-)\s+(.*)$", line)
    if not m:
        sys.exit(f"bench/goals.txt: cannot read the line {line!r}")
    goals.append((m.group(3), m.group(2) or "-"))

def goal_of(name):
    for pattern, goal in goals:
        if fnmatch.fnmatchcase(name, pattern):
            return goal
    return None

ratio_line = re.compile(r"^  (\S.*?)\s{2,}([-+]?\d+(?:\.\d+)?)(?:\s{2,}\((.*)\))?\s*$")
rows, without = [], []
for path in sys.argv[2:]:
    program = path.rsplit("/", 1)[-1].removesuffix(".txt")
    in_block, found = False, False
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if line.startswith("Ratios"):
            in_block, found = True, True
            continue
        if in_block:
            m = ratio_line.match(line)
            if not m:
                in_block = False
                continue
            rows.append((program, m.group(1), float(m.group(2)), m.group(2), goal_of(m.group(1))))
    if not found:
        without.append(program)

print("\nRatios of this run, each beside its goal (bench/goals.txt):")
width = max((len(r[1]) for r in rows), default=0)
for program, name, value, text, goal in rows:
    if goal is None:
        verdict, shown = "(not in bench/goals.txt)", ""
    elif goal == "-":
        verdict, shown = "", "-"
    else:
        verdict = "met" if value <= float(goal) else "ABOVE its goal"
        shown = "<= " + goal
    print(f"  {program:<18} {name:<{width}}  {text:>8}  {shown:<8} {verdict}")
for program in without:
    print(f"  {program:<18} (prints no Ratios block; see its output above)")
EOF
