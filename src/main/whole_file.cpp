// Whole_File: a text file gathered in memory and written in pieces at the
// flushes, each after the text written before.
//
// The file is opened without being changed, so that the caller can judge
// the file opened (is it a file the run reads?) before anything of it is
// lost, and emptied at the start, so that nothing of an earlier run's file
// survives: a write that fails, or a run cut short, leaves only text of
// this run.
//
// Emptying a file that holds data costs milliseconds on a journalling file
// system: it flushes the file's new blocks to disk when it is closed, so
// that a crash cannot leave it empty, and a run writes two such files per
// structure, which would outweigh the whole charge assignment of a small
// one (a list of 200 small structures run again over its outputs took
// 0.17 s with its outputs emptied, 0.09 s with them replaced, 0.08 s
// written over). A file of its own (a single name, not reached through a
// symbolic link, owned by the user) is therefore not emptied but replaced:
// its name is removed and a new file of the same permissions made under
// it, which costs no flush. A file of other names (a hard link) or reached
// through a symbolic link is emptied in place, so that every name sees the
// new text and the link stays a link.
//
// Nothing but a regular file is opened, and the open cannot wait: a name
// that exists as another kind of file is refused before it is opened (a
// FIFO would block the open until a reader came, a device may act on being
// opened), and the file opened is measured again, since it may have been
// replaced in between.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "main/valmira_program.h"

namespace Valmira_Program {

namespace FU = TNVL_File_Units;

Whole_File::Whole_File(std::string name, Opening opening) : name_(std::move(name)) {
  const FU::File_Status named = FU::Status_Of_File(name_);
  if (named.Kind == FU::File_Kind::Missing) {
    if (named.Error != 0) {
      Set_Open_Error(named.Error);
      return;
    }
    if (opening == Opening::If_It_Exists) return;
  } else if (named.Kind != FU::File_Kind::Regular) {
    Set_Not_Regular(named.Kind);
    return;
  }
  Open(opening == Opening::Create);
}

Whole_File::~Whole_File() { Discard(); }

void Whole_File::Discard() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

void Whole_File::Create() {
  if (Is_Open() || !error_.empty()) return;
  const FU::File_Status named = FU::Status_Of_File(name_);
  if (named.Kind != FU::File_Kind::Missing && named.Kind != FU::File_Kind::Regular) {
    Set_Not_Regular(named.Kind);
    return;
  }
  if (named.Error != 0) {
    Set_Open_Error(named.Error);
    return;
  }
  Open(true);
}

void Whole_File::Open(bool create) {
  const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
  const int fd = name_.find('\0') == std::string::npos ? ::open(name_.c_str(), flags, 0666) : -1;
  if (fd < 0) {
    if (create || errno != ENOENT) Set_Open_Error(name_.find('\0') == std::string::npos ? errno : ENOENT);
    return;
  }
  const FU::File_Status opened = FU::Status_Of_Descriptor(fd);
  if (opened.Error != 0) {
    Set_Open_Error(opened.Error);
    ::close(fd);
    return;
  }
  if (opened.Kind != FU::File_Kind::Regular) {
    Set_Not_Regular(opened.Kind);
    ::close(fd);
    return;
  }
  identity_ = opened.Identity;
  descriptor_ = fd;
}

void Whole_File::Set_Open_Error(int error) {
  error_ = " => Error! The file " + name_ + " cannot be opened: " + FU::System_Reason(error);
}

void Whole_File::Set_Not_Regular(FU::File_Kind kind) {
  error_ = FU::Not_Regular_Message(name_, kind);
  not_regular_ = true;
}

void Whole_File::Set_Write_Error(int error) {
  error_ = " => Error! The file " + name_ + " could not be written: " + FU::System_Reason(error);
}

// The name holds the file opened, as its only name, and the user owns it:
// the name is given to a new empty file of its permissions. False, with the
// file as it was, when it is not such a file or its name cannot be removed
// (a folder the user may not write in); false with Error() set when the new
// file cannot be made.
bool Whole_File::Replace() {
  struct stat held {}, named {};
  if (::fstat(descriptor_, &held) != 0 || held.st_nlink != 1 || held.st_uid != ::geteuid()) return false;
  if (::lstat(name_.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_dev != held.st_dev ||
      named.st_ino != held.st_ino)
    return false;
  if (::unlink(name_.c_str()) != 0) return false;
  Discard();
  const mode_t permissions = held.st_mode & 0777;
  const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, permissions);
  if (fd < 0) {
    Set_Open_Error(errno);
    return false;
  }
  // The mask of the process does not take the old file's permissions away.
  (void)::fchmod(fd, permissions);
  descriptor_ = fd;
  identity_ = FU::Status_Of_Descriptor(fd).Identity;
  return true;
}

bool Whole_File::Start() {
  if (descriptor_ < 0 || !error_.empty()) return false;
  if (started_) return true;
  started_ = true;
  const FU::File_Status opened = FU::Status_Of_Descriptor(descriptor_);
  if (opened.Error != 0) {
    Set_Write_Error(opened.Error);
    return false;
  }
  if (opened.Size == 0 || Replace()) return true;
  if (descriptor_ < 0) return false;
  if (::ftruncate(descriptor_, 0) != 0) {
    Set_Write_Error(errno);
    return false;
  }
  return true;
}

bool Whole_File::Flush() {
  if (!Start()) return false;
  // The text in place: a copy could fail for want of memory.
  const std::string_view text = text_.view();
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(descriptor_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      Set_Write_Error(ENOSPC);
      return false;
    } else if (errno != EINTR) {
      Set_Write_Error(errno);
      return false;
    }
  }
  text_.str(std::string());
  return true;
}

bool Whole_File::Close() {
  if (descriptor_ < 0) return false;
  bool ok = error_.empty() && Flush();
  if (descriptor_ >= 0 && ::close(descriptor_) != 0 && ok) {
    Set_Write_Error(errno);
    ok = false;
  }
  descriptor_ = -1;
  return ok;
}

}  // namespace Valmira_Program
