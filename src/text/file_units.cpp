// The registry of numbered units over std::fstream.
#include "text/file_units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <system_error>

namespace TNVL_File_Units {

namespace {

namespace fs = std::filesystem;

struct Connection {
  std::string name;  // as opened
  fs::path key;      // the file, for the "connected to which unit" question
  Access access = Access::Read;
  std::unique_ptr<std::fstream> stream;
};

std::map<int, Connection>& registry() {
  static std::map<int, Connection> units;
  return units;
}

bool is_standard(int unit) { return unit == Standard_Input || unit == Standard_Output; }

// One spelling per file: absolute, normalised, symbolic links resolved as
// far as the path exists.
fs::path file_key(std::string_view name) {
  std::error_code ec;
  fs::path p(name);
  fs::path key = fs::weakly_canonical(p, ec);
  if (ec) {
    key = fs::absolute(p, ec);
    if (ec) return p.lexically_normal();
    key = key.lexically_normal();
  }
  return key;
}

Connection* find(int unit) {
  auto it = registry().find(unit);
  return it == registry().end() ? nullptr : &it->second;
}

File_Kind Kind_Of_Mode(mode_t mode) {
  if (S_ISREG(mode)) return File_Kind::Regular;
  if (S_ISDIR(mode)) return File_Kind::Directory;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return File_Kind::Device;
  if (S_ISFIFO(mode)) return File_Kind::Fifo;
  if (S_ISSOCK(mode)) return File_Kind::Socket;
  return File_Kind::Other;
}

File_Status Status_Of(const struct stat& st) {
  File_Status status;
  status.Kind = Kind_Of_Mode(st.st_mode);
  status.Identity = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  status.Size = static_cast<unsigned long long>(std::max<off_t>(st.st_size, 0));
  return status;
}

// A descriptor closed when it goes out of scope.
struct Open_Descriptor {
  int fd;
  ~Open_Descriptor() { ::close(fd); }
};

}  // namespace

bool Is_Connected(int unit) { return is_standard(unit) || find(unit) != nullptr; }

bool File_Exists(std::string_view name) { return Status_Of_File(name).Kind == File_Kind::Regular; }

File_Status Status_Of_File(std::string_view name) {
  File_Status status;
  if (name.empty() || name.find('\0') != std::string_view::npos) return status;
  struct stat st {};
  if (::stat(std::string(name).c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) status.Error = errno;
    return status;
  }
  return Status_Of(st);
}

File_Status Status_Of_Descriptor(int descriptor) {
  struct stat st {};
  if (::fstat(descriptor, &st) != 0) {
    File_Status status;
    status.Error = errno;
    return status;
  }
  return Status_Of(st);
}

File_Bytes Read_Whole_File(std::string_view name, unsigned long long largest) {
  File_Bytes file;
  // Nothing but a regular file is opened: opening a FIFO waits for a
  // writer, and a device may act on being opened.
  const File_Status named = Status_Of_File(name);
  if (named.Kind == File_Kind::Missing) {
    if (named.Error != 0) {
      file.Outcome = Whole_Read::Cannot_Read;
      file.Error = named.Error;
    }
    return file;
  }
  if (named.Kind != File_Kind::Regular) {
    file.Outcome = Whole_Read::Not_Regular;
    file.Kind = named.Kind;
    return file;
  }
  const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) {
      file.Outcome = Whole_Read::Cannot_Read;
      file.Error = errno;
    }
    return file;
  }
  const Open_Descriptor opened_file{fd};
  // The file opened is the one measured (it may have been replaced since).
  const File_Status opened = Status_Of_Descriptor(fd);
  if (opened.Error != 0) {
    file.Outcome = Whole_Read::Cannot_Read;
    file.Error = opened.Error;
    return file;
  }
  file.Identity = opened.Identity;
  if (opened.Kind != File_Kind::Regular) {
    file.Outcome = Whole_Read::Not_Regular;
    file.Kind = opened.Kind;
    return file;
  }
  const auto too_large = [&](unsigned long long size) {
    file.Outcome = Whole_Read::Too_Large;
    file.Size = size;
    file.Bytes = std::string();
  };
  if (opened.Size > largest) {
    too_large(opened.Size);
    return file;
  }

  // The size measured and one byte to see the end of the file; more only
  // when the file grows meanwhile. A read that gives the size measured and
  // leaves the byte beyond it unfilled has met the end of the file as
  // measured: no second read is needed to see it.
  std::string& bytes = file.Bytes;
  bytes.resize(static_cast<std::size_t>(opened.Size) + 1);
  std::size_t done = 0;
  // A file that grows past the limit while it is read is refused with its
  // size then, or with the bytes read when that is more.
  const auto grown = [&] { too_large(std::max<unsigned long long>(Status_Of_Descriptor(fd).Size, done)); };
  while (true) {
    if (done == bytes.size()) {
      if (bytes.size() > largest) {
        grown();
        return file;
      }
      bytes.resize(bytes.size() + (std::size_t{1} << 16));
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      if (done == opened.Size && done < bytes.size()) break;
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      bytes.resize(done);
      file.Outcome = Whole_Read::Read_Error;
      return file;
    }
  }
  if (done > largest) {
    grown();
    return file;
  }
  bytes.resize(done);
  file.Outcome = Whole_Read::Read;
  return file;
}

