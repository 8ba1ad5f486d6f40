// Build tool: writes a C++ source holding the bytes of each listed file, keyed by its path
// relative to the resource folder ("Xmls/hall", "texts/en.txt").
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Collects the whole source text in memory and opens the output last, so an unreadable input ends
// with code 1 and leaves an earlier output as it was. File number i becomes the array d followed
// by i, plus one table row.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kotril_embed ROOT LISTFILE OUT.cpp\n");
        return 2;
    }
    std::string root = argv[1];
    // With the slash, the root "res" does not match "resources/a", and a cut path does not begin
    // with a slash.
    if (!root.empty() && root.back() != '/') root += '/';
    std::ifstream list(argv[2]);
    std::vector<std::string> files;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) files.push_back(line);

    std::string out = "// Generated: built-in resources.\n#include \"platform/formats/embedded_files.h\"\n"
                      "namespace kotril_embedded {\n";
    std::string table;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "kotril_embed: cannot read %s\n", files[i].c_str());
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        // A file outside the root keeps its listed path as the key.
        std::string rel = files[i].rfind(root, 0) == 0 ? files[i].substr(root.size()) : files[i];
        out += "static const unsigned char d" + std::to_string(i) + "[] = {";
        for (std::size_t j = 0; j < bytes.size(); ++j) {
            if (j % 24 == 0) out += "\n";
            out += std::to_string(bytes[j]) + ",";
        }
        // The extra 0 keeps the array of an empty file from having no elements, which C++ does not
        // allow. The size in the table leaves it out.
        out += "0};\n";
        std::string escaped;
        for (char c : rel) {
            if (c == '"' || c == '\\') escaped += '\\';
            escaped += c;
        }
        table += "    {\"" + escaped + "\", d" + std::to_string(i) + ", " + std::to_string(bytes.size()) + "},\n";
    }
    // The null row keeps the table from being empty when nothing is listed; kFileCount does not
    // count it.
    out += "const File kFiles[] = {\n" + table + "    {nullptr, nullptr, 0}};\n";
    out += "const std::size_t kFileCount = " + std::to_string(files.size()) + ";\n}\n";
    std::ofstream o(argv[3], std::ios::binary);
    o << out;
    return o ? 0 : 1;
}
