// The peer of bench_read_expand_files: gemmi's C++ on the same files, the
// file read, its small structure made (cell, group, atoms) and the sites of
// the cell. Compiled into the benchmark only where Debian's gemmi-dev (with
// tao-pegtl-dev and libstb-dev) is installed.
#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>

#include <cstddef>
#include <string>

std::size_t Gemmi_Read_And_Expand(const std::string& path) {
  gemmi::cif::Document doc = gemmi::cif::read_file(path);
  const gemmi::SmallStructure st = gemmi::make_small_structure_from_block(doc.sole_block());
  return st.get_all_unit_cell_sites().size();
}