std::string_view Kind_Text(File_Kind kind) {
  switch (kind) {
    case File_Kind::Missing:
    case File_Kind::Regular: return {};
    case File_Kind::Directory: return "a directory";
    case File_Kind::Device: return "a device";
    case File_Kind::Fifo: return "a FIFO";
    case File_Kind::Socket: return "a socket";
    case File_Kind::Other: break;
  }
  return "no regular file";
}

std::string Not_Regular_Message(std::string_view name, File_Kind kind) {
  std::string message = " => Error! The file " + std::string(name) + " is " + std::string(Kind_Text(kind));
  if (kind != File_Kind::Other) message += ", not a regular file";
  return message;
}

std::string System_Reason(int error) {
  return error == EACCES || error == EPERM ? std::string("permission denied") : std::string(std::strerror(error));
}

std::string Cannot_Read_Message(std::string_view name, int error) {
  return " => Error! The file " + std::string(name) + " cannot be read: " + System_Reason(error);
}

int Unit_Of_File(std::string_view name) {
  if (name.empty() || registry().empty()) return -1;
  fs::path key = file_key(name);
  for (const auto& [unit, c] : registry())
    if (c.key == key) return unit;
  return -1;
}

std::string File_Name(int unit) {
  const Connection* c = find(unit);
  return c ? c->name : std::string();
}

bool Open(int unit, std::string_view name, Access access) {
  if (unit < 0 || is_standard(unit)) return false;
  Close(unit);
  if (name.empty()) return false;
  if (access == Access::Read && !File_Exists(name)) return false;
  std::ios::openmode mode = std::ios::binary;
  switch (access) {
    case Access::Read: mode |= std::ios::in; break;
    case Access::Write: mode |= std::ios::out | std::ios::trunc; break;
    case Access::Append: mode |= std::ios::out | std::ios::app; break;
  }
  auto stream = std::make_unique<std::fstream>(std::string(name), mode);
  if (!stream->is_open()) return false;
  Connection c;
  c.name = std::string(name);
  c.key = file_key(name);
  c.access = access;
  c.stream = std::move(stream);
  registry().emplace(unit, std::move(c));
  return true;
}

void Close(int unit) {
  auto it = registry().find(unit);
  if (it == registry().end()) return;
  it->second.stream->close();
  registry().erase(it);
}

bool Rewind(int unit) {
  Connection* c = find(unit);
  if (!c) return false;
  c->stream->clear();
  if (c->access == Access::Read) c->stream->seekg(0);
  else c->stream->seekp(0);
  return !c->stream->fail();
}

Read_Status Read_Record(int unit, std::string& record) {
  record.clear();
  std::istream* in = Input(unit);
  if (!in) return Read_Status::Error;
  if (!std::getline(*in, record)) {
    record.clear();
    return in->eof() && !in->bad() ? Read_Status::End_Of_File : Read_Status::Error;
  }
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return Read_Status::Ok;
}

std::istream* Input(int unit) {
  if (unit == Standard_Input) return &std::cin;
  Connection* c = find(unit);
  return c && c->access == Access::Read ? c->stream.get() : nullptr;
}

std::ostream* Output(int unit) {
  if (unit == Standard_Output) return &std::cout;
  Connection* c = find(unit);
  return c && c->access != Access::Read ? c->stream.get() : nullptr;
}

}  // namespace TNVL_File_Units
