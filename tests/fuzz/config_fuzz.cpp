// Fuzz target for configuration files: any bytes as a settings file, read
// into its key table, then every key found and a few fixed ones asked through
// every getter.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "engine/ConfigFile.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::writeInput("fuzz.cfg", data, size);
    platform::clearPathCache();
    ConfigFile config("fuzz.cfg");

    // The keys the file may hold: every token of its text.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::list<std::string> tokens;
    config.separateTokens(text.c_str(), tokens);
    tokens.push_back("gravity");
    tokens.push_back("");
    tokens.push_back("=");
    size_t asked = 0;
    for (const std::string& key : tokens)
    {
        if (++asked > 256)
            break;
        config.variableExists(key);
        config.getVarAsString(key);
        config.getVarAsFloat(key);
        config.getVarAsInt(key);
        config.getVarAsBool(key);
        config.getVarAsString(key.c_str());
        config.getVarAsFloat(key.c_str());
        config.getVarAsInt(key.c_str());
        config.getVarAsBool(key.c_str());
        config.variableExists(key.c_str());
    }
    config.clear();
    // The same reader object used again for a second file.
    config.loadConfigFile("fuzz.cfg");
    return 0;
}
