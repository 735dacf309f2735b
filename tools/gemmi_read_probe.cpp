// The peer of bench_read_expand_files: gemmi's C++ on the same files, the
// file read, its small structure made (cell, group, atoms) and the sites of
// the cell. Built by tools/time_read_files.sh against Debian's gemmi-dev
// where it is installed, never kept in the build. For each path of the list
// (one a line, on the standard input) it prints the path and the best of
// the given count of timings in microseconds, or "-" where gemmi does not
// read the file.
//   gemmi_read_probe [timings, default 5] < list
#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const int timings = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string path;
  std::size_t sites = 0;
  while (std::getline(std::cin, path)) {
    if (path.empty()) continue;
    double best = -1.0;
    try {
      for (int t = 0; t < timings; ++t) {
        const auto start = std::chrono::steady_clock::now();
        gemmi::cif::Document doc = gemmi::cif::read_file(path);
        const gemmi::SmallStructure st = gemmi::make_small_structure_from_block(doc.sole_block());
        sites += st.get_all_unit_cell_sites().size();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (best < 0.0 || us < best) best = us;
      }
    } catch (const std::exception&) {
      best = -1.0;
    }
    if (best < 0.0)
      std::printf("%s -\n", path.c_str());
    else
      std::printf("%s %.3f\n", path.c_str(), best);
  }
  return sites == 0;
}
