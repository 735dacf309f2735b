// TNVL_File_Units: numbered file units, the library's file layer.
//
// A unit is an integer naming a connection to a file, opened for reading or
// for writing. Units 5 and 6 are standard input and standard output, always
// connected; they cannot be opened, closed or rewound. The registry is
// module-level state: call it from one thread at a time.
#pragma once

#include <compare>
#include <iosfwd>
#include <string>
#include <string_view>

namespace TNVL_File_Units {

inline constexpr int Standard_Input = 5;
inline constexpr int Standard_Output = 6;

enum class Access {
  Read,    // an existing file, from its start
  Write,   // a new or emptied file
  Append,  // a new file or the end of an existing one
};

// Outcome of reading one record.
enum class Read_Status { Ok, End_Of_File, Error };

// True when the unit is connected (5 and 6 always are).
bool Is_Connected(int unit);

// True when a regular file of that name exists (names are case-sensitive;
// a link counts as what it points to).
bool File_Exists(std::string_view name);

// What a name is on the file system, a link counting as what it points to.
enum class File_Kind { Missing, Regular, Directory, Device, Fifo, Socket, Other };

// A file as the system knows it, whatever name it is reached by (a link, a
// path spelt otherwise): its device and inode. Zero for none.
struct File_Identity {
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
  bool Known() const { return Device != 0 || Inode != 0; }
  // Ordered by device, then inode (a key of a map).
  auto operator<=>(const File_Identity&) const = default;
};

// A name looked up (stat): its kind and, when it exists, its identity and
// size. Error is the system's error (errno) when the name cannot be looked
// up for another reason than its absence (a folder of the path that may not
// be searched, a loop of links); the kind is then Missing. Missing with
// Error 0: nothing of that name. A name holding a zero byte names no file.
struct File_Status {
  File_Kind Kind = File_Kind::Missing;
  int Error = 0;
  File_Identity Identity{};
  unsigned long long Size = 0;  // in bytes (st_size, never negative)
};
File_Status Status_Of_File(std::string_view name);

// The same of a file opened (fstat on its descriptor): the file itself,
// whatever has become of its name since. When it cannot be looked up the
// kind is Missing and Error the system's error.
File_Status Status_Of_Descriptor(int descriptor);

// A whole file read into memory: only a regular file of at most a largest
// size, opened without waiting (a FIFO would wait for a writer, a device may
// act on being opened or be read without end) and measured once open (the
// name may have been given to another file meanwhile).
enum class Whole_Read {
  Read,         // Bytes holds the file
  Missing,      // nothing has the name
  Not_Regular,  // Kind says what the name is
  Cannot_Read,  // Error says why it cannot be looked up or opened
  Too_Large,    // Size bytes, more than the largest size
  Read_Error,   // a read failed: Bytes holds those read before it
};
struct File_Bytes {
  Whole_Read Outcome = Whole_Read::Missing;
  std::string Bytes;
  // The file opened (known from the open on, whatever the outcome then).
  File_Identity Identity{};
  File_Kind Kind = File_Kind::Missing;
  int Error = 0;
  // For Too_Large: the size measured, or the bytes read when the file grew
  // while it was read and they are more.
  unsigned long long Size = 0;
};
File_Bytes Read_Whole_File(std::string_view name, unsigned long long largest);

// The words for a kind that is no regular file: "a directory", "a device",
// "a FIFO", "a socket", "no regular file"; empty for Missing and Regular.
std::string_view Kind_Text(File_Kind kind);

// " => Error! The file <name> is a directory, not a regular file" (device,
// FIFO, ...): the message of a name that exists but is no regular file.
std::string Not_Regular_Message(std::string_view name, File_Kind kind);

// The system's reason for an error (errno) as the messages give it:
// "permission denied" for a refused access, else the system's own text
// ("No space left on device", "Too many levels of symbolic links").
std::string System_Reason(int error);

// " => Error! The file <name> cannot be read: <reason>".
std::string Cannot_Read_Message(std::string_view name, int error);

// The unit the named file is connected to, -1 when it is not connected.
int Unit_Of_File(std::string_view name);

// The name the unit was opened with (empty for a unit not connected and for
// 5 and 6).
std::string File_Name(int unit);

// Connects the unit to the named file. A unit already connected is closed
// first. False, and the unit left unconnected, when the file cannot be opened
// (for Read: when it does not exist), or for a negative unit or 5 and 6.
bool Open(int unit, std::string_view name, Access access);

// Disconnects the unit (flushing what was written). Nothing for a unit that
// is not connected, or for 5 and 6.
void Close(int unit);

// Back to the start of the file. False for a unit that is not connected to a
// file.
bool Rewind(int unit);

// Reads the next record of a unit connected for reading (or of unit 5): the
// line without its end (a trailing CR is dropped too). A last line without a
// newline is a record. End_Of_File when no record is left; Error when the
// unit cannot be read. The record is empty unless the status is Ok.
Read_Status Read_Record(int unit, std::string& record);

// The stream of a unit connected for reading (unit 5: std::cin), or of one
// connected for writing (unit 6: std::cout); nullptr otherwise.
std::istream* Input(int unit);
std::ostream* Output(int unit);

}  // namespace TNVL_File_Units
