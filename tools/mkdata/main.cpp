// mkdata <data folder>: writes the default data folder the editor starts on. Every generator
// registered with MKDATA_GENERATOR runs, in the order of their names, so the output does not
// depend on link order.
#include "tools/mkdata/MkData.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Generators = std::vector<std::pair<std::string, MkDataGenerator>>;

// A function-local list: registrations run during static initialisation of other files.
Generators& RegisteredGenerators() {
    static Generators generators;
    return generators;
}

} // namespace

MkDataRegistration::MkDataRegistration(const char* name, MkDataGenerator generator) {
    RegisteredGenerators().emplace_back(name, generator);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata <data folder>\n");
        return 2;
    }
    const MkDataFolder data(argv[1]);
    if (!data.MakeFolder("")) {
        std::fprintf(stderr, "mkdata: cannot create %s\n", argv[1]);
        return 1;
    }
    Generators generators = RegisteredGenerators();
    std::sort(generators.begin(), generators.end());
    int failures = 0;
    for (const auto& generator : generators) {
        if (!generator.second(data)) {
            std::fprintf(stderr, "mkdata: %s failed\n", generator.first.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
