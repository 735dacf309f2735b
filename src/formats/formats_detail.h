// Pieces that several readers of TNVL_IO_Formats share; not part of the
// module's interface.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "formats/io_formats.h"

namespace TNVL_IO_Formats::Detail {

// Empties the atom list and resets the group and, when given, the job
// record, as every structure reader does on entry; no data block is named.
void Reset_Structure(Space_Group_Type& group, Atom_List_Type& atoms, Job_Info_Type* job = nullptr);

// An anisotropic atom's U_ij or B_ij values, and their deviations, as beta
// coefficients of the cell; Aniso_Kind becomes "beta".
void Convert_To_Beta(Atom_Type& atom, const Cell_Type& cell);

// Reads the ATOM lines of lines first..last (indented or not) in line order
// and hands each atom read to take, with its 0-based rank. With aniso, a
// U_ij, B_ij or beta line right after an ATOM line inside the range is read
// into that atom. The first bad line ends the reading with its message.
// Returns the number of atoms handed over.
int Read_TNV_Atom_Lines(Lines lines, int first, int last, bool aniso,
                        const std::function<void(int, const Atom_Type&)>& take);

// True when the text module's last number reader stopped because its room
// was full: the text held more values than the reader takes.
bool Values_Overflowed();

// " => Wrong number of values in the loop of <name> (line <n>)".
std::string Incomplete_Loop_Message(std::string_view name, const CIF_Loop& loop);

}  // namespace TNVL_IO_Formats::Detail
