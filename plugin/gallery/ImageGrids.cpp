/*
 * Gathers image names with their texts and reduces them to a table of distinct names. Texts enter
 * a grid as copies through Store, Sort orders names and texts together, and DropDuplicateNames
 * relies on that order to find repeats. Since every entry owns its text, the destructor can free
 * the four grids independently.
 */
#include "gallery/ImageGrids.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/Platform.h"
#include "sdk/LmTypes.h"

namespace {

char* CopyOf(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

void FreeGrid(char**& grid, int32_t size) {
  if (grid == nullptr) return;
  for (int32_t i = 0; i < size; ++i) delete[] grid[i];
  delete[] grid;
  grid = nullptr;
}

}  // namespace

void NextCell(int32_t* column, int32_t* row, int32_t columns) {
  // With 3 columns, column 2 of row 0 is followed by column 0 of row 1. The row has no upper bound
  // here.
  if (*column >= columns - 1) {
    *column = 0;
    ++*row;
  } else {
    ++*column;
  }
}

int CompareImageNames(const ImageEntry& a, const ImageEntry& b) {
  return platform::CompareText(a.name, b.name);
}

CImageGrids::~CImageGrids() {
  FreeGrid(names, size);
  FreeGrid(infos, size);
  FreeGrid(tableNames, size);
  FreeGrid(tableInfos, size);
}

int16_t CImageGrids::Allocate(int32_t entries) {
  if (entries < 0) return kLmErrOutOfMemory;
  size = entries;
  for (char*** grid : {&names, &infos, &tableNames, &tableInfos}) {
    *grid = new (std::nothrow) char*[entries > 0 ? entries : 1];
    if (*grid == nullptr) return kLmErrOutOfMemory;
    // Null entries let Store and the destructor delete any slot, filled or not. If a later grid
    // cannot be had, the destructor still frees the earlier ones, as size is already set.
    std::fill(*grid, *grid + entries, nullptr);
  }
  return 0;
}

bool CImageGrids::Store(char** grid, int32_t index, const char* text) {
  // The old text is freed before the copy is made, so text must not point into this entry.
  delete[] grid[index];
  grid[index] = nullptr;
  if (text == nullptr) return true;
  grid[index] = CopyOf(text);
  return grid[index] != nullptr;
}

bool CImageGrids::Sort(int32_t count) {
  if (count <= 1) return true;
  std::vector<ImageEntry> pairs;
  try {
    pairs.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The pairs only borrow the pointers; the write-back puts each into exactly one entry, so
  // ownership is unchanged.
  for (int32_t i = 0; i < count; ++i) pairs.push_back({names[i], infos[i]});
  // A name can be missing only after a failed copy, which ends the build before
  // the sort; still, such entries go last rather than into the comparison.
  std::stable_sort(pairs.begin(), pairs.end(), [](const ImageEntry& a, const ImageEntry& b) {
    if (a.name == nullptr || b.name == nullptr) return a.name != nullptr && b.name == nullptr;
    return CompareImageNames(a, b) < 0;
  });
  for (int32_t i = 0; i < count; ++i) {
    names[i] = pairs[static_cast<size_t>(i)].name;
    infos[i] = pairs[static_cast<size_t>(i)].info;
  }
  return true;
}

int32_t DropDuplicateNames(char** targetNames, char** targetInfos, char** sortedNames,
                           char** sortedInfos, int32_t count, bool withInfo) {
  if (count <= 0 || sortedNames[0] == nullptr) return -1;
  int32_t copied = 0;
  const char* last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (sortedNames[i] == nullptr) break;
    // Equal names are neighbours after Sort, so the last kept name is enough to compare with: A,
    // A, B keeps entries 0 and 2 and returns 2.
    if (last != nullptr && platform::CompareText(sortedNames[i], last) == 0) continue;
    if (!CImageGrids::Store(targetNames, copied, sortedNames[i])) return -1;
    if (withInfo && sortedInfos[i] != nullptr &&
        !CImageGrids::Store(targetInfos, copied, sortedInfos[i])) {
      return -1;
    }
    last = sortedNames[i];
    ++copied;
  }
  return copied;
}
