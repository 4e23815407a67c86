/*
 * Reads a font file from the path in the entry's parameters and returns its bytes unchanged, or
 * nothing and a message if the entry, the path or the file's first bytes are wrong.
 */
#include "font.h"

#include "params.h"

#include <fstream>
#include <iterator>

std::vector<unsigned char> loadFont(const AssetJob& job, std::string& error) {
    Params p = Params::parse(job.entry->params);
    std::string source = p.text("source", "");
    if (job.entry->recipe != "copy" || source.empty()) {
        error = "font entries take 'source=PATH' and the recipe 'copy'";
        return {};
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error = "font " + source + " not found (scripts/deps.sh installs the font package)";
        return {};
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first so that the four opening bytes exist before they are read. Other
    // font containers, such as OpenType files that begin with "OTTO", are refused.
    bool trueType =
        bytes.size() > 12 && ((bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0) ||
                              std::string(bytes.begin(), bytes.begin() + 4) == "true");
    if (!trueType) {
        error = "font " + source + " is not a TrueType file";
        return {};
    }
    return bytes;
}
