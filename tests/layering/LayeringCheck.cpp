// Checks that every #include in src/, tools/, tests/ and bench/ runs down the layers: a file
// includes headers of its own folder and of folders with a lower rank only. The ranks come
// from src/layers.txt; tools/, tests/ and bench/ rank above all folders. Every include that
// runs upward, and every file in a src/ folder the table does not know, is reported as
// "path:line: ..." and makes the check fail.
//
// It also checks where widgets are: a src/ file that is neither in a gui/ subfolder nor in a
// folder the table marks "windows" may not include a widget header — one of Qt's widget
// headers (a name found in WIDGETS_INCLUDE_DIR, or QtWidgets/...) or one of our own headers
// in a gui/ subfolder or a windows folder.
//
// Usage: zeplink_layering_check SOURCE_DIR [WIDGETS_INCLUDE_DIR]

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int topRank = INT_MAX; // tools/, tests/, bench/

struct Folder {
    int rank = 0;
    bool windows = false; // holds only windows
};

std::map<std::string, Folder> readRanks(const fs::path& table, bool& ok) {
    std::map<std::string, Folder> ranks;
    std::ifstream in(table);
    if (!in) {
        std::cerr << table.string() << ": cannot be read\n";
        ok = false;
        return ranks;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::string folder;
        if (!(fields >> folder) || folder[0] == '#')
            continue;
        int rank = 0;
        if (!(fields >> rank) || rank < 0 || ranks.count(folder)) {
            std::cerr << table.string() << ':' << lineNumber
                      << ": expected a new folder name and a rank\n";
            ok = false;
            continue;
        }
        std::string kind;
        const bool windows = bool(fields >> kind) && kind == "windows";
        if (!kind.empty() && !windows) {
            std::cerr << table.string() << ':' << lineNumber << ": unknown kind " << kind << '\n';
            ok = false;
        }
        ranks[folder] = {rank, windows};
    }
    return ranks;
}

bool isSourceFile(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// The src/ folder an include names: its first path component, after resolving a quoted
// relative path ("../x/y.h") against the including file. Empty when it names none.
std::string includedFolder(const fs::path& root, const fs::path& file, const std::string& name,
                           bool quoted) {
    fs::path target(name);
    if (quoted && !name.empty() && name[0] == '.') {
        const fs::path resolved = (file.parent_path() / target).lexically_normal();
        const fs::path inSrc = resolved.lexically_relative((root / "src").lexically_normal());
        if (inSrc.empty() || *inSrc.begin() == "..")
            return {};
        target = inSrc;
    }
    if (std::distance(target.begin(), target.end()) < 2)
        return {}; // a header of the file's own folder, or a system header
    return target.begin()->string();
}

bool hasGuiPart(const fs::path& path) {
    return std::any_of(path.begin(), path.end(), [](const fs::path& p) { return p == "gui"; });
}

// Whether an include names a widget header: one of Qt's, or one of ours that is widget code.
bool isWidgetHeader(const std::string& name, bool quoted, const std::string& folder,
                    const std::map<std::string, Folder>& ranks, const fs::path& widgetsDir) {
    if (!quoted) {
        if (name.rfind("QtWidgets/", 0) == 0)
            return true;
        return !widgetsDir.empty() && name.find('/') == std::string::npos &&
               fs::is_regular_file(widgetsDir / name);
    }
    const auto found = ranks.find(folder);
    if (found == ranks.end())
        return false;
    return found->second.windows || hasGuiPart(fs::path(name));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: " << argv[0] << " SOURCE_DIR [WIDGETS_INCLUDE_DIR]\n";
        return 2;
    }
    const fs::path root = fs::path(argv[1]).lexically_normal();
    const fs::path widgetsDir = argc == 3 ? fs::path(argv[2]) : fs::path();
    bool ok = true;
    const std::map<std::string, Folder> ranks = readRanks(root / "src" / "layers.txt", ok);
    if (!ok)
        return 1;

    const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    int violations = 0;
    int filesChecked = 0;
    for (const char* top : {"src", "tools", "tests", "bench"}) {
        if (!fs::is_directory(root / top))
            continue;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && isSourceFile(entry.path()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());

        for (const fs::path& file : files) {
            const fs::path relative = file.lexically_relative(root);
            std::string ownFolder;
            int ownRank = topRank;
            bool mayUseWidgets = true; // tools/, tests/, bench/, gui/ and windows folders
            if (std::string(top) == "src") {
                auto part = relative.begin();
                ++part;
                ownFolder = part->string();
                const auto found = ranks.find(ownFolder);
                if (std::distance(relative.begin(), relative.end()) < 3 || found == ranks.end()) {
                    std::cout << relative.string()
                              << ":1: its folder has no rank in src/layers.txt\n";
                    ++violations;
                    continue;
                }
                ownRank = found->second.rank;
                mayUseWidgets = found->second.windows || hasGuiPart(relative);
            }

            std::ifstream in(file);
            std::string line;
            int lineNumber = 0;
            std::smatch match;
            while (std::getline(in, line)) {
                ++lineNumber;
                if (line.find("include") == std::string::npos)
                    continue;
                if (!std::regex_search(line, match, includeLine))
                    continue;
                const bool quoted = match[1].str() == "\"";
                const std::string folder = includedFolder(root, file, match[2].str(), quoted);
                if (!mayUseWidgets &&
                    isWidgetHeader(match[2].str(), quoted, folder, ranks, widgetsDir)) {
                    std::cout << relative.string() << ':' << lineNumber << ": includes "
                              << match[2].str() << ", a widget header, outside a gui/ folder\n";
                    ++violations;
                }
                const auto found = ranks.find(folder);
                if (found == ranks.end() || folder == ownFolder || found->second.rank < ownRank)
                    continue;
                std::cout << relative.string() << ':' << lineNumber << ": includes "
                          << match[2].str() << ", but " << ownFolder << " (rank " << ownRank
                          << ") may not include " << folder << " (rank " << found->second.rank
                          << ")\n";
                ++violations;
            }
            ++filesChecked;
        }
    }
    if (violations > 0) {
        std::cout << violations << " fault(s) against the layers (src/layers.txt)\n";
        return 1;
    }
    std::cout << filesChecked << " files include only downward\n";
    return 0;
}
