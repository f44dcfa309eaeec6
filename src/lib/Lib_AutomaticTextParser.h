// Text parser `textParser`: cuts texts into tokens and tables, reads the parameters of
// action expressions such as "GO_TO(3;4)", and reads and writes text and CSV files.
#pragma once

#include "engine/scene/Node.h"

class Lib_AutomaticTextParser : public mx::Node {
    MX_CLASS(Lib_AutomaticTextParser, mx::Node)
public:
    inline static const mx::String COLUMNSEPARATOR_CSV = ",";
    inline static const mx::String ROWSEPARATOR_CSV = "\n";

    // Parameter kinds of action expressions; PARAM_TYPE_NONE is null and
    // PARAM_TYPE_VECTOR2 the engine's 2D-vector type number.
    inline static const mx::Variant PARAM_TYPE_NONE{};
    inline static const mx::Variant PARAM_TYPE_STRING{"String"};
    inline static const mx::Variant PARAM_TYPE_ARRAYSTR{"ArrayStr"};
    inline static const mx::Variant PARAM_TYPE_ARRAYINT{"ArrayInt"};
    inline static const mx::Variant PARAM_TYPE_VECTOR2{int64_t(mx::Variant::VECTOR2)};
    inline static const mx::Variant PARAM_TYPE_SPRITE{"Sprite"};
    inline static const mx::Variant PARAM_TYPE_MAPCELL{"MapCell"};
    inline static const mx::Variant PARAM_TYPE_OBJECT{"Object"};

    // The text between the first prefix and the last postfix.
    mx::String getInner(const mx::String& source, const mx::String& prefix, const mx::String& postfix) const;
    mx::String getExprName(const mx::String& expr) const;
    mx::Variant getExprParamStr(const mx::String& expr) const;
    mx::Variant getExprParam(const mx::String& expr, const mx::Variant& paramType) const;
    mx::Array parseParams(const mx::String& expr) const;
    mx::Array parseParams2int(const mx::String& expr) const;
    // Null (and a line) when the expression holds fewer than two parameters.
    mx::Variant parseParams2vector(const mx::String& expr) const;
    mx::Array splitAlsoBlankToken(const mx::String& source, const mx::String& separator) const;
    mx::Array split2DAlsoBlankToken(const mx::String& source, const mx::String& rowSeparator,
                                    const mx::String& columnSeparator) const;
    mx::Array getColumnFrom2DArray(const mx::Array& table, int column) const;
    mx::Array getColumnsFrom2DArray(const mx::Array& table, const mx::Array& columns) const;

    // Readers: null when the file does not exist; "" when it exists but cannot be opened.
    // C++ callers that want a text either way read as_string_ref(), which is "" for null
    // (to_string() would give the text form "Null").
    mx::Variant fillFromFileToString(const mx::String& filename) const;
    mx::Variant fillFromFileToRawString(const mx::String& filename) const;
    mx::Variant fillFromFileToArray(const mx::String& filename) const;
    // Non-empty lines split at the separator; cells the writer quoted come back whole.
    mx::Variant fillFromCSVFileToArray(const mx::String& filename, const mx::String& columnSeparator) const;

    void writeToTextFile(const mx::String& filename, const mx::String& text) const;
    // Cells holding a separator, a line break or a double quote are written in double
    // quotes (inner quotes doubled) so that fillFromCSVFileToArray reads them back.
    void writeToFormattedFile(const mx::Variant& table, const mx::String& rowSeparator,
                              const mx::String& columnSeparator, const mx::String& filename) const;

    mx::Variant prepareStrForTxtFile(const mx::Variant& value) const;
    mx::String array1Dim_2_Str(const mx::Variant& list) const;
    mx::String array2Dim_2_Str(const mx::Variant& table) const;
    mx::String array3Dim_2_Str(const mx::Variant& tables) const;
    void printArray1Dim(const mx::Variant& list) const;
    void printArray2Dim(const mx::Variant& table) const;
    void printArray3Dim(const mx::Variant& tables) const;
    void test() const;

    // One CSV cell as writeToFormattedFile writes it.
    static mx::String csv_cell(const mx::String& text, const mx::String& rowSeparator,
                               const mx::String& columnSeparator);
    // The table of a CSV text, as fillFromCSVFileToArray reads a file.
    static mx::Array csv_parse(const mx::String& text, const mx::String& columnSeparator);

private:
    mx::Variant read_text(const mx::String& filename, bool raw) const;
};
