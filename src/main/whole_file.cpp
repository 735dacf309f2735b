// Whole_File: a text file gathered in memory and written whole, or not at
// all.
//
// The name is judged first, and nothing is changed, so that the caller can
// tell whether the file is one the run reads or writes already before any
// of it is lost. The text goes into a new file of the run's own in the
// name's folder ("x.vlm.<process>.tmp", made exclusively, so that runs at
// once never share one), which a rename gives the name once the text is
// whole: a run cut short by a signal leaves the name holding its old file or
// the whole new one. Signals that end a run remove the new files not yet
// renamed (Clean_Up_On_Signals), and wait while the outputs of a structure
// are given their names (Held_Signals), which is also while the file
// replaced is removed just before the rename (see Commit). They wait by a
// flag the handler reads, not by the signal mask: a structure's outputs go
// through three such waits, and a change of the mask is two system calls
// each.
//
// A name with other links (a hard link: every name should see the new
// text; a symbolic link: it should stay a link to its file, wherever that
// lies), of a file another user owns (a new file would change its owner),
// or in a folder where no new file can be made, is written in place
// instead: emptied and written at the commit, with the signals held, so
// that only a crash or SIGKILL can leave it cut. The file replaced keeps
// its permissions in the new file.
//
// Nothing but a regular file is written, and no open can wait: a name that
// exists as another kind of file is refused before anything is opened (a
// FIFO would block the open until a reader came, a device may act on being
// opened), and a file opened in place is measured again, since the name may
// have been given to another file meanwhile.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

#include "main/valmira_program.h"
#include "text/format.h"
#include "text/string_tools.h"

namespace Valmira_Program {

namespace FU = TNVL_File_Units;

namespace {

// ---- the signals that end a run ------------------------------------------

constexpr std::array<int, 5> Ending_Signals = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};

sigset_t Ending_Set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : Ending_Signals) sigaddset(&set, s);
  return set;
}

// The new files not yet renamed into place, for the handler to remove. They
// change only while the signals are held on the main thread, and the
// handler acts only on the main thread, so it never sees one half changed.
constexpr std::size_t New_File_Slots = 8;
std::array<const char* volatile, New_File_Slots> new_files{};
pthread_t main_thread{};
bool cleaning = false;

// While `holding` is set (Held_Signals) the handler only notes its signal in
// `held_signal`, and the end of the hold acts upon it: as a blocked signal
// would wait and be taken when the mask is restored. Of several signals the
// lowest number is kept, the one the system would have delivered first. The
// fences keep the compiler from moving the changes of the new files out of
// the hold.
int held_depth = 0;
volatile std::sig_atomic_t holding = 0;
volatile std::sig_atomic_t held_signal = 0;

void Register_New_File(const char* name) {
  for (auto& slot : new_files)
    if (slot == nullptr) {
      slot = name;
      return;
    }
}

void Unregister_New_File(const char* name) {
  for (auto& slot : new_files)
    if (slot == name) slot = nullptr;
}

// Only async-signal-safe calls: the new files are removed, and the signal
// is given again with its own action, which ends the process as it would
// have.
void End_By_Signal(int signal_number) {
  for (const char* name : new_files)
    if (name != nullptr) ::unlink(name);
  struct sigaction own {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  sigaction(signal_number, &own, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
}

// A signal that another thread takes is handed to the main thread; one
// taken while the signals are held waits for the end of the hold.
extern "C" void Remove_New_Files(int signal_number) {
  if (!pthread_equal(pthread_self(), main_thread)) {
    pthread_kill(main_thread, signal_number);
    return;
  }
  if (holding != 0) {
    if (held_signal == 0 || signal_number < held_signal) held_signal = signal_number;
    return;
  }
  End_By_Signal(signal_number);
}

// ---- names -----------------------------------------------------------------

// The folder part of a name, with its closing "/" ("" for the working
// folder), and the name in it.
std::string Folder_Of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}
std::string Own_Name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The name a chain of symbolic links ends in, the links followed at most 40
// times (the system's own bound); empty when a link cannot be read.
std::string End_Of_Links(std::string name) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return {};
    target.resize(static_cast<std::size_t>(n));
    name = target.front() == '/' ? target : Folder_Of(name) + target;
  }
  return {};
}

