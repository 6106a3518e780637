// Runs a template held in a string and hands back what it wrote, without the closing comment
// line that every run appends.
#pragma once

#include "anim/vrml/TemplateExporter.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

inline std::string ClosingLine() {
    return std::string("#") + TEMPLATE_MAKER_NOTICE + "\n";
}

// One template and the output it must give.
struct TemplateCase {
    const char* name;
    std::string text;
    std::string expected;
};

class TemplateRun : public ::testing::Test {
  protected:
    // The whole output of the run, closing line included; empty when the output failed.
    std::string RunFile(VrmlTemplateExporter& exporter, const std::string& templatePath,
                        bool* processed = nullptr) {
        const std::string out = folder.File("out.wrl");
        if (!exporter.CreateOutput(out)) {
            ADD_FAILURE() << "output not created";
            return std::string();
        }
        const bool ok = exporter.ProcessTemplate(templatePath);
        if (processed) {
            *processed = ok;
        }
        exporter.CloseOutput();
        return ReadBytes(out);
    }

    // The output of a template text, the closing line checked and cut off.
    std::string Run(VrmlTemplateExporter& exporter, const std::string& text) {
        const std::string path = folder.File("template.wrt");
        if (!WriteBytes(path, text)) {
            ADD_FAILURE() << "template not written";
            return std::string();
        }
        bool ok = false;
        std::string output = RunFile(exporter, path, &ok);
        EXPECT_TRUE(ok);
        const std::string closing = ClosingLine();
        if (output.size() < closing.size() ||
            output.compare(output.size() - closing.size(), closing.size(), closing) != 0) {
            ADD_FAILURE() << "no closing line in [" << output << "]";
            return output;
        }
        output.resize(output.size() - closing.size());
        return output;
    }

    // The test's folder is the data folder, whose files INCLUDECOMMENT may embed.
    std::string Run(const std::string& text) {
        VrmlTemplateExporter exporter;
        exporter.SetDataFolder(folder.File(""));
        return Run(exporter, text);
    }

    // Each case's template must give its output.
    template <size_t N> void ExpectOutputs(const TemplateCase (&cases)[N]) {
        for (const TemplateCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Run(c.text), c.expected);
        }
    }

    TempFolder folder;
};
