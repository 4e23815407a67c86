// The asset catalogue: assets/*.cat files, one entry per file or numbered family, expanded into one
// job per output file. Line format (fields separated by spaces, '#' starts a comment):
//     <kind> <pattern> <range> <size-or-params> <drawer-or-recipe> | <what it shows or says>
// A field holding spaces is written in double quotes: "3 star add.mp3".
#pragma once

#include <string>
#include <vector>

enum class AssetKind { Image, Frame, Sound, Music, Voice, Particle, Font };

const char* kindName(AssetKind kind);

struct CatalogueEntry {
    AssetKind kind = AssetKind::Image;
    std::string pattern; // file name with at most one %d, %0Nd or %c
    std::string range;   // "-", "1..10" or "A..Z"
    std::string params;  // "WxH" for images, key=value list (or "-") otherwise
    std::string recipe;  // drawer name for images, recipe name otherwise
    std::string text;    // after the '|': description, or the words a voice says
    std::string source;  // "sounds.cat:12", for messages
};

// One output file of an entry.
struct AssetJob {
    const CatalogueEntry* entry = nullptr;
    std::string file;
    int index = 0;    // family member number (1..N; letters count 1..26), 0 for a single file
    char letter = 0;  // for %c families
    int position = 0; // 0-based position inside the family, for per-member texts
};

struct Catalogue {
    std::vector<CatalogueEntry> entries;
    std::vector<std::string> errors; // "file:line: message"

    // Reads every *.cat file of the folder in name order.
    static Catalogue loadDir(const std::string& dir);
    // Parses one file's text; name is used in messages.
    void parse(const std::string& text, const std::string& name);

    // Every output file, in catalogue order. Malformed ranges or patterns add to errors.
    std::vector<AssetJob> expand();
};

// "a;b;c" member texts of a family: member k gets item k; a single text is shared, with "{}" replaced
// by the member's number or letter.
std::string memberText(const AssetJob& job);

// Parses "WxH"; returns false if malformed or non-positive.
bool parseSize(const std::string& text, int& width, int& height);

// Names of the check list (one per line, blank lines ignored).
std::vector<std::string> readChecklist(const std::string& path, std::string& error);
