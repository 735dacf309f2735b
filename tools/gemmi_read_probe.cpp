// The peer of bench_read_expand_files: gemmi's C++ on the same files, the
// file read, its small structure made (cell, group, atoms) and the sites of
// the cell. Built by tools/time_read_files.sh against Debian's gemmi-dev
// where it is installed, never kept in the build. For each path of the list
// (one a line, on the standard input) it prints the path and the mean time
// of a read in microseconds, or "-" where gemmi does not read the file: the
// file is read once untimed, then again and again for at least the given
// time, as Google Benchmark times our side (--benchmark_min_time), so that
// both sides give the same statistic, the warm mean.
//   gemmi_read_probe [least time in seconds, default 0.01] < list
#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Reads the file and makes the sites of its cell; their count.
std::size_t Read_And_Expand(const std::string& path) {
  gemmi::cif::Document doc = gemmi::cif::read_file(path);
  const gemmi::SmallStructure st = gemmi::make_small_structure_from_block(doc.sole_block());
  return st.get_all_unit_cell_sites().size();
}

}  // namespace

int main(int argc, char** argv) {
  const double least_us = (argc > 1 ? std::atof(argv[1]) : 0.01) * 1e6;
  std::string path;
  std::size_t sites = 0;
  while (std::getline(std::cin, path)) {
    if (path.empty()) continue;
    double mean = -1.0;
    try {
      sites += Read_And_Expand(path);
      long reads = 0;
      double us = 0.0;
      const auto start = std::chrono::steady_clock::now();
      do {
        sites += Read_And_Expand(path);
        ++reads;
        us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      } while (us < least_us);
      mean = us / static_cast<double>(reads);
    } catch (const std::exception&) {
      mean = -1.0;
    }
    if (mean < 0.0)
      std::printf("%s -\n", path.c_str());
    else
      std::printf("%s %.3f\n", path.c_str(), mean);
  }
  return sites == 0;
}