// The longest own name a new file takes from its output's name, so that the
// new name stays within the system's 255 bytes.
constexpr std::size_t Kept_Name_Length = 200;

// The process's number, user and file mask, asked once: a run makes two new
// files per structure.
pid_t Process_Id() {
  static const pid_t id = ::getpid();
  return id;
}
uid_t Process_User() {
  static const uid_t user = ::geteuid();
  return user;
}
mode_t Process_Mask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

}  // namespace

Held_Signals::Held_Signals() {
  if (held_depth++ > 0) return;
  holding = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

Held_Signals::~Held_Signals() {
  if (--held_depth > 0) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  holding = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const int waiting = held_signal;
  if (waiting == 0) return;
  // Taken now, as the handler would take it, the other signals that end a
  // run blocked meanwhile as they are in the handler.
  const sigset_t set = Ending_Set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  End_By_Signal(waiting);
}

void Clean_Up_On_Signals() {
  if (cleaning) return;
  cleaning = true;
  main_thread = pthread_self();
  for (const int s : Ending_Signals) {
    struct sigaction before {};
    // A signal the run was started with ignored (nohup) stays ignored.
    if (sigaction(s, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction own {};
    own.sa_handler = Remove_New_Files;
    own.sa_mask = Ending_Set();
    own.sa_flags = SA_RESTART;
    sigaction(s, &own, nullptr);
  }
}

// ---- Whole_File -------------------------------------------------------------

// Room made at once for the text gathered: the stream then holds the text
// of a usual output without growing it step by step.
constexpr std::size_t Text_Room = 8192;

Whole_File::Whole_File(std::string name, Text text) : name_(std::move(name)), kind_(text) {
  std::string room;
  room.reserve(Text_Room);
  text_.str(std::move(room));
  Judge();
}

Whole_File::~Whole_File() { Discard(); }

void Whole_File::Judge() {
  if (name_.empty() || name_.find('\0') != std::string::npos) {
    Set_Open_Error(ENOENT);
    return;
  }
  // The name itself first: another run at once may be giving it a new file
  // (its old one removed just before), so a name is looked at once.
  struct stat link {};
  if (::lstat(name_.c_str(), &link) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      Set_Open_Error(errno);
      return;
    }
    way_ = Way::New;
  } else if (S_ISREG(link.st_mode)) {
    identity_ = FU::File_Identity{static_cast<unsigned long long>(link.st_dev),
                                  static_cast<unsigned long long>(link.st_ino)};
    // A count of 0: the file is being removed by another run at once.
    way_ = link.st_nlink <= 1 && link.st_uid == Process_User() ? Way::Replace : Way::In_Place;
    permissions_ = static_cast<unsigned int>(link.st_mode & 07777);
    return;
  } else {
    // A symbolic link, or another kind of file: what the name reaches.
    const FU::File_Status named = FU::Status_Of_File(name_);
    if (named.Error != 0) {
      Set_Open_Error(named.Error);
      return;
    }
    if (named.Kind != FU::File_Kind::Missing && named.Kind != FU::File_Kind::Regular) {
      Set_Not_Regular(named.Kind);
      return;
    }
    if (!S_ISLNK(link.st_mode)) {  // gone since it was looked at
      way_ = Way::New;
    } else if (named.Kind == FU::File_Kind::Regular) {
      identity_ = named.Identity;
      way_ = Way::In_Place;
      return;
    } else {
      way_ = Way::Through_Dangling_Link;
    }
  }
  // No file yet: where it would be made, a symbolic link to nothing making
  // it where the link points. Its folder is looked at only when another
  // name would be made under the same own name.
  const std::string made = way_ == Way::New ? name_ : End_Of_Links(name_);
  if (!made.empty()) {
    place_folder_ = Folder_Of(made);
    place_name_ = Own_Name(made);
  }
}

bool Whole_File::Same_File(const Whole_File& other) const {
  if (identity_.Known() || other.identity_.Known()) return identity_ == other.identity_;
  if (place_name_.empty() || place_name_ != other.place_name_) return false;
  const auto folder = [](const std::string& path) {
    const FU::File_Status status = FU::Status_Of_File(path.empty() ? "." : path);
    return status.Kind == FU::File_Kind::Directory ? status.Identity : FU::File_Identity{};
  };
  const FU::File_Identity mine = folder(place_folder_);
  return mine.Known() && mine == folder(other.place_folder_);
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

// Opens the file of the name for writing in place, unchanged (made when
// `create`), and checks that it is the file judged. The system's error of
// the open (0 once open; Error() is set otherwise).
int Whole_File::Open_In_Place(bool create) {
  const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
  const int fd = ::open(name_.c_str(), flags, 0666);
  if (fd < 0) {
    const int error = errno;
    Set_Open_Error(error);
    return error;
  }
  const FU::File_Status opened = FU::Status_Of_Descriptor(fd);
  if (opened.Error != 0 || opened.Kind != FU::File_Kind::Regular ||
      (identity_.Known() && opened.Identity != identity_)) {
    if (opened.Error != 0)
      Set_Open_Error(opened.Error);
    else if (opened.Kind != FU::File_Kind::Regular)
      Set_Not_Regular(opened.Kind);
    else
      Set_Open_Error(ESTALE);  // given to another file since it was judged
    ::close(fd);
    return opened.Error != 0 ? opened.Error : EINVAL;
  }
  identity_ = opened.Identity;
  descriptor_ = fd;
  return 0;
}

bool Whole_File::Prepare() {
  if (!Can_Write()) return false;
  if (prepared_) return true;
  prepared_ = true;
  if (way_ == Way::In_Place) {
    const int error = Open_In_Place(false);
    if (error == 0) return true;
    if (error != ENOENT) return false;
    // Its file removed since it was judged: the name is made anew.
    error_.clear();
    identity_ = {};
    way_ = Way::New;
  }
  if (way_ == Way::Through_Dangling_Link) return true;  // made through the link at the commit

  const std::string stem = Folder_Of(name_) + Own_Name(name_).substr(0, Kept_Name_Length) + "." +
                           TNVL_Format::I(static_cast<long long>(Process_Id()), 0);
  const mode_t mode = way_ == Way::Replace ? static_cast<mode_t>(permissions_) : 0666;
  Held_Signals held;
  for (int attempt = 0;; ++attempt) {
    new_name_ = stem + (attempt == 0 ? "" : "-" + TNVL_Format::I(attempt, 0)) + ".tmp";
    new_descriptor_ = ::open(new_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (new_descriptor_ >= 0 || errno != EEXIST || attempt == 99) break;
  }
  if (new_descriptor_ < 0) {
    const int error = errno;
    new_name_.clear();
    // A folder where no new file can be made: a file that exists is written
    // in place.
    if (way_ == Way::Replace && (error == EACCES || error == EPERM || error == EROFS)) {
      way_ = Way::In_Place;
      return Open_In_Place(false) == 0;
    }
    Set_Open_Error(error);
    return false;
  }
  Register_New_File(new_name_.c_str());
  // The mask of the process does not take the old file's permissions away.
  if (way_ == Way::Replace && (permissions_ & Process_Mask()) != 0)
    (void)::fchmod(new_descriptor_, static_cast<mode_t>(permissions_));
  return true;
}

std::string_view Whole_File::Text_To_Write(std::string& shown) const {
  // A text without bytes to show otherwise is written as it is gathered.
  if (kind_ == Text::As_Written || TNVL_String_Tools::Shown_As_Written(text_.view())) return text_.view();
  shown = TNVL_String_Tools::Shown_Text(text_.view());
  return shown;
}

bool Whole_File::Write_All(int descriptor, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(descriptor, text.data() + done, text.size() - done);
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
  return true;
}

// After a write that failed: nothing is left under the name, neither the new
// file nor the old one.
void Whole_File::Abandon() {
  Held_Signals held;
  const bool replacing = way_ == Way::Replace && new_descriptor_ >= 0;
  Discard();
  if (replacing) ::unlink(name_.c_str());
  if (descriptor_ >= 0) (void)::ftruncate(descriptor_, 0);
  Close_Descriptors();
}

bool Whole_File::Write() {
  if (!Prepare()) return false;
  if (committed_) return true;
  if (new_descriptor_ < 0) return true;  // written in place at the commit
  // The text is written again whole, from the start, when more has been
  // gathered.
  if (text_.view().size() == written_ && written_ > 0) return true;
  std::string shown;
  const std::string_view text = Text_To_Write(shown);
  if (written_ > 0 && (::lseek(new_descriptor_, 0, SEEK_SET) != 0 || ::ftruncate(new_descriptor_, 0) != 0)) {
    Set_Write_Error(errno);
    Abandon();
    return false;
  }
  written_ = text_.view().size();
  if (!Write_All(new_descriptor_, text)) {
    Abandon();
    return false;
  }
  return true;
}

bool Whole_File::Commit() {
  if (committed_) return Can_Write();
  if (!Write()) return false;
  committed_ = true;
  Held_Signals held;
  if (new_descriptor_ >= 0) {
    const int fd = new_descriptor_;
    new_descriptor_ = -1;
    // The file replaced is removed first, the signals held: a journalling
    // file system flushes a new file to disk when it is renamed over another
    // one (ext4's replace-via-rename), which made a list of 200 small
    // structures run again over its outputs take three times as long.
    if (way_ == Way::Replace) ::unlink(name_.c_str());
    if (::close(fd) != 0 || ::rename(new_name_.c_str(), name_.c_str()) != 0) {
      Set_Write_Error(errno);
      ::unlink(new_name_.c_str());
      Unregister_New_File(new_name_.c_str());
      new_name_.clear();
      if (way_ == Way::Replace) ::unlink(name_.c_str());
      return false;
    }
    Unregister_New_File(new_name_.c_str());
    new_name_.clear();
    identity_ = {};
    return true;
  }
  if (descriptor_ < 0 && Open_In_Place(way_ == Way::Through_Dangling_Link) != 0) return false;
  std::string shown;
  const std::string_view text = Text_To_Write(shown);
  bool ok = true;
  if (::ftruncate(descriptor_, 0) != 0) {
    Set_Write_Error(errno);
    ok = false;
  }
  ok = ok && Write_All(descriptor_, text);
  if (!ok) (void)::ftruncate(descriptor_, 0);
  const int fd = descriptor_;
  descriptor_ = -1;
  if (::close(fd) != 0 && ok) {
    Set_Write_Error(errno);
    ok = false;
  }
  return ok;
}

void Whole_File::Close_Descriptors() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

void Whole_File::Discard() {
  if (new_descriptor_ >= 0 || !new_name_.empty()) {
    Held_Signals held;
    if (new_descriptor_ >= 0) ::close(new_descriptor_);
    new_descriptor_ = -1;
    ::unlink(new_name_.c_str());
    Unregister_New_File(new_name_.c_str());
    new_name_.clear();
  }
  Close_Descriptors();
}

void Whole_File::Remove() {
  Discard();
  if (!identity_.Known()) return;  // no file under the name (a link to nothing is kept)
  if (::unlink(name_.c_str()) == 0) return;
  if (Open_In_Place(false) == 0) (void)::ftruncate(descriptor_, 0);
  Close_Descriptors();
}

}  // namespace Valmira_Program
