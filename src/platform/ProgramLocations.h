#pragma once
// Where a program of ZEPLink finds what it delivers and keeps what the person writes.
//
// Two layouts, fixed when the executable is built:
// - Folder: the build folder and a per-user Setup installation. Everything lives in the
//   program's own folder, read and written alike.
// - System: the executables installed into a prefix (the Debian package: /usr). What the
//   program delivers is read from <prefix>/share/zeplink, found from the program's folder
//   (<prefix>/bin), so an unpacked copy works wherever it lies; what the person writes goes to
//   their XDG folders: the configuration to $XDG_CONFIG_HOME/ZEPLink, presets and schemes to
//   $XDG_DATA_HOME/ZEPLink (seeded from the delivered copies on first use), the capture of a
//   recording to $XDG_STATE_HOME/ZEPLink, temporary files to $XDG_CACHE_HOME/ZEPLink and plots
//   to a ZEPLink folder in the documents folder.

#include <QString>

enum class ProgramLayout { Folder, System };

// The layout of the running executable: Folder unless its main() said otherwise (the
// executables built for installation do, before anything asks).
ProgramLayout thisProgramLayout();
void setThisProgramLayout(ProgramLayout layout);
// The folder the running executable counts as its program folder: its own folder unless
// main() named another (a helper program installed away from the others reads and writes as
// they do).
void setThisProgramFolder(const QString& folder);

struct ProgramLocations {
    ProgramLayout layout = ProgramLayout::Folder;
    QString programFolder;   // the folder of the executables
    QString dataFolder;      // the delivered files: sprite sheet, help, version history, defaults
    QString configFolder;    // ZEPLink.ini
    QString userFolder;      // Presets.zep and GraphSchemes.zep as the person keeps them
    QString stateFolder;     // the capture of a recording (kept across a crash)
    QString temporaryFolder; // the default folder of working files
    QString graphFolder;     // the default folder of the plot file dialogs

    // The locations of a program in programFolder built with the layout; the XDG variables
    // are read now (a relative value counts as unset, as the XDG rules say).
    static ProgramLocations of(const QString& programFolder, ProgramLayout layout);
    // Those of the running executable (its folder, thisProgramLayout()).
    static ProgramLocations ofThisProgram();

    QString dataFile(const QString& name) const;
    QString configFile() const; // ZEPLink.ini
    // The person's copy of a delivered record file (Presets.zep, GraphSchemes.zep). In the
    // system layout a missing copy is first made from the delivered one (written beside and
    // renamed into place); a file that cannot be made is left to the caller's own error.
    QString userFile(const QString& name) const;
    // The configuration file, seeded from the delivered default the same way.
    QString seededConfigFile() const;
    // Another program of the package: its file in the program folder under the name it is
    // installed with (ExponentCalculator beside ZEPLink, zeplink-exponent-calculator in bin/).
    QString exponentCalculator() const;
    // The registry key that keeps the graph and temporary folders. The Setup installation's
    // key also names the program folder and marks ZEPLink as installed there; an installed
    // package must not claim that, so it keeps its folders under a key of its own.
    QString registryFoldersKey() const;
    bool registersProgramFolder() const { return layout == ProgramLayout::Folder; }

    // Makes the XDG folders the system layout writes to (configuration, user and state
    // folders); true when they exist afterwards. The folder layout writes to its own folder.
    bool makeWritableFolders() const;
};
