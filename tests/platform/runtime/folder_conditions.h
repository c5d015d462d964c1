#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rt::testing {

// A folder that refuses to be written: as root (who writes anywhere whatever
// the permissions say) a read-only bind mount of the folder on itself; as
// anyone else, the folder's permissions. ready() is false when neither works.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (::geteuid() == 0) {
      mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
      ready_ = mounted_ && ::mount(nullptr, folder_.c_str(), nullptr,
                                   MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    } else {
      ready_ = ::chmod(folder_.c_str(), 0555) == 0;
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  ~ReadOnlyFolder() {
    if (mounted_) {
      ::umount2(folder_.c_str(), MNT_DETACH);
    } else {
      ::chmod(folder_.c_str(), 0755);
    }
  }
  bool ready() const { return ready_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  bool ready_ = false;
};

// A folder on a file system of its own, a small one that fill() fills up, so
// that writes there find the disk full. Needs the right to mount (root);
// ready() says whether it was mounted.
class SmallDisk {
 public:
  explicit SmallDisk(std::filesystem::path folder) : folder_(std::move(folder)) {
    ready_ =
        ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (ready_) {
      ::umount2(folder_.c_str(), MNT_DETACH);
    }
  }
  bool ready() const { return ready_; }

  // Writes a filler file until no byte more fits.
  void fill() const {
    const std::string filler = (folder_ / "relleno").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      return;
    }
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }

 private:
  std::filesystem::path folder_;
  bool ready_ = false;
};

}  // namespace rt::testing
