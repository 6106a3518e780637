// The default export template of the data folder runs through the interpreter: every region
// closes, and the output is a VRML97 file with its closing line.
#include "tests/anim/TemplateRun.h"

TEST_F(TemplateRun, DefaultTemplateRuns) {
    VrmlTemplateExporter exporter;
    bool ok = false;
    const std::string output =
        RunFile(exporter, ZORVEL_TEST_SOURCE_DIR "/../data/Data/System/export/avatar.ZvTmpl", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(output.compare(0, 16, "#VRML V2.0 utf8\n"), 0);
    EXPECT_EQ(output.find("<Zv>"), std::string::npos);
    EXPECT_EQ(output.find("</Zv>"), std::string::npos);
    EXPECT_EQ(output.find("<!-"), std::string::npos);
    EXPECT_NE(output.find("\n#[ZORVEL][END]\n"), std::string::npos);
    EXPECT_EQ(output.substr(output.size() - ClosingLine().size()), ClosingLine());
    EXPECT_EQ(exporter.Command(), "");
    EXPECT_EQ(exporter.GzipFlags(), 0);
}
