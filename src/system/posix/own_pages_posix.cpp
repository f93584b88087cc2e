/*
 * Copies bytes into a fresh private mapping, outside the heap.
 */
#include "system/own_pages.h"

#include <sys/mman.h>

#include <cstring>

namespace quilltop {

void* CopyIntoOwnPages(std::string_view bytes) {
  void* map = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Also the result for empty bytes: mmap refuses length 0.
  if (map == MAP_FAILED) return nullptr;
  std::memcpy(map, bytes.data(), bytes.size());
  return map;
}

}  // namespace quilltop
