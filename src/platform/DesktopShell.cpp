/*
 * Builds desktop entries and MIME package files as text and writes them under the user's data
 * folder. Both kinds go through saveText, which replaces the target only once all bytes are
 * written. The cache tools are not run by the save and remove functions, so
 * notifyAssociationsChanged has to be called after a group of changes. Failures to write or remove
 * come back as false, whereas a failing cache tool is not reported.
 */
#include "platform/DesktopShell.h"

#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The escapes every string value of a desktop entry needs.
QString entryValue(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line: always in double quotes, with the characters that are special
// inside them escaped, and '%' doubled so it is not taken for a field code.
QString execArgument(const QString& text) {
    // The result for a path such as /opt/a$b 100% is "/opt/a\$b 100%%", quotes included.
    QString out = "\"";
    for (QChar c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + '"';
}

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

bool saveText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A short write is abandoned, which leaves an existing file at path as it was; otherwise the
    // new content takes its place at commit(). The folder must already exist, because QSaveFile
    // does not create it.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Runs a cache tool when it is installed; a tool that is missing or fails changes nothing the
// desktop cannot read by itself.
void runTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Blocks the caller for up to 30 seconds, then ends a tool that is still running.
    if (!process.waitForFinished(30000))
        process.kill();
}

} // namespace

namespace DesktopShell {

QString dataFolder() {
    const QString fromEnv = qEnvironmentVariable("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    return fromEnv.isEmpty() ? QDir::homePath() + "/.local/share" : fromEnv;
}

QString applicationsFolder() {
    return dataFolder() + "/applications";
}

QString programsFolder() {
    Registry reg(RegistryRoot::CurrentUser);
    if (reg.openKeyReadOnly(
            "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"))
        return reg.readString("Programs");
    return applicationsFolder();
}

QString mimePackagePath(const QString& package) {
    return dataFolder() + "/mime/packages/" + package + ".xml";
}

QString desktopEntryText(const ShellLink& link) {
    QString exec = execArgument(link.target);
    // The field code stays outside the quoted argument, where the desktop replaces it with the
    // chosen files; inside execArgument its '%' would be doubled into a plain character.
    if (!link.mimeTypes.isEmpty())
        exec += " %F";
    QString text = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Version=1.0\n";
    text += "Name=" + entryValue(link.name) + '\n';
    text += "Comment=" + entryValue(link.description) + '\n';
    // The command is escaped twice, first as an Exec argument and then as a string value. A '$' in
    // the path becomes \$ in the first step and \\$ in the file, and a reader undoes the two in
    // reverse order.
    text += "Exec=" + entryValue(exec) + '\n';
    text += "Path=" + entryValue(link.workingFolder) + '\n';
    if (!link.icon.isEmpty())
        text += "Icon=" + entryValue(link.icon) + '\n';
    text += "Terminal=false\n";
    text += "Categories=Utility;\n";
    // The list ends with a semicolon too, so two types give "a;b;".
    if (!link.mimeTypes.isEmpty())
        text += "MimeType=" + link.mimeTypes.join(';') + ";\n";
    return text;
}

bool saveShellLink(const ShellLink& link, const QString& path) {
    return saveText(path, desktopEntryText(link));
}

bool registerFileType(const QString& package, const ShellFileType& type) {
    const QString path = mimePackagePath(package);
    // Creates the packages folder first, since saveText needs it to be there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        xmlEscaped(type.mimeType) +
        "\">\n"
        "    <comment>" +
        xmlEscaped(type.comment) +
        "</comment>\n"
        "    <glob pattern=\"" +
        xmlEscaped(type.pattern) +
        "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    return saveText(path, text);
}

bool unregisterFileType(const QString& package) {
    QFile file(mimePackagePath(package));
    // True means the package is absent afterwards, whether or not it was there before.
    return !file.exists() || file.remove();
}

void notifyAssociationsChanged() {
    const QString mime = dataFolder() + "/mime";
    // The tool is given the mime folder, but it reads the packages below it, so without that
    // subfolder there is nothing to run it for.
    if (QFileInfo::exists(mime + "/packages"))
        runTool("update-mime-database", {mime});
    const QString applications = applicationsFolder();
    if (QFileInfo::exists(applications))
        runTool("update-desktop-database", {applications});
}

} // namespace DesktopShell
