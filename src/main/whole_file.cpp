// Whole_File: a text file gathered in memory and written in one piece.
//
// Emptying a file that holds data and writing it anew costs milliseconds on
// a journalling file system: it flushes the file to disk when it is closed,
// so that a crash cannot leave it empty. A run writes two such files per
// structure, and that flush would outweigh the whole charge assignment. So
// the file is opened (created when missing) without being emptied, and at
// the close its text is written over the old content and the file is cut to
// the length of the text: the same bytes, no flush.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "main/valmira_program.h"

namespace Valmira_Program {

Whole_File::Whole_File(const std::string& name)
    : descriptor_(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)) {}

Whole_File::~Whole_File() { Close(); }

bool Whole_File::Close() {
  if (descriptor_ < 0) return false;
  // The text in place: a copy could fail for want of memory, and this runs
  // in the destructor too.
  const std::string_view text = text_.view();
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(descriptor_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      ok = false;
    }
  }
  struct stat status {};
  // Cut only a regular file that is longer than the text.
  if (ok && ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size > static_cast<off_t>(text.size()))
    ok = ::ftruncate(descriptor_, static_cast<off_t>(text.size())) == 0;
  ok = ::close(descriptor_) == 0 && ok;
  descriptor_ = -1;
  return ok;
}

}  // namespace Valmira_Program
