// The grids in which one build collects the names and File Info texts of its images, and the
// sort and removal of duplicate names that give the table handed to the generators. Everything
// here lives within one build.
#ifndef VITRINE_PLUGIN_GALLERY_IMAGEGRIDS_H
#define VITRINE_PLUGIN_GALLERY_IMAGEGRIDS_H

#include <cstdint>

// Entry row * columns + column of a grid.
inline int32_t CellIndex(int32_t row, int32_t columns, int32_t column) {
  return row * columns + column;
}

// Moves (column, row) on by one cell of a grid of the given column count.
void NextCell(int32_t* column, int32_t* row, int32_t columns);

// One image of the table: its name and its File Info text (none when there is none).
struct ImageEntry {
  char* name;
  char* info;
};

// The order of image names: the platform's locale-aware, case-sensitive comparison.
int CompareImageNames(const ImageEntry& a, const ImageEntry& b);

// The four arrays of one build, each of size entries, every entry none or an owned text. Frees
// every text and the arrays when it goes.
class CImageGrids {
 public:
  CImageGrids() = default;
  ~CImageGrids();
  CImageGrids(const CImageGrids&) = delete;
  CImageGrids& operator=(const CImageGrids&) = delete;

  // REQUIRES: not allocated yet. 0, or -108 when an array cannot be had.
  int16_t Allocate(int32_t entries);
  int32_t Size() const { return size; }

  // Replaces the text at entry index of a grid with an owned copy of text (none: clears it).
  // false when the copy cannot be had (the entry is then none).
  static bool Store(char** grid, int32_t index, const char* text);

  // Sorts entries 0 to count - 1 of names and infos together by CompareImageNames. Equal names
  // keep the order in which the build kept them, so the first of them is the one that stays.
  // false when the pair array cannot be had.
  bool Sort(int32_t count);

  char** names = nullptr;       // the name grid, image k at entry k
  char** infos = nullptr;       // the file-info grid
  char** tableNames = nullptr;  // the distinct names, sorted, handed to the generators
  char** tableInfos = nullptr;  // their File Info texts

 private:
  int32_t size = 0;
};

// Copies the distinct names of sortedNames[0 .. count - 1] (stopping at the first none) into
// targetNames, with their File Info texts when withInfo is set. The number of names copied, or -1
// when sortedNames[0] is none or a copy cannot be had.
int32_t DropDuplicateNames(char** targetNames, char** targetInfos, char** sortedNames,
                           char** sortedInfos, int32_t count, bool withInfo);

#endif  // VITRINE_PLUGIN_GALLERY_IMAGEGRIDS_H
