// A table of examples held in memory and stored in a ".data" CSV file: one row an
// example, the last column the output a decision tree learns from the other columns.
#pragma once

#include "engine/core/Object.h"

class Lib_math_dataset : public mx::Object {
    MX_CLASS(Lib_math_dataset, mx::Object)
public:
    inline static const mx::String ND = "ND";  // the text of the missing code -1

    mx::String name;                   // names the tree file made from the dataset
    mx::Array data;                    // rows of cells, top row first; cells read as text
    mx::Array dataColNames;            // header row or made-up names
    mx::Array dataColDistinctValues;   // filled by the owner (math.calcPossibleValues)

    // With firstRowColHeader the first row becomes dataColNames; otherwise the names
    // are made up. A missing or empty file leaves no rows and the names as they were.
    void loadData(const mx::String& inputFile, bool firstRowColHeader);
    // Replaces the file: header row (when asked), then the rows, each ended by a line feed.
    void saveData(const mx::String& outputFile, bool firstRowColHeader);
    // Col0, Col1, ... for the inputs of the first row and "Out" for its last cell.
    void buildColnamesFromData();
    // -1 gives "ND"; any other code the entry at that position of the column's distinct
    // list ("ND" too for a code past the list).
    mx::String decodeColumnNumericValue_2_Str(const mx::Variant& value, int colIndex) const;
    // Cell i decoded with column i, joined with ", ".
    mx::String decodeColumnNumericValue1D_2_Str(const mx::Variant& arrayValues) const;

    // The text between the last "/" and the last "." of a path: the name owners give
    // to a dataset read from a file.
    static mx::String nameFromPath(const mx::String& path);

private:
    static mx::Array made_up_names(int cells);
};
