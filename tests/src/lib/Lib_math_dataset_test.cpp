// CSV datasets: reading (blank lines, empty cells, carriage returns, header only, missing
// files), writing and round trips, made-up column names and decoding of coded rows.
#include "src/lib/Lib_math_dataset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestEnv.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

// Checks a table of text cells that is loaded from and saved to comma-separated files, with the
// column names kept apart from the rows. The tests write their input into a temporary folder, call
// the load or save method, and then compare the dataset's public fields, the bytes of the file and
// the captured output, since that is where failures are reported. Decoding works from lists of
// distinct values that loading leaves empty, so they have to be set before coded rows are turned
// back into text.
class DatasetTest : public testing::Test {
protected:
    String write(const String& name, const String& bytes) { return mx::test::write_file(dir + "/" + name, bytes); }
    Lib_math_dataset ds;
    String dir = mx::test::make_temp_dir("dataset");
};

TEST_F(DatasetTest, ReadsHeaderAndRowsSkippingBlankLines) {
    // Carriage-return line ends read exactly like plain ones.
    for (const char* eol : {"\n", "\r\n"}) {
        String e = eol;
        // A new dataset for each line ending keeps the first pass from supplying what the second
        // should have read.
        Lib_math_dataset d;
        testing::internal::CaptureStdout();
        d.loadData(write("t.data", "A,B,Out" + e + "x,,yes" + e + e + "z,w,no" + e), true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(d.dataColNames, (Array{"A", "B", "Out"})) << (e == "\n" ? "LF" : "CRLF");
        // The empty cell between two commas stays as an empty text, so the row keeps its three
        // columns, while the blank line adds no row.
        EXPECT_EQ(d.data, (Array{Array{"x", "", "yes"}, Array{"z", "w", "no"}}));
        EXPECT_EQ(d.dataColNames[2], Variant("Out"));
        EXPECT_TRUE(d.dataColDistinctValues.empty());  // the owner fills it
    }
}

TEST_F(DatasetTest, HeaderOnlyFileGivesNamesAndNoRows) {
    testing::internal::CaptureStdout();
    ds.loadData(write("h.data", "A,Out\n"), true);
    // A header without rows is a valid file and must not set off the empty-file message.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ds.dataColNames, (Array{"A", "Out"}));
    EXPECT_TRUE(ds.data.empty());
}

TEST_F(DatasetTest, MissingOrEmptyFileIsReportedAndKeepsTheNames) {
    // A file holding only blank lines is treated like a missing one.
    for (const String& path : {dir + "/none.data", write("empty.data", "\n\n")}) {
        Lib_math_dataset d;
        d.dataColNames = Array{"keep"};
        d.data = Array{Array{"old"}};
        testing::internal::CaptureStdout();
        d.loadData(path, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lib_math_dataset: ERROR input file is empty!!! path=" + path + "\n");
        // The old rows are cleared even though loading failed; only the column names are kept.
        EXPECT_TRUE(d.data.empty());
        EXPECT_EQ(d.dataColNames, (Array{"keep"}));
    }
}

TEST_F(DatasetTest, SaveWritesHeaderRowsAndFinalLineFeedAndReadsBack) {
    ds.dataColNames = Array{"A", "B", "Out"};
    ds.data = Array{Array{"x", "", "yes"}, Array{"z", " w ", "no"}};
    String path = dir + "/out.data";
    ds.saveData(path, true);
    // Blanks inside a cell are data and are written as they are.
    EXPECT_EQ(mx::test::read_file(path), "A,B,Out\nx,,yes\nz, w ,no\n");
    Lib_math_dataset back;
    back.loadData(path, true);
    EXPECT_EQ(back.dataColNames, ds.dataColNames);
    EXPECT_EQ(back.data, ds.data);

    ds.saveData(path, false);  // the file is replaced whole
    EXPECT_EQ(mx::test::read_file(path), "x,,yes\nz, w ,no\n");
}

TEST_F(DatasetTest, SaveWithoutNamesMakesUpTheHeader) {
    ds.data = Array{Array{"1", "2", "3"}};
    String path = dir + "/noname.data";
    ds.saveData(path, true);
    EXPECT_EQ(mx::test::read_file(path), "Col0,Col1,Out\n1,2,3\n");
    // The made-up names go into the file only; the dataset itself stays without names.
    EXPECT_TRUE(ds.dataColNames.empty());
}

TEST_F(DatasetTest, SavingNoRowsWritesNothing) {
    String path = dir + "/nothing.data";
    testing::internal::CaptureStdout();
    ds.saveData(path, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lib_math_dataset: ERROR output file is empty!!! path=" + path + "\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DatasetTest, UnwritableFileLeavesTheDatasetUnchanged) {
    ds.data = Array{Array{"a", "b"}};
    // The parent folders do not exist, so the file cannot be opened for writing.
    String path = dir + "/no/such/folder/x.data";
    testing::internal::CaptureStdout();
    ds.saveData(path, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lib_AutomaticTextParser: Error writing file:" + path + "\n");
    EXPECT_EQ(ds.data, (Array{Array{"a", "b"}}));
}

TEST_F(DatasetTest, MadeUpColumnNames) {
    struct Case { Array data; Array names; };
    // The first row alone sets the number of columns, so the shorter second row does not matter.
    // The last column is named Out, which leaves a one-column table with no Col0.
    const Case cases[] = {
        {Array{Array{"a", "b", "c", "d"}, Array{"e"}}, Array{"Col0", "Col1", "Col2", "Out"}},
        {Array{Array{"a"}}, Array{"Out"}},
        {Array{}, Array{}},
    };
    for (const Case& c : cases) {
        ds.data = c.data;
        ds.buildColnamesFromData();
        EXPECT_EQ(ds.dataColNames, c.names);
    }
    // Without a header the first row stays a row.
    ds.loadData(write("nohead.data", "1,2\n3,4\n"), false);
    EXPECT_EQ(ds.dataColNames, (Array{"Col0", "Out"}));
    EXPECT_EQ(ds.data.size(), 2);
}

TEST_F(DatasetTest, DecodesCodedRows) {
    // There is one list for each column, and a code is a position in its column's list. The row 0,
    // -1, 1 therefore reads Sunny from the first, ND for the negative code and Yes from the third.
    ds.dataColDistinctValues = Array{Array{"Sunny", "Rain"}, Array{"Hot"}, Array{"No", "Yes"}};
    EXPECT_EQ(ds.decodeColumnNumericValue1D_2_Str(Array{0.0, -1.0, 1.0}), "Sunny, ND, Yes");
    EXPECT_EQ(ds.decodeColumnNumericValue_2_Str(-1, 0), "ND");
    EXPECT_EQ(ds.decodeColumnNumericValue_2_Str(1.0, 0), "Rain");
    EXPECT_EQ(ds.decodeColumnNumericValue_2_Str(5.0, 0), "ND");  // past the list
    EXPECT_EQ(ds.decodeColumnNumericValue_2_Str(0.0, 9), "ND");  // no such column
    EXPECT_EQ(ds.decodeColumnNumericValue1D_2_Str(Array{}), "");
    EXPECT_EQ(ds.decodeColumnNumericValue1D_2_Str(Variant()), "");
}

// The name starts after the last slash and ends before the last dot that follows it, so the dot in
// the folder "a.b" cuts nothing and "x.tar.data" loses only ".data".
TEST(Lib_math_dataset, NameFromPath) {
    EXPECT_EQ(Lib_math_dataset::nameFromPath("user://brains/brain.data"), "brain");
    EXPECT_EQ(Lib_math_dataset::nameFromPath("a.b/brain"), "brain");
    EXPECT_EQ(Lib_math_dataset::nameFromPath("x.tar.data"), "x.tar");
}

}  // namespace
