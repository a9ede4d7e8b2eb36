// qvpack: writes the installer's file list of a staged product (see ProductList.h).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/qvpack/ProductList.h"

// Accepts only --help or -h alone, or exactly three arguments. Exit status is 0 on success, 1 on
// any read, list or write failure, and 2 for a wrong argument count.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::puts(
        "Usage: qvpack STAGE LIST OUTPUT\n"
        "Walks the staged product STAGE, applies the entries of LIST (product.txt)\n"
        "and writes the installer's file list as C initialisers to OUTPUT.");
    return 0;
  }
  if (argc != 4) {
    std::fputs("Usage: qvpack STAGE LIST OUTPUT (--help for more)\n", stderr);
    return 2;
  }
  // The whole list file is read into memory before the stage is walked.
  std::ifstream listFile(argv[2]);
  if (!listFile) {
    std::fprintf(stderr, "qvpack: cannot read %s\n", argv[2]);
    return 1;
  }
  std::stringstream list;
  list << listFile.rdbuf();
  std::vector<qv::PackEntry> entries;
  std::string error;
  if (!qv::BuildProductList(argv[1], list.str(), &entries, &error)) {
    std::fprintf(stderr, "qvpack: %s\n", error.c_str());
    return 1;
  }
  const std::string text = qv::ProductListSource(entries);
  // Written beside and renamed, so that an interrupted run leaves the old list.
  const std::string temp = std::string(argv[3]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing checks that every byte was written. On failure the temporary file is left behind
    // and OUTPUT is not touched.
    if (!out.flush()) {
      std::fprintf(stderr, "qvpack: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  // rename replaces OUTPUT in a single step with the complete new list.
  if (std::rename(temp.c_str(), argv[3]) != 0) {
    std::fprintf(stderr, "qvpack: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
