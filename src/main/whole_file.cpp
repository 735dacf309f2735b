// Whole_File: a text file gathered in memory and written in pieces at the
// flushes, each after the text written before.
//
// Emptying a file that holds data and writing it anew costs milliseconds on
// a journalling file system: it flushes the file to disk when it is closed,
// so that a crash cannot leave it empty. A run writes two such files per
// structure, and that flush would outweigh the whole charge assignment. So
// the file is opened (created when missing) without being emptied, and at
// each flush its new text is written over the old content and the file is
// cut to the length of the text written: the same bytes, no flush.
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
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    Set_Open_Error(errno);
    ::close(fd);
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    Set_Not_Regular(FU::Kind_Of_Mode(status.st_mode));
    ::close(fd);
    return;
  }
  identity_ = {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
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

bool Whole_File::Flush() {
  if (descriptor_ < 0) return false;
  // The text in place: a copy could fail for want of memory.
  const std::string_view text = text_.view();
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(descriptor_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      written_ += static_cast<unsigned long long>(n);
    } else if (n == 0) {
      Set_Write_Error(ENOSPC);
      return false;
    } else if (errno != EINTR) {
      Set_Write_Error(errno);
      return false;
    }
  }
  text_.str(std::string());
  // Cut only a file that is longer than the text written.
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) {
    Set_Write_Error(errno);
    return false;
  }
  if (status.st_size > static_cast<off_t>(written_) && ::ftruncate(descriptor_, static_cast<off_t>(written_)) != 0) {
    Set_Write_Error(errno);
    return false;
  }
  return true;
}

bool Whole_File::Close() {
  if (descriptor_ < 0) return false;
  bool ok = error_.empty() && Flush();
  if (::close(descriptor_) != 0 && ok) {
    Set_Write_Error(errno);
    ok = false;
  }
  descriptor_ = -1;
  return ok;
}

}  // namespace Valmira_Program
