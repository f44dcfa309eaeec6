// CSV datasets: load, save, made-up column names and decoding of coded rows.
#include "src/lib/Lib_math_dataset.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Print.h"
#include "src/Singletons.h"
#include "src/lib/Lib_AutomaticTextParser.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

}  // namespace

// Moves a table of examples between a CSV file and the rows held in data, and turns numeric cell
// codes back into text. loadData fills the rows and takes the column names from the first row or
// makes them up; saveData writes the same layout back. Decoding looks codes up in
// dataColDistinctValues, which the owner has to fill first: until then each code decodes to ND.
MX_REGISTER_CLASS(Lib_math_dataset)

void Lib_math_dataset::_bind(mx::ClassBinder<Lib_math_dataset>& b) {
    b.property("name", &Lib_math_dataset::name);
    b.property("data", &Lib_math_dataset::data);
    b.property("dataColNames", &Lib_math_dataset::dataColNames);
    b.property("dataColDistinctValues", &Lib_math_dataset::dataColDistinctValues);
    b.method("loadData", &Lib_math_dataset::loadData);
    b.method("saveData", &Lib_math_dataset::saveData);
    b.method("buildColnamesFromData", &Lib_math_dataset::buildColnamesFromData);
    b.method("decodeColumnNumericValue_2_Str", &Lib_math_dataset::decodeColumnNumericValue_2_Str);
    b.method("decodeColumnNumericValue1D_2_Str", &Lib_math_dataset::decodeColumnNumericValue1D_2_Str);
}

void Lib_math_dataset::loadData(const String& inputFile, bool firstRowColHeader) {
    // The reader drops carriage returns, so CR LF files read exactly like LF files.
    Variant read = textParser()->fillFromCSVFileToArray(inputFile, Lib_AutomaticTextParser::COLUMNSEPARATOR_CSV);
    // A read that gives no array is turned into an empty table here, so it takes the same error
    // path as an empty file.
    Array rows = read.is_array() ? read.as_array_ref() : Array();
    if (rows.empty()) {
        print_line("Lib_math_dataset: ERROR input file is empty!!! path=" + inputFile);
        data = Array();
        return;
    }
    if (firstRowColHeader) {
        dataColNames = rows[0].to_array();
        // The names are taken before this removal, because afterwards rows[0] is the first
        // example. A file with a header alone leaves data empty.
        rows.remove(0);
        data = rows;
    } else {
        data = rows;
        buildColnamesFromData();
    }
}

void Lib_math_dataset::saveData(const String& outputFile, bool firstRowColHeader) {
    // Leaving here keeps an empty table from replacing a file that already holds rows.
    if (data.empty()) {
        print_line("Lib_math_dataset: ERROR output file is empty!!! path=" + outputFile);
        return;
    }
    Array table;
    if (firstRowColHeader) {
        // Without names the header is made up, so that reading with a header loses no row.
        Array header = dataColNames;
        if (header.empty()) header = made_up_names(data[0].to_array().size());
        table.push_back(header);
    }
    for (const Variant& row : data) table.push_back(row);
    textParser()->writeToFormattedFile(table, Lib_AutomaticTextParser::ROWSEPARATOR_CSV,
                                       Lib_AutomaticTextParser::COLUMNSEPARATOR_CSV, outputFile);
}

Array Lib_math_dataset::made_up_names(int cells) {
    Array names;
    // Stops one short of the end to leave the last name for "Out": three cells give Col0, Col1,
    // Out, and one cell gives just Out.
    for (int i = 0; i + 1 < cells; ++i) names.push_back("Col" + std::to_string(i));
    if (cells > 0) names.push_back("Out");
    return names;
}

void Lib_math_dataset::buildColnamesFromData() {
    dataColNames = made_up_names(data.empty() ? 0 : data[0].to_array().size());
}

String Lib_math_dataset::decodeColumnNumericValue_2_Str(const Variant& value, int colIndex) const {
    double code = value.to_real();
    if (code == -1) return ND;
    Array distinct = dataColDistinctValues.get(colIndex, Variant()).to_array();
    // The code is tested as a real number before the cast to an index. With three distinct values,
    // 1.5, -2 and 3 all give ND, and 2 gives the last entry.
    if (code < 0 || code != std::floor(code) || code >= distinct.size()) return ND;
    return mx::str(distinct[int(code)]);
}

String Lib_math_dataset::decodeColumnNumericValue1D_2_Str(const Variant& arrayValues) const {
    if (!arrayValues.is_array()) return "";
    String out;
    const Array values = arrayValues.as_array_ref();
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += decodeColumnNumericValue_2_Str(values[i], i);
    }
    return out;
}

String Lib_math_dataset::nameFromPath(const String& path) {
    size_t slash = path.rfind('/');
    size_t start = slash == String::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A dot before the file name belongs to a folder: "a.b/c" gives "c", while "sets/iris.data"
    // gives "iris".
    if (dot == String::npos || dot < start) return path.substr(start);
    return path.substr(start, dot - start);
}
