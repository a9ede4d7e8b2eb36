/*
 * Opens the file read-only and has libelf parse it to find the first section with the given name.
 * The section's bytes are returned only when the file is a little-endian ELF64 file and the
 * section fits in maxBytes.
 */
#include "filters/host/ElfSection.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cstring>

namespace qv {

std::optional<std::string> ReadElfSection(const std::string& path, const std::string& name,
                                          size_t maxBytes) {
  // libelf requires its version to be set before any other call.
  if (elf_version(EV_CURRENT) == EV_NONE) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> found;
  Elf* elf = elf_begin(fd, ELF_C_READ, nullptr);
  size_t names = 0;
  const char* ident = elf != nullptr ? elf_getident(elf, nullptr) : nullptr;
  // A plug-in of this host: ELF64, little-endian.
  if (ident != nullptr && elf_kind(elf) == ELF_K_ELF && ident[EI_CLASS] == ELFCLASS64 &&
      ident[EI_DATA] == ELFDATA2LSB && elf_getshdrstrndx(elf, &names) == 0) {
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn != nullptr; scn = elf_nextscn(elf, scn)) {
      GElf_Shdr header;
      if (gelf_getshdr(scn, &header) == nullptr) continue;
      const char* sectionName = elf_strptr(elf, names, header.sh_name);
      if (sectionName == nullptr || name != sectionName) continue;
      // Data is only read when the section is small enough, and only kept when libelf returned all
      // of it; the search stops at the first name match either way.
      Elf_Data* data = header.sh_size <= maxBytes ? elf_getdata(scn, nullptr) : nullptr;
      if (data != nullptr && data->d_buf != nullptr && data->d_size == header.sh_size)
        found = std::string(static_cast<const char*>(data->d_buf), data->d_size);
      break;
    }
  }
  if (elf != nullptr) elf_end(elf);
  ::close(fd);
  return found;
}

}  // namespace qv
